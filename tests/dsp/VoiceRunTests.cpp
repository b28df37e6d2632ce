// A hit renders the same samples however its runs are cut and whichever
// vector path the processor takes.

#include "VoiceTestSupport.h"

#include "dsp/math/VectorDispatch.h"
#include "dsp/voices/ChunkGather.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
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

    // A short and a long decay, and one whose tau changes at age 300.
    constexpr std::array<float, 3> kFirstTaus = { 0.002f, 0.4f, 0.05f };
    constexpr float kChangedTau = 0.01f;
    constexpr int kTauChangeAge = 300;

    float tauOf (std::size_t decay, int age)
    {
        return decay == 2 && age >= kTauChangeAge ? kChangedTau : kFirstTaus[decay];
    }

    void gatherDecays (VoiceSample& s, ChunkLanes& lanes, int i) noexcept
    {
        for (std::size_t decay = 0; decay < kFirstTaus.size(); ++decay)
            lanes.core[decay][static_cast<std::size_t> (i)] = s.e (tauOf (decay, s.n));
    }

    // Each sample's decays, gathered in chunks of the given lengths, cycling.
    std::vector<std::array<float, 3>> gatheredDecays (const std::vector<int>& chunkLengths, int samples)
    {
        auto voice = std::make_unique<SubVoice>();
        ChunkLanes lanes{};
        FoleyLanes foley{};
        std::vector<std::array<float, 3>> values;
        for (size_t c = 0; voice->age < samples; ++c)
        {
            const int count = std::min (chunkLengths[c % chunkLengths.size()], samples - voice->age);
            gatherChunk<gatherDecays> (*voice, 48000.0f, lanes, foley, {}, count);
            for (size_t at = 0; at < static_cast<size_t> (count); ++at)
                values.push_back ({ lanes.core[0][at], lanes.core[1][at], lanes.core[2][at] });
            voice->age += count;
        }
        return values;
    }

    // Chunks gather their decays ahead of their samples; a decay still follows
    // its exponential, starts afresh where its tau changes, settles on exact
    // zero without passing through subnormals, and reads the same however
    // the chunks are cut.
    TEST (VoiceRuns, DecaysFollowTheirExponentialToExactZeroHoweverChunksAreCut)
    {
        constexpr int samples = 12000; // past the short decay's cut to zero
        const auto whole = gatheredDecays ({ kChunkFrames }, samples);
        for (size_t decay = 0; decay < kFirstTaus.size(); ++decay)
            for (int age = 0; age < samples; ++age)
            {
                const float value = whole[static_cast<size_t> (age)][decay];
                const double exact = std::exp (-age / (48000.0 * tauOf (decay, age)));
                ASSERT_NE (std::fpclassify (value), FP_SUBNORMAL) << "decay " << decay << " at age " << age;
                if (exact > 1.0e-25)
                    ASSERT_NEAR (value / exact, 1.0, 1.0e-6) << "decay " << decay << " at age " << age;
                else if (exact < 1.0e-31)
                    ASSERT_EQ (value, 0.0f) << "decay " << decay << " at age " << age;
            }

        for (const auto& lengths : std::vector<std::vector<int>>{ { 1 }, { 7, 64, 30 }, { 63, 64 } })
        {
            const auto cut = gatheredDecays (lengths, samples);
            const auto [c, w] = std::mismatch (cut.begin(), cut.end(), whole.begin());
            EXPECT_TRUE (c == cut.end()) << "chunks of " << lengths.front() << " differ at age " << (c - cut.begin());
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
