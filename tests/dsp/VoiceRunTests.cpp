// A hit renders the same samples however its runs are cut and whichever
// vector path the processor takes.

#include "VoiceTestSupport.h"

#include "dsp/math/VectorDispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Tindrel
{
namespace
{
    using VoiceTest::allModels;
    using VoiceTest::ModelCase;

    struct Morph
    {
        float signal, alien;
    };

    // Signal, warp and hold layers all on; then the pure models' foley share and warp without hold.
    constexpr Morph kMorphs[] = { { 0.3f, 0.55f }, { 0.0f, 0.15f } };
    constexpr int kWholeRun = 256;

    std::string labelOf (const ModelCase& m, const Morph& morph)
    {
        return std::string (getModelName (m.role, m.model)) + " signal " + std::to_string (morph.signal) + " alien " +
               std::to_string (morph.alien);
    }

    // Two hits on sub-voice 0 (the second inherits the first one's noise
    // state), each rendered in runs of the given lengths, cycling, until it
    // ends or limit samples are out.
    std::vector<float> renderHits (const ModelCase& m, const Morph& morph, const std::vector<int>& runLengths,
                                   size_t limit = 1u << 20)
    {
        auto engine = VoiceTest::makePreparedEngine();
        VoiceParams vp = VoiceTest::voiceOf (m.role, m.model);
        // Short enough to render whole, long enough that most hits fall silent mid-run.
        vp.decay = 0.3f;
        GlobalParams gp = VoiceTest::steadyGlobals();
        gp.globalSignal = morph.signal;
        gp.globalAlien = morph.alien;
        gp.tightness = 0.2f;

        std::vector<float> out;
        std::vector<float> run (kWholeRun);
        for (int hit = 0; hit < 2; ++hit)
        {
            // Voice 0 alternates between sub-voices 0 and 1.
            engine->triggerVoice (0, 0.9f, vp, gp, 0.0f, 0.0f);
            if (hit == 1)
                engine->triggerVoice (0, 0.9f, vp, gp, 0.0f, 0.0f);
            SubVoice& voice = engine->getSubVoice (0);
            for (size_t r = 0; voice.active && out.size() < limit; ++r)
            {
                const int rendered = engine->renderSubVoiceRun (voice, run.data(), runLengths[r % runLengths.size()]);
                out.insert (out.end(), run.begin(), run.begin() + rendered);
            }
        }
        return out;
    }

    void expectSameSamples (const std::vector<float>& expected, const std::vector<float>& actual, const std::string& label)
    {
        ASSERT_EQ (actual.size(), expected.size()) << label;
        const auto [a, e] = std::mismatch (actual.begin(), actual.end(), expected.begin());
        EXPECT_TRUE (a == actual.end()) << label << ": sample " << (a - actual.begin()) << " is " << *a << ", whole runs give "
                                        << *e;
    }

    TEST (VoiceRuns, HitsRenderTheSameInRunsOfAnyLength)
    {
        const std::vector<std::vector<int>> cuts = { { 1 }, { 63, 64, 65 }, { 255, 1 }, { 7, 100 } };
        for (const ModelCase& m : allModels())
            for (const Morph& morph : kMorphs)
            {
                const auto whole = renderHits (m, morph, { kWholeRun });
                for (const auto& lengths : cuts)
                    expectSameSamples (whole, renderHits (m, morph, lengths),
                                       labelOf (m, morph) + " runs of " + std::to_string (lengths.front()));
            }
    }

    TEST (VoiceRuns, ARunCutAtAnyFrameRendersTheSameAsAWholeRun)
    {
        constexpr size_t compared = 2 * kWholeRun;
        for (const ModelCase& m : allModels())
            for (const Morph& morph : kMorphs)
            {
                const auto whole = renderHits (m, morph, { kWholeRun }, compared);
                for (int cut = 1; cut < kWholeRun; ++cut)
                    expectSameSamples (whole, renderHits (m, morph, { cut, kWholeRun - cut }, compared),
                                       labelOf (m, morph) + " cut at " + std::to_string (cut));
            }
    }

    // A silent core without layers leaves only the tone stage's state: it
    // falls towards zero and settles on exact zero, never on a subnormal,
    // the same however the runs are cut.
    TEST (VoiceRuns, TheToneStageSettlesOnExactZeroInRunsOfAnyLength)
    {
        constexpr size_t rendered = 4 * kWholeRun;
        std::vector<float> whole;
        for (const int runLength : { kWholeRun, 1, 63, 100 })
        {
            auto engine = VoiceTest::makePreparedEngine();
            engine->triggerVoice (0, 0.9f, VoiceTest::voiceOf (0, 0), VoiceTest::steadyGlobals(), 0.0f, 0.0f);
            SubVoice& voice = engine->getSubVoice (0);
            voice.role = kNumRoles; // no role: the core renders silence
            voice.signalWeight = voice.warpWeight = voice.tone = 0.0f;
            voice.toneState = 1.0e-28f;

            std::vector<float> out (rendered);
            for (size_t done = 0; done < rendered; done += static_cast<size_t> (runLength))
                engine->renderSubVoiceRun (voice, out.data() + done, std::min (runLength, static_cast<int> (rendered - done)));

            EXPECT_TRUE (std::none_of (out.begin(), out.end(), [] (float x) { return std::fpclassify (x) == FP_SUBNORMAL; }))
                << "runs of " << runLength;
            EXPECT_EQ (out.back(), 0.0f) << "runs of " << runLength;
            if (whole.empty())
                whole = out;
            else
                expectSameSamples (whole, out, "tone state in runs of " + std::to_string (runLength));
        }
    }

    TEST (VoiceRuns, BaselineAndWidestVectorPathsRenderTheSameSamples)
    {
        if (bestVectorPath() == VectorPath::Baseline)
            GTEST_SKIP() << "this processor runs only the baseline path";
        for (const ModelCase& m : allModels())
            for (const Morph& morph : kMorphs)
            {
                chooseVectorPath (VectorPath::Baseline);
                const auto baseline = renderHits (m, morph, { kWholeRun });
                chooseVectorPath (bestVectorPath());
                expectSameSamples (renderHits (m, morph, { kWholeRun }), baseline, labelOf (m, morph) + " baseline path");
            }
    }
} // namespace
} // namespace Tindrel
