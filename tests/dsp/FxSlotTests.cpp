/*
 * Drives single effect slots with noise, impulses, silence and damaged values, and compares the
 * output with limits, hand-worked numbers or a second slot. The parameterised tests take effect
 * types 1 to 13 through one table of parameter sets, while the others aim at one effect or at the
 * delay-line helpers. Several tests pair two equally prepared slots, one fed frame by frame
 * through process and one in runs through processBlock, and demand exactly equal samples. That
 * works only because both start from the same state and receive the same input.
 */
#include "FxTestSignals.h"
#include "dsp/effects/SlotDSPState.h"
#include "dsp/effects/slots/SlotEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Tindrel;

namespace
{
constexpr float kRate = 48000.0f;
// 1.6 s at 48000 frames per second is 76800, plus 16 more.
constexpr int kLineLength = 76816; // what the rack prepares at 48 kHz
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct SlotRun
{
    std::unique_ptr<SlotDSPState> slot = std::make_unique<SlotDSPState>();
    GlobalParams globals;
    FxSlotParams params;

    // allocate has to run before the first frame, since an unprepared slot returns its input
    // unchanged. Two runs built from the same parameters start in the same state, which the paired
    // comparisons rely on.
    explicit SlotRun (const FxSlotParams& p) : params (p) { slot->allocate (kLineLength); }

    void frame (float& left, float& right) { slot->process (left, right, params, 120.0, globals, kRate); }
};

FxSlotParams slotParams (int type, float p1, float p2, float p3, float mix)
{
    return { type, true, p1, p2, p3, mix };
}

// Corners of the parameter square plus values a restored session may carry.
const FxSlotParams kParameterSets[] = {
    { 0, true, 0.0f, 0.0f, 0.0f, 1.0f }, { 0, true, 1.0f, 1.0f, 1.0f, 1.0f },  { 0, true, 0.0f, 1.0f, 0.0f, 1.0f },
    { 0, true, 1.0f, 0.0f, 1.0f, 1.0f }, { 0, true, -3.0f, 5.0f, kNaN, 4.0f }, { 0, true, kInf, -kInf, 2.0f, -1.0f },
    { 0, true, 7.0f, 7.0f, 7.0f, kNaN },
};

std::string describe (const FxSlotParams& p)
{
    return "p1 " + std::to_string (p.p1) + " p2 " + std::to_string (p.p2) + " p3 " + std::to_string (p.p3) + " mix " +
           std::to_string (p.mix);
}

// The parameter is the effect type, and the suite instantiated below supplies 1 to 13.
class EachEffect : public testing::TestWithParam<int>
{
};

} // namespace

TEST_P (EachEffect, ExtremesStayBoundedAndTailsDieAway)
{
    constexpr int burstFrames = 48000;
    constexpr int totalFrames = 10 * 48000; // the slowest tail (long ping-pong) needs about 8 s
    // The burst ends at frame 48000 and the comparison starts at 480000 - 24000 = 456000, so a
    // tail has 8.5 s to die away.
    constexpr int lastWindow = 24000;

    // p is a copy, so the type can be filled in without touching the shared table, whose entries
    // have type 0.
    for (FxSlotParams p : kParameterSets)
    {
        p.type = GetParam();
        SCOPED_TRACE (describe (p));

        // The burst run against a run on silence: once the burst's tail has died
        // the two must agree (idle output such as crackle or a clipper offset is
        // the same in both, since the generator does not depend on the input).
        SlotRun burst (p), idle (p);
        TestNoise noise;
        float largest = 0.0f, tailDifference = 0.0f;
        for (int i = 0; i < totalFrames; ++i)
        {
            float inL = 0.0f, inR = 0.0f;
            if (i == 0)
                inL = inR = 1.0f;
            else if (i < burstFrames)
            {
                inL = noise.next();
                inR = noise.next();
            }
            float l = inL, r = inR, quietL = 0.0f, quietR = 0.0f;
            burst.frame (l, r);
            idle.frame (quietL, quietR);
            ASSERT_TRUE (std::isfinite (l) && std::isfinite (r)) << "frame " << i;
            // fmax would drop a NaN, so the finite check has to come first.
            largest = std::fmax (largest, std::fmax (std::fabs (l), std::fabs (r)));
            if (i >= totalFrames - lastWindow)
                tailDifference = std::fmax (tailDifference, std::fmax (std::fabs (l - quietL), std::fabs (r - quietR)));
        }
        // This covers the burst as well: input within -1..1 may come out at most four times as
        // large under any of the parameter sets.
        EXPECT_LE (largest, 4.0f);
        EXPECT_LT (tailDifference, 1.0e-3f);
    }
}

TEST_P (EachEffect, BadInputsNeitherCrashNorStick)
{
    const float badValues[] = { kNaN, kInf, -kInf, FLT_MAX, -FLT_MAX, 2.0f };
    for (FxSlotParams p : kParameterSets)
    {
        p.type = GetParam();
        // The negated test also skips a NaN mix. Of the seven sets, those with mix -1 and NaN drop
        // out.
        if (!(p.mix > 0.0f))
            continue; // a dry slot passes noise trivially
        SCOPED_TRACE (describe (p));

        SlotRun run (p);
        // The bad values follow one another through the same slot without a reset, so anything one
        // of them leaves behind meets the next and then the noise below.
        for (float bad : badValues)
            for (int i = 0; i < 64; ++i)
            {
                // The right side gets the negated value on even frames and 0.5 on odd ones, so it
                // keeps switching while the left holds the bad value for all 64 frames.
                float l = bad, r = i % 2 == 0 ? -bad : 0.5f;
                run.frame (l, r);
                ASSERT_TRUE (std::isfinite (l) && std::isfinite (r));
            }

        TestNoise noise;
        double energy = 0.0;
        for (int i = 0; i < 48000; ++i)
        {
            float l = noise.next(), r = noise.next();
            run.frame (l, r);
            ASSERT_TRUE (std::isfinite (l) && std::isfinite (r));
            energy += static_cast<double> (l) * l + static_cast<double> (r) * r;
        }
        // 48000 frames of two sides make 96000 samples, so an RMS above 0.01 needs an energy above
        // 9.6. A slot that fell silent after the bad input would pass the finite checks and fail
        // here.
        EXPECT_GT (std::sqrt (energy / 96000.0), 0.01);
    }
}

// The rack hands a slot runs of any length; they must play what frames one by
// one play, whichever way an effect works its run inside.
TEST_P (EachEffect, RunsOfAnyLengthPlayTheFramesOneByOne)
{
    constexpr int totalFrames = 4800;
    // The lengths lie on and around 64 and go up to four times that, in a cycle of 586 frames, so
    // run borders fall at changing offsets. Eight cycles and then runs of 1 and 63 leave 48
    // frames, to which the last run is cut.
    const int runLengths[] = { 1, 63, 64, 65, 256, 7, 130 };
    for (FxSlotParams p : kParameterSets)
    {
        p.type = GetParam();
        SCOPED_TRACE (describe (p));

        TestNoise noise;
        std::vector<float> frameLeft (totalFrames), frameRight (totalFrames);
        for (int i = 0; i < totalFrames; ++i)
        {
            frameLeft[(size_t)i] = i == 0 ? 1.0f : noise.next();
            frameRight[(size_t)i] = i == 0 ? 1.0f : noise.next();
        }
        // Copied before the frame loop, which overwrites its buffers in place with the output.
        std::vector<float> runLeft = frameLeft, runRight = frameRight;

        SlotRun frames (p), runs (p);
        for (int i = 0; i < totalFrames; ++i)
            frames.frame (frameLeft[(size_t)i], frameRight[(size_t)i]);
        for (int done = 0, r = 0; done < totalFrames; ++r)
        {
            const int count = std::min (runLengths[r % std::size (runLengths)], totalFrames - done);
            runs.slot->processBlock (runLeft.data() + done, runRight.data() + done, count, p, 120.0, runs.globals, kRate, 1.0f);
            done += count;
        }
        // There is no tolerance, so even a rounding difference in the last bit between the two
        // paths fails.
        for (int i = 0; i < totalFrames; ++i)
            ASSERT_TRUE (runLeft[(size_t)i] == frameLeft[(size_t)i] && runRight[(size_t)i] == frameRight[(size_t)i])
                << "frame " << i;
    }
}

// Range leaves out its end, so this gives types 1 to 13. Types 0 and 14 are tested below as slots
// that pass the frame.
INSTANTIATE_TEST_SUITE_P (FxSlot, EachEffect, testing::Range (1, 14),
                          [] (const testing::TestParamInfo<int>& info)
                          {
                              std::string name = kFxTypeNames[info.param];
                              // GoogleTest accepts only letters, digits and underscores in
                              // parameter names, so the spaces have to go.
                              std::erase (name, ' ');
                              return name;
                          });

TEST (FxSlot, EmptyUnknownAndUnpreparedSlotsPassTheFrame)
{
    // 0 is the empty slot and 14 the first number past the effects, while -1 and INT_MAX would
    // reach outside a table indexed by type.
    for (int type : { 0, 14, -1, INT_MAX })
    {
        SlotRun run (slotParams (type, 0.5f, 0.5f, 0.5f, 1.0f));
        float l = 0.3f, r = -0.2f;
        EXPECT_FALSE (run.slot->process (l, r, run.params, 120.0, run.globals, kRate));
        EXPECT_EQ (l, 0.3f);
        EXPECT_EQ (r, -0.2f);
    }

    // Type 5 is a real effect, so here it is the missing allocate alone that makes process return
    // false.
    SlotDSPState unprepared;
    float l = 0.3f, r = -0.2f;
    EXPECT_FALSE (unprepared.process (l, r, slotParams (5, 0.5f, 0.5f, 0.5f, 1.0f), 120.0, GlobalParams{}, kRate));
    EXPECT_EQ (l, 0.3f);
}

TEST (FxSlot, ReadDelayInterpolatesAndClampsItsRequest)
{
    SlotDSPState s;
    s.allocate (64);
    // Cells hold their own index, so a result tells which position was read: write position 10 and
    // delay 2.25 give 7.75. The longest delay, 60, gives 10 - 60 = -50, which wraps to 14.
    for (int i = 0; i < 64; ++i)
        s.bufferLeft[static_cast<std::size_t> (i)] = static_cast<float> (i);
    s.writePos = 10;

    EXPECT_FLOAT_EQ (s.readDelay (s.bufferLeft, 1.0), 9.0f);
    EXPECT_FLOAT_EQ (s.readDelay (s.bufferLeft, 2.25), 7.75f);
    EXPECT_FLOAT_EQ (s.readDelay (s.bufferLeft, 0.2), 9.0f);     // shorter than 1 reads 1 back
    EXPECT_FLOAT_EQ (s.readDelay (s.bufferLeft, 1000.0), 14.0f); // longer than size - 4 reads 60 back
    EXPECT_FLOAT_EQ (s.readDelay (s.bufferLeft, -5.0), 9.0f);
    // NaN and negative infinity take the shortest delay, positive infinity the longest.
    EXPECT_FLOAT_EQ (s.readDelay (s.bufferLeft, std::nan ("")), 9.0f);
    EXPECT_FLOAT_EQ (s.readDelay (s.bufferLeft, HUGE_VAL), 14.0f);
    EXPECT_FLOAT_EQ (s.readDelay (s.bufferLeft, -HUGE_VAL), 9.0f);

    s.writePos = 1; // interpolates across the end of the line
    // 1 - 1.5 = -0.5 lies halfway between cell 63 and cell 0, so the result is (63 + 0) / 2.
    EXPECT_FLOAT_EQ (s.readDelay (s.bufferLeft, 1.5), 31.5f);

    // The slot was allocated with 64 cells, and handing it a line of 8 gives 0, not the stored 1.
    const std::vector<float> shortLine (8, 1.0f);
    EXPECT_EQ (s.readDelay (shortLine, 2.0), 0.0f);
}

TEST (FxSlot, ChunkTapsReadWhatReadDelayReads)
{
    SlotDSPState s;
    s.allocate (kMinimumSlotLineLength);
    TestNoise noise;
    for (float& x : s.bufferLeft)
        x = noise.next();

    const float delays[] = { 1.0f, 2.25f, 0.2f, 1.0e9f, -5.0f, kNaN, kInf, -kInf, 1.5f, 3.0f, 8187.999f, 700.3f, 1.0e-30f };
    SlotChunkLane lane{};
    std::copy (std::begin (delays), std::end (delays), lane.begin());
    ChunkTaps taps;
    // The taps are worked out once, before the write position changes, and must hold for all five
    // positions below. A tap therefore depends on the delay and not on where the line is being
    // written.
    tapsForChunk (s, lane, std::size (delays), taps);
    for (const std::int32_t writePos : { 0, 1, 10, 4000, kMinimumSlotLineLength - 1 }) // reads across the line's end too
    {
        s.writePos = writePos;
        for (std::size_t i = 0; i < std::size (delays); ++i)
            EXPECT_EQ (s.readTap (s.bufferLeft, taps[i]), s.readDelay (s.bufferLeft, delays[i]))
                << "delay " << delays[i] << " write position " << writePos;
    }
}

// Holds three chunk helpers to their single-frame counterparts: reads at a fixed tap, reads at
// moving taps, and writes. Advancing and writing happen on copies, so the contents of line stay
// the same for all combinations of position and length.
TEST (FxSlot, ChunkReadsAndWritesMatchFrameByFrameAcrossTheLineEnd)
{
    SlotDSPState line;
    line.allocate (kMinimumSlotLineLength);
    TestNoise noise;
    for (std::size_t i = 0; i < line.bufferLeft.size(); ++i)
        line.bufferLeft[i] = line.bufferRight[i] = noise.next();
    SlotChunkLane writes{};
    for (float& x : writes)
        x = noise.next();
    writes[3] = 1.0e-30f; // flushed like write flushes it
    writes[9] = kNaN;
    writes[17] = -kInf;

    const float delays[] = { 1.0f, 2.25f, 63.5f, 64.0f, 700.3f, static_cast<float> (kMinimumSlotLineLength - 4) };
    const int size = kMinimumSlotLineLength;
    // The positions put the line's end behind, at or inside a chunk. From size - 30, a chunk of 37
    // frames uses 30 cells up to the end and 7 from the start.
    for (const std::int32_t writePos : { 0, 100, size - 65, size - 64, size - 30, size - 1 })
        for (const std::size_t frames : { std::size_t{ 1 }, std::size_t{ 37 }, std::size_t{ kSlotChunkFrames } })
        {
            SCOPED_TRACE ("write position " + std::to_string (writePos) + " frames " + std::to_string (frames));
            line.writePos = writePos;
            for (const float delay : delays)
            {
                const FixedTap tap = line.fixedTap (delay);
                SlotChunkLane chunk{};
                readFixedTapChunk (line, line.bufferLeft, tap, frames, chunk);
                // readFixedTapChunk leaves the write position where it was, unlike readChunkTaps
                // below, which moves it on by the frames read.
                ASSERT_EQ (line.writePos, writePos);
                SlotDSPState frameByFrame = line;
                // Only advance is called here, not write, so a delay shorter than the chunk reads
                // what the line already held, in both versions.
                for (std::size_t i = 0; i < frames; ++i, frameByFrame.advance())
                    ASSERT_EQ (chunk[i], frameByFrame.readTap (frameByFrame.bufferLeft, tap))
                        << "delay " << delay << " frame " << i;
            }

            // Taps that move every frame, read as the write position advances.
            SlotChunkLane moving{};
            // Entry 7 is 2.25 + 2.59 = 4.84. Entry 5 starts from the longest delay, size - 4, and
            // adds 1.85, so clamping is covered as well.
            for (std::size_t i = 0; i < frames; ++i)
                moving[i] = delays[i % std::size (delays)] + 0.37f * static_cast<float> (i);
            ChunkTaps taps;
            tapsForChunk (line, moving, frames, taps);
            SlotDSPState reader = line, tapByTap = line;
            SlotChunkLane readL{}, readR{};
            readChunkTaps (reader, moving, moving, frames, readL, readR);
            for (std::size_t i = 0; i < frames; ++i, tapByTap.advance())
            {
                ASSERT_EQ (readL[i], tapByTap.readTap (tapByTap.bufferLeft, taps[i])) << "frame " << i;
                ASSERT_EQ (readR[i], tapByTap.readTap (tapByTap.bufferRight, taps[i])) << "frame " << i;
            }
            EXPECT_EQ (reader.writePos, tapByTap.writePos);

            SlotDSPState chunked = line, frameByFrame = line;
            // writeChunk moves the write position itself, while write needs an advance after it.
            writeChunk (chunked, writes, writes, frames);
            for (std::size_t i = 0; i < frames; ++i, frameByFrame.advance())
                frameByFrame.write (writes[i], writes[i]);
            EXPECT_EQ (chunked.writePos, frameByFrame.writePos);
            // A NaN is unequal to itself, so for the chunks long enough to reach writes[9] this
            // also proves that no NaN was stored.
            EXPECT_TRUE (chunked.bufferLeft == frameByFrame.bufferLeft && chunked.bufferRight == frameByFrame.bufferRight);
        }
}

// At low rates delays are shorter than a run, down to a single frame, so a run
// cannot read all of its frames ahead of its writes as single frames do.
TEST (FxSlot, DelaysShorterThanARunPlayTheFramesOneByOne)
{
    struct Case
    {
        int type;
        float p1, rate;
    };
    const Case cases[] = {
        { 5, 0.0f, 1000.0f }, // Bounce Delay's taps 40 to 114 frames back
        { 5, 0.1f, 1000.0f },
        { 6, 0.0f, 1000.0f }, // Comb Resonator's combs 14 and 10 frames long
        { 6, 1.0f, 100.0f },  // both one frame long
    };
    for (const Case c : cases)
    {
        SCOPED_TRACE ("type " + std::to_string (c.type) + " p1 " + std::to_string (c.p1) + " rate " + std::to_string (c.rate));
        const FxSlotParams p = slotParams (c.type, c.p1, 0.0f, 1.0f, 1.0f);
        SlotRun frames (p), runs (p);
        TestNoise noise;
        std::vector<float> left (4096), right (4096);
        for (std::size_t i = 0; i < left.size(); ++i)
        {
            left[i] = noise.next();
            right[i] = noise.next();
        }
        std::vector<float> runLeft = left, runRight = right;
        // process is called directly because SlotRun::frame fixes the rate at kRate.
        for (std::size_t i = 0; i < left.size(); ++i)
            frames.slot->process (left[i], right[i], p, 120.0, frames.globals, c.rate);
        // There is no shorter last run, so the buffer length of 4096 has to stay a multiple of
        // kSlotChunkFrames, or the run would go past the end.
        for (std::size_t done = 0; done < runLeft.size(); done += kSlotChunkFrames)
            runs.slot->processBlock (runLeft.data() + done, runRight.data() + done, kSlotChunkFrames, p, 120.0, runs.globals,
                                     c.rate, 1.0f);
        for (std::size_t i = 0; i < left.size(); ++i)
            ASSERT_TRUE (runLeft[i] == left[i] && runRight[i] == right[i]) << "frame " << i;
    }
}

TEST (FxSlot, ReadDelayKeepsFractionsPreciseInLongLines)
{
    // 1.6 s at 768 kHz: a float position would be off by 1/32 sample here.
    SlotDSPState s;
    // 1.6 * 768000 = 1228800, plus the same 16 as in kLineLength.
    s.allocate (1228816);
    // Neighbouring cells differ by 1, so an error in the fraction shows in full. The read lies at
    // 1000000 - 300000.1 = 699999.9, between cell 699999 holding 1 and cell 700000 holding 0,
    // which gives 0.1.
    for (std::size_t i = 0; i < s.bufferLeft.size(); ++i)
        s.bufferLeft[i] = i % 2 == 0 ? 0.0f : 1.0f;
    s.writePos = 1000000;
    EXPECT_NEAR (s.readDelay (s.bufferLeft, 300000.1), 0.1f, 1.0e-5f);
}

TEST (FxSlot, CombResonatorTunesBothCombsToTheQuantizedNote)
{
    // p1 0 at key root C with key lock: MIDI 36, 65.41 Hz, 733.9 samples; right comb a fifth up.
    SlotRun run (slotParams (6, 0.0f, 0.0f, 0.0f, 1.0f));
    run.globals.keyRoot = 0;
    run.globals.keyLock = true;
    // -1 means no echo so far, and the loop stops as soon as both sides have one.
    int firstLeft = -1, firstRight = -1;
    for (int i = 0; i < 2000 && (firstLeft < 0 || firstRight < 0); ++i)
    {
        float l = i == 0 ? 1.0f : 0.0f, r = l;
        run.frame (l, r);
        if (firstLeft < 0 && std::fabs (l) > 0.1f)
            firstLeft = i;
        if (firstRight < 0 && std::fabs (r) > 0.1f)
            firstRight = i;
    }
    // 48000 / 65.41 is about 733.9, nearest to frame 734. A fifth up divides that by 2^(7/12),
    // about 1.498, which gives 489.8, nearest to 490.
    EXPECT_EQ (firstLeft, 734);
    EXPECT_EQ (firstRight, 490);
}

TEST (FxSlot, ClickCrushQuantizesToItsBitDepth)
{
    struct Case
    {
        float bits;
        float expected;
    };
    // bits is a parameter from 0 to 1, not a bit count. At 0 there are 2048 steps per unit, and
    // 0.3 * 2048 = 614.4 rounds to 614. At 1 there are 2^2.5, about 5.66, and 0.3 * 5.66 = 1.7
    // rounds to 2.
    for (const Case c : { Case{ 0.0f, 614.0f / 2048.0f }, Case{ 1.0f, 2.0f / std::exp2 (2.5f) } })
    {
        SlotRun run (slotParams (3, 0.0f, c.bits, 0.0f, 1.0f));
        float l = 0.3f, r = -0.3f;
        run.frame (l, r);
        EXPECT_FLOAT_EQ (l, c.expected);
        EXPECT_FLOAT_EQ (r, -c.expected);
    }
}

TEST (FxSlot, ClickCrushCounterNeverRunsAway)
{
    SlotRun run (slotParams (3, 1.0f, 0.5f, 0.5f, 1.0f));
    run.slot->crushCounter = INT_MAX; // as after days of counting up
    for (int i = 0; i < 200000; ++i)
    {
        float l = 0.1f, r = 0.1f;
        run.frame (l, r);
        // Checked from the first frame on, so INT_MAX has to be replaced at once. Counting one
        // further from there would overflow an int, which is undefined.
        ASSERT_GE (run.slot->crushCounter, 1);
        ASSERT_LE (run.slot->crushCounter, 43);
    }
}

TEST (FxSlot, PulseGateDepthFollowsTheMix)
{
    SlotRun untouched (slotParams (4, 1.0f, 1.0f, 0.0f, 0.0f));
    SlotRun hard (slotParams (4, 1.0f, 1.0f, 0.0f, 1.0f));
    float quietest = 1.0f;
    for (int i = 0; i < 48000; ++i)
    {
        float l = 0.5f, r = 0.5f;
        untouched.frame (l, r);
        ASSERT_EQ (l, 0.5f);
        // frame works in place, so the second slot needs its input set again.
        l = r = 0.5f;
        hard.frame (l, r);
        quietest = std::fmin (quietest, std::fabs (l));
    }
    // One nearly silent frame within the second is enough, since the gate only has to close fully
    // at some point.
    EXPECT_LT (quietest, 1.0e-4f);
}

TEST (FxSlot, ResetClearsStatesButKeepsTheGenerator)
{
    SlotRun run (slotParams (2, 1.0f, 0.5f, 0.5f, 1.0f));
    TestNoise noise;
    for (int i = 0; i < 48000; ++i)
    {
        float l = noise.next(), r = noise.next();
        run.frame (l, r);
    }
    // The noise before this gives reset something to clear. The generator's state is read first
    // because reset must leave it alone, so that random draws go on instead of repeating.
    const auto rng = run.slot->rng;
    run.slot->reset();
    EXPECT_EQ (run.slot->rng, rng);
    EXPECT_EQ (run.slot->writePos, 0);
    EXPECT_FALSE (run.slot->stutterActive);
    // Not every field goes back to zero: this one returns to 0.5.
    EXPECT_EQ (run.slot->grainPhase2, 0.5f);
    for (float v : run.slot->bufferLeft)
        ASSERT_EQ (v, 0.0f);
}

TEST (TransientSnap, SilenceStaysSilentWhateverTheClipperOffset)
{
    // A constant step on silence would reach the slots after it (a chopper turns
    // it into endless clicks).
    SlotRun run (slotParams (13, 0.62f, 0.8f, 1.0f, 1.0f));
    for (int i = 0; i < 4800; ++i)
    {
        float left = 0.0f, right = 0.0f;
        run.frame (left, right);
        ASSERT_EQ (left, 0.0f) << i;
        ASSERT_EQ (right, 0.0f) << i;
    }
}

TEST (FxSlot, RecursionsJustAboveTheGuardEndInExactSilence)
{
    // States just above the guard and silent lines: the guard ends them within
    // a chunk, unguarded they would linger as ever smaller values. A run of
    // chunks plays as the frames one by one do.
    struct Case
    {
        FxSlotParams params;
        // Lambdas without captures convert to these plain function pointers, so a row can carry
        // its own code for planting the tiny states and reading them back.
        void (*set) (SlotDSPState&);
        std::vector<float> (*states) (const SlotDSPState&);
    };
    const Case cases[] = {
        { slotParams (static_cast<int> (FxType::NoirSpace), 0.5f, 1.0f, 0.0f, 1.0f),
          [] (SlotDSPState& s) {
              // Both signs are planted, since a decay from below has to end in the same zero as
              // one from above.
              s.roomDamp = { 1.0e-19f, -1.0e-19f, 3.0e-20f, -2.0e-19f };
          },
          [] (const SlotDSPState& s) { return std::vector<float> (s.roomDamp.begin(), s.roomDamp.end()); } },
        { slotParams (static_cast<int> (FxType::WornTape), 0.5f, 1.0f, 0.0f, 1.0f),
          [] (SlotDSPState& s)
          {
              s.toneLeft = 1.5e-20f;
              s.toneRight = -1.5e-20f;
          },
          [] (const SlotDSPState& s) {
              return std::vector<float>{ s.toneLeft, s.toneRight };
          } },
        { slotParams (static_cast<int> (FxType::CombResonator), 0.5f, 0.5f, 1.0f, 1.0f),
          [] (SlotDSPState& s)
          {
              s.toneLeft = -1.5e-20f;
              s.toneRight = 1.5e-20f;
          },
          [] (const SlotDSPState& s) {
              return std::vector<float>{ s.toneLeft, s.toneRight };
          } },
        { slotParams (static_cast<int> (FxType::StepFilter), 0.5f, 0.0f, 0.0f, 1.0f),
          [] (SlotDSPState& s)
          {
              s.filterLeft = { 1.2e-20f, -1.1e-20f };
              s.filterRight = { -1.3e-20f, 1.2e-20f };
          },
          [] (const SlotDSPState& s) {
              return std::vector<float>{ s.filterLeft[0], s.filterLeft[1], s.filterRight[0], s.filterRight[1] };
          } },
    };
    for (const Case& c : cases)
    {
        const FxSlotParams& p = c.params;
        SCOPED_TRACE (kFxTypeNames[p.type]);
        SlotRun run (p), frameByFrame (p);
        c.set (*run.slot);
        c.set (*frameByFrame.slot);
        constexpr int frames = 2 * kSlotChunkFrames;
        // The vectors start at 0, so they are the silent input as well as the place for the
        // output.
        std::vector<float> left (frames), right (frames);
        run.slot->processBlock (left.data(), right.data(), frames, p, 120.0, run.globals, kRate, 1.0f);
        for (int i = 0; i < frames; ++i)
        {
            float l = 0.0f, r = 0.0f;
            frameByFrame.frame (l, r);
            ASSERT_TRUE (l == left[(size_t)i] && r == right[(size_t)i]) << "frame " << i;
        }
        // The bits are compared because -0.0f == 0.0f is true: a state that ended at negative zero
        // has its sign bit set and fails here.
        for (float state : c.states (*run.slot))
            EXPECT_EQ (std::bit_cast<std::uint32_t> (state), 0u);
        EXPECT_EQ (left.back(), 0.0f);
        EXPECT_EQ (right.back(), 0.0f);
        // Silent output alone would hide a run that moved the phases by a different amount than
        // the single frames did.
        EXPECT_EQ (run.slot->phase, frameByFrame.slot->phase);
        EXPECT_EQ (run.slot->phase2, frameByFrame.slot->phase2);
    }
}
