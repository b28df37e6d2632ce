/*
 * Checks what a trigger writes into a sub-voice, field by field, and which triggers are refused;
 * no audio is rendered. The engine's random state starts from a fixed seed, so expected values are
 * rebuilt by stepping the same generator, which makes the number and order of draws part of the
 * check. Voice n owns sub-voices 2n and 2n + 1, used in turn, so the first hit after prepare or
 * reset is read at index 2n. Morph weights and nominal notes are tested without an engine.
 */
#include "VoiceTestSupport.h"

#include "dsp/model/ScaleQuantizer.h"
#include "dsp/voices/VoiceMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Tindrel
{
namespace
{
    using VoiceTest::makePreparedEngine;
    using VoiceTest::steadyGlobals;
    using VoiceTest::voiceOf;

    std::uint32_t advanced (std::uint32_t state, int steps)
    {
        for (int i = 0; i < steps; ++i)
            state = nextRandomState (state);
        return state;
    }

    // Equal temperament with note 69 at 440 Hz: note 36 gives 440 * 2^(-33 / 12), about 65.4 Hz.
    float noteFrequency (float note)
    {
        return 440.0f * std::pow (2.0f, (note - 69.0f) / 12.0f);
    }

    TEST (VoiceTrigger, FreshEngineDrawsTheSeededSequence)
    {
        auto engine = makePreparedEngine();
        EXPECT_EQ (engine->getRandomState(), 0x9e3779b9u);

        VoiceParams vp = voiceOf (0, 0);
        vp.drift = 0.5f;
        GlobalParams gp;
        gp.keyLock = false;
        engine->triggerVoice (2, 0.8f, vp, gp, 0.36f, 0.0f);

        const std::uint32_t x1 = 0x42d0d7c4u;
        ASSERT_EQ (nextRandomState (0x9e3779b9u), x1);
        // x1..x5 for the jitter (stored back at x4), then pitch, decay and pan.
        EXPECT_EQ (engine->getRandomState(), advanced (x1, 6));

        const SubVoice& v = engine->getSubVoice (4);
        ASSERT_TRUE (v.active);
        EXPECT_EQ (v.voiceIndex, 2);
        EXPECT_FLOAT_EQ (v.velocity, 0.8f);

        // The two drift amounts multiply, so a voice drift of zero removes the jitter whatever the
        // global value; the other tests rely on this through voiceOf. The scale is 0.87 here and
        // reduces the jitter of material and tension, not of tone or warp weight.
        const float drift = (0.85f * gp.globalDrift + 0.35f) * vp.drift;
        const float jitterScale = 1.0f - 0.65f * 0.2f;
        EXPECT_FLOAT_EQ (v.material, vp.material + jitterScale * 0.1f * signedDraw (advanced (x1, 1)) * drift);
        EXPECT_FLOAT_EQ (v.tension, vp.tension + jitterScale * 0.09f * signedDraw (advanced (x1, 2)) * drift);
        EXPECT_FLOAT_EQ (v.tone, vp.tone + 0.09f * signedDraw (advanced (x1, 3)) * drift);
        EXPECT_FLOAT_EQ (v.warpWeight, 0.22f + 0.06f * signedDraw (advanced (x1, 4)) * drift);

        // The sub-voice has its own generator, seeded from the voice number and the engine's first
        // draw: 23757 ^ x1 for voice 2, 7919 ^ x1 for voice 0. Its start draws therefore leave the
        // engine's state alone.
        const std::uint32_t seed = (7919u * 2u + 7919u) ^ x1;
        EXPECT_FLOAT_EQ (v.phase, 0.25f * unitDraw (advanced (seed, 1)));
        EXPECT_FLOAT_EQ (v.phase2, kTwoPi * unitDraw (advanced (seed, 2)));
        EXPECT_FLOAT_EQ (v.chaosX, 0.25f + 0.4f * signedDraw (advanced (seed, 3)));
        EXPECT_FLOAT_EQ (v.chaosY, 0.15f + 0.4f * signedDraw (advanced (seed, 4)));
        EXPECT_EQ (v.rng, advanced (seed, 4)); // Mass places no burst taps
        EXPECT_FLOAT_EQ (v.envelope, 0.8f);
    }

    TEST (VoiceTrigger, SteadyHitStartsFromItsNominalValues)
    {
        auto engine = makePreparedEngine();
        VoiceParams vp = voiceOf (0, 0);
        vp.decay = 0.5f;
        engine->triggerVoice (0, 1.0f, vp, steadyGlobals(), 0.0f, 0.0f);

        const SubVoice& v = engine->getSubVoice (0);
        EXPECT_FLOAT_EQ (v.frequency, noteFrequency (36.0f));
        // With decay at 0.5 this is about 0.610 * 0.224 = 0.136 s, which lets the voice run for
        // about 22,660 samples.
        const float decayTime = 0.18f * std::pow (11.5f, 0.5f) * 0.05f * std::pow (20.0f, 0.5f);
        EXPECT_FLOAT_EQ (v.decayTime, decayTime);
        EXPECT_EQ (v.maxSamples, static_cast<int> ((0.09f + 2.8f * decayTime) * 48000.0));
        EXPECT_NEAR (v.gainLeft, std::sqrt (0.5f), 1e-6f);
        EXPECT_NEAR (v.gainRight, std::sqrt (0.5f), 1e-6f);
        // The delay holds one period of the note, about 734 samples at 65.4 Hz.
        EXPECT_FLOAT_EQ (v.delayLength, 48000.0f / noteFrequency (36.0f));
    }

    TEST (VoiceTrigger, MicroTapsDrawOffsetsAndGainsAfterTheStartValues)
    {
        auto engine = makePreparedEngine();
        VoiceParams vp = voiceOf (2, 0); // Clockwork: two taps
        vp.drift = 0.0f;
        engine->triggerVoice (0, 1.0f, vp, steadyGlobals(), 0.0f, 0.0f);

        const SubVoice& v = engine->getSubVoice (0);
        const std::uint32_t seed = 7919u ^ nextRandomState (0x9e3779b9u);
        ASSERT_EQ (v.burstCount, 2);
        EXPECT_EQ (v.burstOffsets[0], 0);
        EXPECT_FLOAT_EQ (v.burstGains[0], 1.0f);
        // Four start draws, one draw made for every Micro model, then offset and gain.
        const float span = 0.01f - 0.007f * v.tension;
        // A draw of 0.5 at tension 0.5 would give 0.5 * 0.0065 + 0.0014 = 0.00465 s, so offset
        // 223. More tension pulls the tap closer.
        EXPECT_EQ (v.burstOffsets[1], static_cast<int> ((unitDraw (advanced (seed, 6)) * span + 0.0014f) * 48000.0f));
        EXPECT_FLOAT_EQ (v.burstGains[1], 0.45f + 0.45f * unitDraw (advanced (seed, 7)));
        // Offset and gain come from states 6 and 7 and the generator must end at state 8, so an
        // added or dropped draw fails even if the taps match.
        EXPECT_EQ (v.rng, advanced (seed, 8));
    }

    TEST (VoiceTrigger, SpringTankTapsFollowTension)
    {
        auto engine = makePreparedEngine();
        VoiceParams vp = voiceOf (3, 3);
        vp.tension = 0.5f;
        engine->triggerVoice (0, 1.0f, vp, steadyGlobals(), 0.0f, 0.0f);

        const SubVoice& v = engine->getSubVoice (0);
        ASSERT_EQ (v.burstCount, 6);
        // Each offset is cut to a whole sample before the next gap is added, so the expected value
        // carries the same cut along. The gaps grow by about 108 samples each time, from 216 to
        // 648, and the gains fall from 0.76 to about 0.25.
        int expected = 0;
        for (int j = 0; j < 5; ++j)
        {
            expected =
                static_cast<int> (static_cast<float> (expected) + (0.0045f + 0.0025f * static_cast<float> (j) * 0.9f) * 48000.0f);
            EXPECT_EQ (v.burstOffsets[j + 1], expected);
            EXPECT_NEAR (v.burstGains[j + 1], std::pow (0.76f, static_cast<float> (j + 1)), 1e-6f);
        }
    }

    TEST (VoiceTrigger, MorphWeightsShareTheMacros)
    {
        // 0.8 + 0.6 exceeds one, so both weights are divided by 1.4 and nothing is left for foley.
        const MorphWeights over = computeMorphWeights (0.8f, 0.6f);
        EXPECT_FLOAT_EQ (over.foleyWeight, 0.0f);
        EXPECT_NEAR (over.signalWeight, 0.571f, 0.001f);
        EXPECT_NEAR (over.warpWeight, 0.429f, 0.001f);

        // A negative macro counts as zero, and foley takes the rest: 1 - 0.2 - 0 = 0.8.
        const MorphWeights under = computeMorphWeights (0.2f, -3.0f);
        EXPECT_FLOAT_EQ (under.signalWeight, 0.2f);
        EXPECT_FLOAT_EQ (under.warpWeight, 0.0f);
        EXPECT_FLOAT_EQ (under.foleyWeight, 0.8f);
    }

    TEST (VoiceTrigger, NominalNotesOfModelsAndRanges)
    {
        EXPECT_EQ (TindrelVoiceEngine::computeRoleNominalMidi (VoiceRole::Mass, 4), 31);
        EXPECT_EQ (TindrelVoiceEngine::computeRoleNominalMidi (VoiceRole::Snap, 5), 74);
        EXPECT_EQ (TindrelVoiceEngine::computeRoleNominalMidi (VoiceRole::Micro, 1), 81);
        EXPECT_EQ (TindrelVoiceEngine::computeRoleNominalMidi (VoiceRole::Resonator, 6), 86);
        EXPECT_EQ (TindrelVoiceEngine::computeRoleNominalMidi (VoiceRole::Friction, 3), 76);
        EXPECT_EQ (TindrelVoiceEngine::computeRoleNominalMidi (VoiceRole::Anomaly, 0), 67);
        // Model numbers such as -4 and 99 still get a note that depends on the role, while role
        // values 6 and -1 get 60.
        EXPECT_EQ (TindrelVoiceEngine::computeRoleNominalMidi (VoiceRole::Resonator, 8), 57);
        EXPECT_EQ (TindrelVoiceEngine::computeRoleNominalMidi (VoiceRole::Resonator, -4), 53);
        EXPECT_EQ (TindrelVoiceEngine::computeRoleNominalMidi (VoiceRole::Mass, 99), 33);
        EXPECT_EQ (TindrelVoiceEngine::computeRoleNominalMidi (static_cast<VoiceRole> (6), 0), 60);
        EXPECT_EQ (TindrelVoiceEngine::computeRoleNominalMidi (static_cast<VoiceRole> (-1), 0), 60);
    }

    TEST (VoiceTrigger, PitchStaysInsideFrequencyAndDelayLimits)
    {
        auto engine = makePreparedEngine();
        for (const float pitch : { -500.0f, 500.0f })
        {
            VoiceParams vp = voiceOf (3, 0);
            vp.pitch = pitch;
            engine->triggerVoice (0, 1.0f, vp, steadyGlobals(), 0.0f, 0.0f);
            const SubVoice& v = engine->getSubVoice (0);
            EXPECT_FLOAT_EQ (v.frequency, pitch < 0.0f ? 26.0f : 9200.0f);
            // The delay has limits of its own: a 26 Hz period would be 1846 samples but stops at
            // about 1333, and the 5.2 samples of 9200 Hz are raised to 8.
            EXPECT_FLOAT_EQ (v.delayLength, pitch < 0.0f ? 48000.0f / 36.0f : 8.0f);
            // Puts the slot back to its first sub-voice; otherwise the second pass would trigger
            // sub-voice 1 and read the old hit at index 0.
            engine->reset();
        }
    }

    TEST (VoiceTrigger, KeyLockSnapsHalfwayNotesDownwardsForAnyKeyRoot)
    {
        for (const int keyRoot : { 0, -12, 12, -1 })
        {
            auto engine = makePreparedEngine();
            GlobalParams gp = steadyGlobals();
            gp.keyLock = true;
            gp.keyRoot = keyRoot;
            gp.scale = static_cast<int> (ScaleType::Major);
            VoiceParams vp = voiceOf (0, 0);
            vp.pitch = 25.0f; // 36 + 25 = 61, between two scale notes of C major and of B major
            engine->triggerVoice (0, 1.0f, vp, gp, 0.0f, 0.0f);

            // Roots 0, 12 and -12 all mean C, where 61 lies halfway between 60 and 62 and goes
            // down. Root -1 means B, whose major scale contains 61, so the note stays.
            const float expected = keyRoot == -1 ? 61.0f : 60.0f; // B major holds C#
            EXPECT_FLOAT_EQ (engine->getSubVoice (0).frequency, noteFrequency (expected)) << "key root " << keyRoot;
        }
    }

    TEST (VoiceTrigger, VelocityAndVoiceRangesAreGuarded)
    {
        auto engine = makePreparedEngine();
        engine->triggerVoice (-1, 1.0f, voiceOf (0, 0), steadyGlobals(), 0.0f, 0.0f);
        engine->triggerVoice (10, 1.0f, voiceOf (0, 0), steadyGlobals(), 0.0f, 0.0f);
        for (int i = 0; i < TindrelVoiceEngine::kNumSubVoices; ++i)
            EXPECT_FALSE (engine->getSubVoice (i).active);
        // A refused trigger must not draw either, or a stray voice number would change the
        // randomness of later hits.
        EXPECT_EQ (engine->getRandomState(), 0x9e3779b9u);

        engine->triggerVoice (9, 0.0f, voiceOf (0, 0), steadyGlobals(), 0.0f, 0.0f);
        EXPECT_FLOAT_EQ (engine->getSubVoice (18).velocity, 0.05f);
    }

    TEST (VoiceTrigger, RoundRobinAlternatesTheSlotsTwoSubVoices)
    {
        auto engine = makePreparedEngine();
        const VoiceParams vp = voiceOf (1, 0);
        engine->triggerVoice (3, 0.3f, vp, steadyGlobals(), 0.0f, 0.0f);
        engine->triggerVoice (3, 0.6f, vp, steadyGlobals(), 0.0f, 0.0f);
        EXPECT_FLOAT_EQ (engine->getSubVoice (6).velocity, 0.3f);
        EXPECT_FLOAT_EQ (engine->getSubVoice (7).velocity, 0.6f);

        engine->triggerVoice (3, 0.9f, vp, steadyGlobals(), 0.0f, 0.0f); // overwrites the first while it rings
        EXPECT_FLOAT_EQ (engine->getSubVoice (6).velocity, 0.9f);
        EXPECT_FLOAT_EQ (engine->getSubVoice (7).velocity, 0.6f);

        engine->reset(); // starts both slots from the first sub-voice again
        engine->triggerVoice (3, 0.4f, vp, steadyGlobals(), 0.0f, 0.0f);
        EXPECT_FLOAT_EQ (engine->getSubVoice (6).velocity, 0.4f);
    }

    TEST (VoiceTrigger, PrepareLimitsTheSampleRate)
    {
        // A low rate is raised to the lower limit. NaN can slip through a plain range clamp, since
        // ordered comparisons with it are false, so it has to fall back to 48000.
        auto engine = makePreparedEngine (8000.0);
        EXPECT_DOUBLE_EQ (engine->getSampleRate(), 22050.0);
        engine->prepare (std::nan (""), 64);
        EXPECT_DOUBLE_EQ (engine->getSampleRate(), 48000.0);
    }
} // namespace
} // namespace Tindrel
