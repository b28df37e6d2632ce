/*
 * Renders hits through a prepared voice engine and checks what its mix puts on the send and dry
 * buses and in the voice meters. Parameters go in twice: triggerVoice takes one voice's at the
 * hit, and renderSpan takes the whole array with the number of active voices. After a span the
 * frames are read back from the engine's span buses. Comparisons between two renders are bit
 * exact, so both sides need a fresh engine and the same order of hits.
 */
#include "VoiceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Tindrel
{
namespace
{
    using VoiceTest::makePreparedEngine;
    using VoiceTest::steadyGlobals;
    using VoiceTest::voiceOf;

    // The four bus values of one frame. The defaulted comparison is exact, with no tolerance, so
    // Frame{} matches nothing but silence, and a frame holding NaN is unequal even to itself.
    struct Frame
    {
        float sendLeft = 0, sendRight = 0, dryLeft = 0, dryRight = 0;
        bool operator== (const Frame&) const = default;
    };

    Frame frameOf (const VoiceSpanBuses& buses, int i)
    {
        const auto f = static_cast<std::size_t> (i);
        return { buses.sendLeft[f], buses.sendRight[f], buses.dryLeft[f], buses.dryRight[f] };
    }

    Frame renderOneFrame (TindrelVoiceEngine& engine, int activeVoiceCount, const std::array<VoiceParams, kNumVoices>& voices,
                          std::array<float, kNumVoices>& meters)
    {
        engine.renderSpan (1, activeVoiceCount, voices, meters);
        return frameOf (engine.getSpanBuses(), 0);
    }

    // Each test gets its own engine with default voices and cleared meters. Set a voice's fields
    // before trigger, which hands them to the engine; render passes the array again with each
    // frame.
    struct MixFixture : ::testing::Test
    {
        std::unique_ptr<TindrelVoiceEngine> engine = makePreparedEngine();
        std::array<VoiceParams, kNumVoices> voices{};
        std::array<float, kNumVoices> meters{};

        void trigger (int voice) { engine->triggerVoice (voice, 1.0f, voices[voice], steadyGlobals(), 0.0f, 0.0f); }

        Frame render (int activeVoiceCount = kNumVoices) { return renderOneFrame (*engine, activeVoiceCount, voices, meters); }

        // Sums absolute values so that samples of opposite sign cannot cancel. A result of zero
        // therefore means all four buses stayed silent, and a single NaN sample makes the whole
        // sum NaN, which NonFiniteLevelAndSendMixNothingNaN relies on.
        float renderEnergy (int frames, int activeVoiceCount = kNumVoices)
        {
            float energy = 0.0f;
            for (int i = 0; i < frames; ++i)
            {
                const Frame f = render (activeVoiceCount);
                energy += std::fabs (f.sendLeft) + std::fabs (f.sendRight) + std::fabs (f.dryLeft) + std::fabs (f.dryRight);
            }
            return energy;
        }
    };

    TEST (VoiceRender, TwoFreshEnginesRenderBitIdentically)
    {
        const auto renderScene = []
        {
            auto engine = makePreparedEngine();
            std::array<VoiceParams, kNumVoices> voices{};
            std::array<float, kNumVoices> meters{};
            GlobalParams gp; // drift, key lock and both morph layers on
            std::vector<Frame> frames;
            for (int i = 0; i < 4000; ++i)
            {
                // One hit every 100 frames gives 40 hits, which walk through voices, roles and
                // models together; frame 1300, for instance, is hit 13 on voice 13 % kNumVoices.
                if (i % 100 == 0)
                {
                    const int hit = i / 100;
                    const int role = hit % kNumRoles;
                    voices[hit % kNumVoices].role = role;
                    voices[hit % kNumVoices].model = hit % getModelCount (role);
                    engine->triggerVoice (hit % kNumVoices, 0.9f, voices[hit % kNumVoices], gp, 0.5f, 0.25f);
                }
                frames.push_back (renderOneFrame (*engine, kNumVoices, voices, meters));
            }
            return frames;
        };
        const auto first = renderScene();
        EXPECT_EQ (first, renderScene());
        // Two silent renders would be equal as well, so this makes sure the first hit is heard.
        EXPECT_NE (first[50], Frame{});
    }

    // Spans of any length, with hits starting between them and ending inside
    // them, mix and meter exactly what single frames do.
    TEST (VoiceRender, SpansRenderLikeSingleFrames)
    {
        std::array<VoiceParams, kNumVoices> voices{};
        for (int v = 0; v < kNumVoices; ++v)
        {
            voices[v] = voiceOf (v % kNumRoles, v % getModelCount (v % kNumRoles));
            voices[v].decay = 0.05f;
            voices[v].fxSend = 0.3f * (float)(v % 4);
        }
        voices[3].muted = true;
        const GlobalParams gp;
        const auto hitsAt = [&] (TindrelVoiceEngine& engine, int frame)
        {
            // The remainder of the frame by 3 picks which third of the voices starts: 0, 3, 6 and
            // so on at frame 0, then 1, 4, 7 at frame 700 and 2, 5, 8 at 701. The two neighbouring
            // hits force a span of a single frame between them.
            if (frame % 700 == 0 || frame == 701)
                for (int v = frame % 3; v < kNumVoices; v += 3)
                    engine.triggerVoice (v, 0.8f, voices[v], gp, 0.5f, 0.0f);
        };
        constexpr int totalFrames = 6000;

        auto single = makePreparedEngine();
        std::array<float, kNumVoices> singleMeters{};
        std::vector<Frame> expected;
        std::vector<std::array<float, kNumVoices>> expectedMeters;
        for (int i = 0; i < totalFrames; ++i)
        {
            hitsAt (*single, i);
            expected.push_back (renderOneFrame (*single, kNumVoices, voices, singleMeters));
            expectedMeters.push_back (singleMeters);
        }

        auto spans = makePreparedEngine();
        std::array<float, kNumVoices> spanMeters{};
        const int lengths[] = { VoiceSpanBuses::kMaxFrames, 13, 1, 200, 64 };
        for (int start = 0, k = 0; start < totalFrames; ++k)
        {
            hitsAt (*spans, start);
            int length = std::min (lengths[k % 5], totalFrames - start);
            // Hits are started only between spans, so a span that would run over one is cut to end
            // just before it. From frame 690, a length of 64 becomes 10 and the next span starts
            // at 700. The condition has to match the one in hitsAt, or hits of the single-frame
            // render would be missed here.
            for (int i = start + 1; i < start + length; ++i)
                if (i % 700 == 0 || i == 701)
                    length = i - start;
            spans->renderSpan (length, kNumVoices, voices, spanMeters);
            for (int i = 0; i < length; ++i)
                ASSERT_EQ (frameOf (spans->getSpanBuses(), i), expected[(size_t)(start + i)]) << "frame " << start + i;
            // A span reports its meters once, so they are compared with those of its last single
            // frame.
            ASSERT_EQ (spanMeters, expectedMeters[(size_t)(start + length - 1)]) << "span at " << start;
            start += length;
        }
        EXPECT_NE (expected[100], Frame{});
    }

    TEST_F (MixFixture, ReducedVoiceCountSilencesRemovedSlots)
    {
        // A count of 5 leaves voices 0 to 4, so voice 5 falls outside. Each voice has two
        // sub-voices, 2v and 2v + 1, which makes 10 the one its first hit takes.
        trigger (5);
        EXPECT_EQ (render (5), Frame{});
        EXPECT_FALSE (engine->getSubVoice (10).active);
        EXPECT_FLOAT_EQ (meters[5], 0.0f);
    }

    TEST_F (MixFixture, MutedVoiceKeepsRunningSilently)
    {
        voices[0].muted = true;
        trigger (0);
        EXPECT_FLOAT_EQ (renderEnergy (200), 0.0f);
        EXPECT_TRUE (engine->getSubVoice (0).active);
        EXPECT_EQ (engine->getSubVoice (0).age, 200);
        EXPECT_FLOAT_EQ (meters[0], 0.0f);
    }

    TEST_F (MixFixture, SoloMixesOnlySoloedVoicesEvenWhenMuted)
    {
        voices[0].soloed = voices[0].muted = true;
        trigger (0);
        trigger (1);
        std::vector<Frame> soloed;
        for (int i = 0; i < 300; ++i)
            soloed.push_back (render());
        EXPECT_FLOAT_EQ (meters[1], 0.0f);
        EXPECT_GT (meters[0], 0.0f);

        // The same scene with voice 1 muted and no solo sounds alike.
        engine = makePreparedEngine();
        meters = {};
        voices[0].soloed = voices[0].muted = false;
        voices[1].muted = true;
        trigger (0);
        trigger (1);
        for (const Frame& expected : soloed)
            EXPECT_EQ (render(), expected);
    }

    TEST_F (MixFixture, SoloOutsideTheActiveVoicesIsIgnored)
    {
        voices[7].soloed = true;
        trigger (0);
        // Voices 0 to 3 are active here; a solo on voice 7 that still counted would silence voice
        // 0.
        EXPECT_GT (renderEnergy (100, 4), 0.0f);
    }

    TEST_F (MixFixture, SendSplitsBetweenEffectsAndDryPairs)
    {
        for (const float send : { 0.0f, 1.0f })
        {
            engine = makePreparedEngine();
            voices[0].fxSend = send;
            trigger (0);
            float sendEnergy = 0.0f, dryEnergy = 0.0f;
            for (int i = 0; i < 500; ++i)
            {
                const Frame f = render();
                sendEnergy += std::fabs (f.sendLeft) + std::fabs (f.sendRight);
                dryEnergy += std::fabs (f.dryLeft) + std::fabs (f.dryRight);
            }
            EXPECT_EQ (sendEnergy > 0.0f, send == 1.0f) << "send " << send;
            EXPECT_EQ (dryEnergy > 0.0f, send == 0.0f) << "send " << send;
        }
    }

    TEST_F (MixFixture, NonFiniteLevelAndSendMixNothingNaN)
    {
        voices[0].level = std::nanf ("");
        voices[0].fxSend = std::numeric_limits<float>::infinity();
        trigger (0);
        const float energy = renderEnergy (300);
        EXPECT_TRUE (std::isfinite (energy));
        EXPECT_FLOAT_EQ (energy, 0.0f);
    }

    // The slots are metered in groups; a silent slot in the last group still falls.
    TEST_F (MixFixture, MetersRiseWithAHitAndFallToExactZero)
    {
        for (const int slot : { 2, 9 })
        {
            SCOPED_TRACE (slot);
            trigger (slot);
            render();
            render();
            EXPECT_GT (meters[slot], 0.0f);
            EXPECT_LE (meters[slot], 1.0f);
            const float peak = meters[slot];
            engine->reset();
            render();
            EXPECT_FLOAT_EQ (meters[slot], peak * 0.9965f);
            // Without flush-to-zero a decaying meter would crawl through subnormals.
            renderEnergy (40000);
            // At 0.9965 per frame a meter starting from 1 would leave the normal float range,
            // about 1.2e-38, after some 25,000 frames, so 40,000 go well past that point.
            // EXPECT_FLOAT_EQ would accept a few of the smallest subnormals as zero; the plain
            // comparison does not.
            EXPECT_EQ (meters[slot], 0.0f);
        }
    }
} // namespace
} // namespace Tindrel
