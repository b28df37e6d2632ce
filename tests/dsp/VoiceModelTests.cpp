/*
 * Plays the voice models at extreme and out-of-range settings and checks that hits stay finite and
 * bounded, end in time and leave no subnormal numbers behind. The engine tests trigger a hit,
 * fetch its sub-voice and mostly follow it with renderHitToEnd, which looks at each sample and
 * then at the state left over. The modal tests go below the engine and ring filters directly until
 * their state is exactly zero, comparing the bank with modes rung one sample at a time. The vector
 * path chosen there is shared state that outlasts a single voice.
 */
#include "VoiceTestSupport.h"

#include "dsp/math/VectorDispatch.h"
#include "dsp/voices/ModalLanes.h"
#include "dsp/voices/VoiceChunk.h"
#include "dsp/voices/VoiceModelIndex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace Tindrel
{
namespace
{
    using VoiceTest::allModels;
    using VoiceTest::makePreparedEngine;
    using VoiceTest::ModelCase;
    using VoiceTest::softClipBound;
    using VoiceTest::voiceOf;

    // One corner of the control space. In the test below, decay also sets tightness, and signal
    // and warp go to globalSignal and globalAlien.
    struct Extreme
    {
        float material, tension, tone, decay, signal, warp, velocity, pitch;
    };

    // Corners of the sound controls, both morph macros and velocity.
    const Extreme kExtremes[] = {
        { 0, 0, 0, 0, 0, 0, 0, 0 },         { 1, 1, 1, 1, 0, 0, 1, 0 },  { 1, 1, 1, 1, 1, 1, 1, 0 },
        { 0, 1, 0, 1, 0, 1, 1, -48 },       { 1, 0, 1, 0, 1, 0, 1, 48 }, { 1, 1, 0, 1, 0, 0.9f, 1, 24 },
        { 0, 0, 1, 1, 0.3f, 0.3f, 1, -24 },
    };

    bool isSubnormal (float x)
    {
        return std::fpclassify (x) == FP_SUBNORMAL;
    }

    // Searches the state that carries over from sample to sample, where a decaying tail could end
    // up in subnormals: both values of each mode, the whole delay line and three single filter
    // states.
    bool holdsSubnormalState (const SubVoice& v)
    {
        for (const auto& mode : v.modes)
            if (isSubnormal (mode.z1) || isSubnormal (mode.z2))
                return true;
        for (const float x : v.delayLine)
            if (isSubnormal (x))
                return true;
        return isSubnormal (v.toneState) || isSubnormal (v.loopFilterState) || isSubnormal (v.allpassState);
    }

    // Renders one hit to its end; returns the number of samples it lasted.
    int renderHitToEnd (TindrelVoiceEngine& engine, SubVoice& voice, const std::string& label)
    {
        const int maxSamples = voice.maxSamples;
        int rendered = 0;
        // The limit allows one sample more than maxSamples, so a hit that never ends stops at
        // maxSamples + 1 and fails the checks below instead of looping for ever.
        while (voice.active && rendered <= maxSamples)
        {
            const float out = engine.renderSubVoice (voice);
            ++rendered;
            // Non-finite output has its own test because comparisons with NaN are false, so the
            // bound alone would let NaN pass. The break keeps one bad hit from reporting all its
            // later samples.
            if (!std::isfinite (out) || std::fabs (out) > softClipBound())
            {
                ADD_FAILURE() << label << ": sample " << rendered << " is " << out;
                break;
            }
        }
        EXPECT_FALSE (voice.active) << label;
        EXPECT_LE (rendered, maxSamples) << label;
        EXPECT_FALSE (holdsSubnormalState (voice)) << label;
        return rendered;
    }

    class EveryVoiceModel : public ::testing::TestWithParam<ModelCase>
    {
    };

    TEST_P (EveryVoiceModel, StaysFiniteBoundedAndEndsInTimeAtExtremes)
    {
        const auto [role, model] = GetParam();
        auto engine = makePreparedEngine();
        for (const Extreme& x : kExtremes)
        {
            VoiceParams vp = voiceOf (role, model);
            vp.material = x.material;
            vp.tension = x.tension;
            vp.tone = x.tone;
            vp.decay = x.decay;
            vp.pitch = x.pitch;
            vp.drift = 1.0f;
            GlobalParams gp;
            gp.globalSignal = x.signal;
            gp.globalAlien = x.warp;
            gp.globalDrift = 1.0f;
            gp.tightness = x.decay;
            engine->triggerVoice (0, x.velocity, vp, gp, 1.0f, 0.0f);
            SubVoice& voice = engine->getSubVoice (0);
            const std::string label = std::string (getModelName (role, model)) + " material " + std::to_string (x.material) +
                                      " warp " + std::to_string (x.warp);
            renderHitToEnd (*engine, voice, label);
            // Voice 0 alternates between sub-voices 0 and 1 from hit to hit; the reset brings the
            // next corner back to 0, which getSubVoice (0) above counts on.
            engine->reset();
        }
    }

    INSTANTIATE_TEST_SUITE_P (AllThirtyEight, EveryVoiceModel, ::testing::ValuesIn (allModels()),
                              [] (const auto& info) {
                                  // GoogleTest takes only letters, digits and underscores in these
                                  // names, so role and model numbers are used instead of the model
                                  // names with their spaces.
                                  return "Role" + std::to_string (info.param.role) + "Model" + std::to_string (info.param.model);
                              });

    TEST (VoiceModels, ThereAreThirtyEight)
    {
        // The parameterised tests take their cases from the same list, so a model dropped from it
        // would lose its tests without a failure there.
        EXPECT_EQ (allModels().size(), 38u);
    }

    // The pure models take the foley layer; every other model, Bowed Bar among
    // them, the signal layer (the foley layer would drive a modal body's first
    // modes a second time each sample).
    TEST (VoiceModels, OnlyTheSevenPureModelsTakeTheFoleyLayer)
    {
        const std::set<std::string> pure = { "Pure Sub Sine", "Optical Scratch", "Dirac Click",   "Needle Scratch",
                                             "Telemetry Pip", "ECG Heartbeat",   "Pure Test Tone" };
        int pureCount = 0;
        for (const auto [role, model] : allModels())
        {
            const std::string name = getModelName (role, model);
            EXPECT_EQ (isPureModel (role, model), pure.count (name) == 1) << name;
            pureCount += isPureModel (role, model) ? 1 : 0;
        }
        // The count catches a name in the set that matches no model: the loop could miss it, but
        // the sum would fall short of 7.
        EXPECT_EQ (pureCount, 7);
    }

    struct OutOfRangeCase
    {
        VoiceParams vp;
        int storedModel;
        float nominalNote;
    };

    TEST (VoiceModels, RestoredOutOfRangeValuesGiveDefinedHits)
    {
        VoiceParams nonFinite = voiceOf (3, 0);
        nonFinite.material = std::nanf ("");
        nonFinite.pitch = std::numeric_limits<float>::infinity();
        nonFinite.decay = -std::numeric_limits<float>::infinity();
        nonFinite.pan = std::nanf ("");

        const OutOfRangeCase cases[] = {
            { voiceOf (9, 42), 5, 60.0f },  // unknown role: silent core, nominal middle C
            { voiceOf (-3, -5), 0, 60.0f }, // negative role and model
            { voiceOf (3, 12), 7, 69.0f },  // resonator model past the table plays Pure Test Tone
            { voiceOf (0, 6), 5, 33.0f },   // six-model role clamps to its last model
            { nonFinite, 0, 53.0f },        // non-finite controls fall back to their defaults
        };
        for (const auto& c : cases)
        {
            auto engine = makePreparedEngine();
            GlobalParams gp = VoiceTest::steadyGlobals();
            gp.scale = 99;
            gp.keyRoot = -7;
            engine->triggerVoice (1, 1.0f, c.vp, gp, std::nanf (""), 0.0f);
            SubVoice& voice = engine->getSubVoice (2);
            EXPECT_EQ (voice.model, c.storedModel);
            // Note 69 is 440 Hz and twelve notes make an octave: 60 gives about 261.6 Hz, and 33
            // gives 440 / 8 = 55 Hz.
            EXPECT_FLOAT_EQ (voice.frequency, 440.0f * std::pow (2.0f, (c.nominalNote - 69.0f) / 12.0f));
            renderHitToEnd (*engine, voice, "role " + std::to_string (c.vp.role) + " model " + std::to_string (c.vp.model));
        }
    }

    TEST (VoiceModels, KeyLockedOutOfRangeScaleStillQuantises)
    {
        auto engine = makePreparedEngine();
        GlobalParams gp = VoiceTest::steadyGlobals();
        gp.keyLock = true;
        gp.scale = -4;
        VoiceParams vp = voiceOf (0, 0);
        vp.pitch = 1.0e30f;
        engine->triggerVoice (0, 1.0f, vp, gp, 0.0f, 0.0f);
        // The huge pitch is held to note 108, 39 semitones above 440 Hz: 440 * 2^(39/12) is about
        // 4186 Hz.
        EXPECT_FLOAT_EQ (engine->getSubVoice (0).frequency, 440.0f * std::pow (2.0f, (108.0f - 69.0f) / 12.0f));
    }

    TEST (VoiceModels, ModalFilterRingsDownToExactZero)
    {
        ModalFilter filter;
        filter.configure (40.0f, 3.4f, 1.0f, 48000.0f, true);
        filter.process (1.0f);
        // The loop ends once both states are zero; the sample limit is there for a filter that
        // never gets so far, which the checks after the loop then report.
        for (int i = 0; i < 20'000'000 && (filter.z1 != 0.0f || filter.z2 != 0.0f); ++i)
        {
            filter.process (0.0f);
            ASSERT_FALSE (isSubnormal (filter.z1)) << "sample " << i;
        }
        EXPECT_EQ (filter.z1, 0.0f);
        EXPECT_EQ (filter.z2, 0.0f);
    }

    // As a finish rings its shell beside another recursion: the sums lane
    // becomes the output, rung again in place where a mode came near silence.
    void ringIntoSums (SubVoice& voice, const ChunkLane& input, ChunkLane& sums, int frames, int modeCount)
    {
        // Modes rung here are not yet flushed, so settleModes has to follow before the next chunk,
        // and with the same input, from which it may ring the modes again.
        UnflushedModes<EightModes> ringing (voice.modes, modeCount);
        for (std::size_t at = 0; at < static_cast<std::size_t> (frames); ++at)
            sums[at] = ringing.ring (input[at]);
        settleModes (voice.modes, modeCount, ringing, input, sums, sums, frames);
    }

    // The bank works its modes side by side; each must still ring and flush as
    // it would alone, whatever the chunk cuts, on either vector path and rung
    // either way.
    TEST (VoiceModels, ModalBankRingsEachModeAsAloneDownToExactZero)
    {
        // Low, slow modes beside high, fast ones die out at different times, so the bank meets
        // chunks where some modes are at zero and others still ring.
        constexpr float frequencies[kNumModes] = { 40.0f, 95.0f, 310.0f, 1800.0f, 9000.0f };
        constexpr float decays[kNumModes] = { 3.4f, 0.9f, 0.3f, 0.08f, 0.01f };
        constexpr int cuts[] = { 64, 1, 37, 2 };
        for (const VectorPath path : { VectorPath::Baseline, bestVectorPath() })
            for (const int modeCount : { 3, 5 })
                for (const bool intoSums : { false, true })
                {
                    chooseVectorPath (path);
                    SubVoice voice;
                    for (int k = 0; k < kNumModes; ++k)
                        voice.modes[k].configure (frequencies[k], decays[k], 1.0f, 48000.0f, true);
                    auto alone = voice.modes;

                    ChunkLane input{}, output{};
                    input[0] = 1.0f;
                    bool ringing = true;
                    for (int chunk = 0; ringing; ++chunk)
                    {
                        // The four cuts add up to 104 samples, 26 a chunk on average, so the limit
                        // allows about 5.2 million samples.
                        ASSERT_LT (chunk, 200'000) << "never rang down";
                        const int frames = cuts[chunk % std::size (cuts)];
                        if (intoSums)
                            ringIntoSums (voice, input, output, frames, modeCount);
                        else
                            runModalBank (voice, input, output, frames, modeCount);
                        for (int i = 0; i < frames; ++i)
                            ASSERT_EQ (output[i], ringModes (alone, input[i], modeCount))
                                << "chunk " << chunk << " sample " << i << " of " << modeCount;
                        // The impulse belongs to the first chunk alone; left in, it would strike
                        // the modes again in each chunk and they would never ring down.
                        input[0] = 0.0f;
                        ringing = false;
                        for (int k = 0; k < modeCount; ++k)
                        {
                            ASSERT_FALSE (isSubnormal (voice.modes[k].z1) || isSubnormal (voice.modes[k].z2));
                            ringing = ringing || voice.modes[k].z1 != 0.0f || voice.modes[k].z2 != 0.0f;
                        }
                    }
                    for (int k = modeCount; k < kNumModes; ++k)
                        EXPECT_EQ (voice.modes[k].z1, 0.0f) << "an unused mode moved";
                }
        chooseVectorPath (bestVectorPath());
    }

    TEST (VoiceModels, LoopLengthBelowSixSamplesReadsSixBack)
    {
        // Highest pitch: the 8-sample loop shrinks under Metal Plate's modulation but never reads past 6.
        auto engine = makePreparedEngine (22050.0);
        VoiceParams vp = voiceOf (3, 4);
        vp.pitch = 200.0f;
        vp.tension = 1.0f;
        engine->triggerVoice (0, 1.0f, vp, VoiceTest::steadyGlobals(), 0.0f, 0.0f);
        SubVoice& voice = engine->getSubVoice (0);
        // At 22050 samples a second one period of 9200 Hz is about 2.4 samples, yet the loop is
        // held at 8, so the modulation starts from there.
        EXPECT_FLOAT_EQ (voice.delayLength, 8.0f);
        renderHitToEnd (*engine, voice, "Metal Plate at 9200 Hz");
    }
} // namespace
} // namespace Tindrel
