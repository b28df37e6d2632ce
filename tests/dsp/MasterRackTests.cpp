/*
 * These tests run the master effects rack and its separate stages on known signals and compare the
 * results with worked values or with a second rack. Control flows in two steps:
 * advanceLfosAndComputeMod moves the LFO and orbiter phases by a number of frames and returns the
 * modulation, which processFrame or processBlock can then take along with the parameters. The rack
 * carries phases, delay lines, meters and random state from call to call, so twin racks must
 * receive the same sequence of calls before their outputs can be compared exactly.
 */
#include "FxTestSignals.h"
#include "dsp/effects/DcBlocker.h"
#include "dsp/effects/MasterFxRack.h"
#include "dsp/effects/OutputStage.h"
#include "dsp/effects/SculptFilter.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace Tindrel;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// About 1.00585, so a peak slightly above 1.0 is still a legal output.
constexpr float kClipCeiling = 172.0f / 171.0f; // the soft clipper at its +-4 clamp

// A prepared rack at 48 kHz and 120 bpm (two beats a second), with every slot
// off, no punch and no sculpt, so a test switches on only what it looks at.
struct RackFixture
{
    std::unique_ptr<MasterFxRack> rack = std::make_unique<MasterFxRack>();
    MasterFxParams fx;
    GlobalParams globals;

    RackFixture()
    {
        rack->prepare (48000.0);
        for (auto& slot : fx.slots)
            slot.enabled = false;
        fx.punch = 0.0f;
        // framesFor relies on this tempo, the speed and the 48 kHz above: half a second per beat
        // is 24000 frames. A test that changes one of them can no longer use it to reach a given
        // phase.
        globals.bpm = 120.0f;
        globals.speed = 1;
    }

    // Frames for which a rate-2 (one cycle per beat) LFO or orbiter advances by cycles.
    static int framesFor (double cycles) { return static_cast<int> (cycles * 24000.0); }

    // The right inputs are the negated left ones, so the channels carry different signals. No
    // modulation is handed over; tests that need it call processFrame themselves.
    void frame (float send, float dry, float& left, float& right)
    {
        rack->processFrame (send, -send, dry, -dry, left, right, fx, globals, nullptr);
    }
};

// Enabled, with rate index 2, the one-cycle-per-beat rate that framesFor assumes.
MasterLfoParams lfo (LfoShape shape, MasterLfoTarget target, float depth)
{
    return { true, static_cast<int> (shape), 2, static_cast<int> (target), depth };
}

// Feeds both racks the same noise and expects bit-identical output frames.
void expectIdenticalOutput (RackFixture& a, RackFixture& b, int frames)
{
    // One generator feeds both racks, so each pair of frames sees the same samples. An ASSERT
    // failing in here ends only this helper, and the calling test goes on.
    TestNoise noise;
    for (int i = 0; i < frames; ++i)
    {
        const float send = noise.next(), dry = noise.next();
        float al = 0, ar = 0, bl = 0, br = 0;
        a.frame (send, dry, al, ar);
        b.frame (send, dry, bl, br);
        ASSERT_EQ (al, bl) << "frame " << i;
        ASSERT_EQ (ar, br) << "frame " << i;
    }
}

// The expected first random value: one generator step from the start state, read as a signed
// integer and divided by 2^31, which puts it between -1 and 1. The constant has to match the state
// a new rack starts from.
float firstSignedDraw()
{
    return static_cast<float> (static_cast<std::int32_t> (nextRandomState (0x73e2a91du)) * (1.0 / 2147483648.0));
}

} // namespace

TEST (MasterRackModulation, LfoShapesAtKnownPhases)
{
    struct Case
    {
        LfoShape shape;
        double phase;
        float expected;
    };
    const Case cases[] = {
        { LfoShape::Sine, 0.125, 0.70710678f }, { LfoShape::Sine, 0.25, 1.0f },     { LfoShape::Sine, 0.75, -1.0f },
        { LfoShape::Triangle, 0.125, 0.5f },    { LfoShape::Triangle, 0.5, 0.0f },  { LfoShape::Triangle, 0.875, -0.5f },
        { LfoShape::SawDown, 0.25, 0.5f },      { LfoShape::SawDown, 0.75, -0.5f },
    };
    for (const auto& c : cases)
    {
        RackFixture f;
        f.fx.lfos[0] = lfo (c.shape, MasterLfoTarget::SculptCutoff, 0.0f);
        // A single advance from phase 0 lands on the wanted phase, for example 0.125 * 24000 =
        // 3000 frames. Depth is 0, yet the full wave value is expected, because lfoValue reports
        // the shape before depth is applied.
        const auto m = f.rack->advanceLfosAndComputeMod (f.fx, f.globals, RackFixture::framesFor (c.phase));
        EXPECT_NEAR (m.lfoValue[0], c.expected, 1.0e-6f) << "shape " << static_cast<int> (c.shape) << " at " << c.phase;
        EXPECT_EQ (m.lfoValue[1], 0.0f); // disabled
    }
}

TEST (MasterRackModulation, RandomShapesDrawAfterResetAndOnEveryWrap)
{
    RackFixture f;
    f.fx.lfos[0] = lfo (LfoShape::StepSampleHold, MasterLfoTarget::Tightness, 1.0f);
    // Each 2400 frames are a tenth of a cycle. The phase goes to 0.1 and 0.2 with the value held,
    // then a whole cycle takes it past the wrap, where a new value must be drawn.
    const float held = f.rack->advanceLfosAndComputeMod (f.fx, f.globals, 2400).lfoValue[0];
    EXPECT_FLOAT_EQ (held, firstSignedDraw());
    EXPECT_EQ (f.rack->advanceLfosAndComputeMod (f.fx, f.globals, 2400).lfoValue[0], held);
    EXPECT_NE (f.rack->advanceLfosAndComputeMod (f.fx, f.globals, RackFixture::framesFor (1.0)).lfoValue[0], held);

    // Smooth Drift draws its target in the first block too and glides towards it.
    RackFixture drift;
    drift.fx.lfos[0] = lfo (LfoShape::SmoothDrift, MasterLfoTarget::Tightness, 1.0f);
    // The glide starts from 0, so after one block it has covered 0.35 of the way to the first
    // draw.
    const float first = drift.rack->advanceLfosAndComputeMod (drift.fx, drift.globals, 2400).lfoValue[0];
    EXPECT_FLOAT_EQ (first, firstSignedDraw() * 0.35f); // 3.8 * 0.1 cycles is above the 0.35 glide limit
}

// The scale starts at 1. One LFO at -1 gives 1 - 0.55 = 0.45; two give -0.10, which is raised to
// 0.15; two at +1 give 2.10, which is lowered to 1.45.
TEST (MasterRackModulation, FxMixScaleStacksBothLfosWithinItsClamps)
{
    struct Case
    {
        double phase;
        bool both;
        float expected;
    };
    // Sine at 0.75 is -1 and at 0.25 is +1; each LFO at depth 1 moves the scale by 0.55.
    for (const Case c : { Case{ 0.75, false, 0.45f }, Case{ 0.75, true, 0.15f }, Case{ 0.25, true, 1.45f } })
    {
        RackFixture f;
        f.fx.lfos[0] = lfo (LfoShape::Sine, MasterLfoTarget::FxBusMix, 1.0f);
        f.fx.lfos[1] = lfo (LfoShape::Sine, MasterLfoTarget::FxBusMix, 1.0f);
        f.fx.lfos[1].enabled = c.both;
        EXPECT_NEAR (f.rack->advanceLfosAndComputeMod (f.fx, f.globals, RackFixture::framesFor (c.phase)).fxMixScale, c.expected,
                     1.0e-6f);
    }
}

TEST (MasterRackModulation, OrbiterRadiusHasAFloor)
{
    // Half an orbit: cos(pi) = -1 and sin(1.5 pi) = -1 from signal 0.2, warp 0.22 at radius 0.12.
    for (float radius : { 0.0f, 0.12f, -4.0f, kNaN })
    {
        // Radius 0.12 is the floor itself. Zero, a negative radius and NaN must all land on the
        // same two values, so NaN has to be caught by the clamp and not passed on into signal and
        // warp.
        RackFixture f;
        f.fx.orbitOn = true;
        f.fx.orbitRate = 2;
        f.fx.orbitRadius = radius;
        const auto m = f.rack->advanceLfosAndComputeMod (f.fx, f.globals, RackFixture::framesFor (0.5));
        EXPECT_NEAR (m.signal, 0.132656f, 1.0e-6f) << radius;
        EXPECT_NEAR (m.alien, 0.156448f, 1.0e-6f) << radius;
    }
}

TEST (MasterRackModulation, OrbiterRadiusHasACeiling)
{
    // A quarter beat in, both macros still move with the radius.
    const auto signalAndWarpAt = [] (float radius)
    {
        RackFixture f;
        f.fx.orbitOn = true;
        f.fx.orbitRate = 2;
        f.fx.orbitRadius = radius;
        const auto m = f.rack->advanceLfosAndComputeMod (f.fx, f.globals, RackFixture::framesFor (0.25));
        // Returned as one array so that a comparison covers both macros at once.
        return std::array{ m.signal, m.alien };
    };
    const auto atCeiling = signalAndWarpAt (0.85f);
    // Just under the ceiling the result must still differ. Without this check the equalities below
    // would also hold if the radius had no effect at this phase.
    EXPECT_NE (signalAndWarpAt (0.84f), atCeiling);
    for (float radius : { 0.86f, 3.0f, kInf })
        EXPECT_EQ (signalAndWarpAt (radius), atCeiling) << radius;
}

TEST (MasterRackModulation, OutOfRangeIndicesStayInsideTheirTables)
{
    // -1 and 8 lie just outside the eight rates, while INT_MIN and INT_MAX would expose any
    // arithmetic done on the index before it is checked. The second LFO pairs a valid shape and
    // target with the bad rate.
    for (int index : { -1, 8, INT_MIN, INT_MAX })
    {
        RackFixture f;
        f.globals.speed = index;
        f.fx.orbitOn = true;
        f.fx.orbitRate = index;
        f.fx.lfos[0] = { true, index, index, index, 1.0f };
        f.fx.lfos[1] = { true, 1, index, 5, 1.0f };
        // 200 blocks of 4096 frames are about 34 beats at 120 bpm, so the limits are checked over
        // a long run and not only near phase 0.
        for (int block = 0; block < 200; ++block)
        {
            const auto m = f.rack->advanceLfosAndComputeMod (f.fx, f.globals, 4096);
            // Written as comparisons that must be true, so a NaN fails here as well.
            ASSERT_TRUE (m.signal >= 0.0f && m.signal <= 1.0f && m.alien >= 0.0f && m.alien <= 1.0f);
            ASSERT_TRUE (m.fxMixScale >= 0.15f && m.fxMixScale <= 1.45f);
            ASSERT_TRUE (std::fabs (m.lfoValue[0]) <= 1.0f && std::fabs (m.lfoValue[1]) <= 1.0f);
        }
        float l = 0.0f, r = 0.0f;
        f.frame (0.5f, 0.5f, l, r);
        EXPECT_TRUE (std::isfinite (l) && std::isfinite (r));
    }
}

TEST (MasterRackChain, DcBlockerStepResponseDecaysByItsPole)
{
    DcBlocker dc;
    float expected = 1.0f;
    for (int n = 0; n < 400; ++n)
    {
        // A constant input of 1 passes in full on the first frame and then shrinks by the pole
        // each frame, down to about 0.25 after 400. The expected value is multiplied after the
        // check, so frame 0 is compared with 1.
        const FloatLanes out = dc.process (stereoFrame (1.0f, 0.0f));
        EXPECT_NEAR (out[0], expected, 1.0e-5f) << n;
        EXPECT_EQ (out[1], 0.0f) << n; // channels are independent
        expected *= 0.9965f;
    }
}

TEST (MasterRackChain, SculptCutoffMapsBothEnds)
{
    // The control is held to 0.01 to 0.99 before the mapping 52 * 340^x, and NaN takes the lower
    // end. That gives about 55 Hz and 16679 Hz. At 32 kHz the upper value exceeds 0.41 * 32000 =
    // 13120 Hz, so the sample rate sets the limit instead.
    EXPECT_NEAR (sculptCutoffHz (0.0f, 48000.0f), 52.0 * std::pow (340.0, 0.01), 0.01);
    EXPECT_NEAR (sculptCutoffHz (kNaN, 48000.0f), 52.0 * std::pow (340.0, 0.01), 0.01);
    EXPECT_NEAR (sculptCutoffHz (1.0f, 48000.0f), 52.0 * std::pow (340.0, 0.99), 0.5); // below 0.41 * 48 kHz
    EXPECT_FLOAT_EQ (sculptCutoffHz (1.0f, 32000.0f), 0.41f * 32000.0f);
}

TEST (MasterRackChain, DryLevelJoinsTheDryPair)
{
    // Every slot at mix 0 behaves as no slot at all.
    RackFixture plain, mixedOut;
    for (auto& slot : mixedOut.fx.slots)
        slot = { 5, true, 0.7f, 0.7f, 0.7f, 0.0f };
    expectIdenticalOutput (plain, mixedOut, 4800);

    // Dry level 0 without slots drops the send share as well.
    RackFixture silent;
    silent.fx.dryLevel = 0.0f;
    TestNoise noise;
    for (int i = 0; i < 4800; ++i)
    {
        // Preset to 1 so that an output the rack failed to write would not pass as silence.
        float l = 1.0f, r = 1.0f;
        silent.frame (noise.next(), 0.0f, l, r);
        ASSERT_EQ (l, 0.0f);
        ASSERT_EQ (r, 0.0f);
    }
}

TEST (MasterRackChain, UnknownSlotTypesPassLikeEmptySlots)
{
    RackFixture empty, unknown;
    empty.fx.dryLevel = unknown.fx.dryLevel = 0.3f;
    // The values just outside the known types 1 to 13, and two extremes. With mix at 0.8, a slot
    // wrongly counted as active would change the level and break the exact match.
    const int types[] = { 0, 14, -1, INT_MAX };
    for (int i = 0; i < kNumFxSlots; ++i)
        unknown.fx.slots[i] = { types[i], true, 0.5f, 0.5f, 0.5f, 0.8f };
    expectIdenticalOutput (empty, unknown, 4800);
}

TEST (MasterRackChain, OutputStaysWithinTheClipperForAnyInput)
{
    for (bool shaped : { false, true })
    {
        RackFixture f;
        f.fx.sculptOn = shaped;
        f.fx.punch = shaped ? 1.0f : 0.0f;
        f.fx.masterGain = 9.0f;
        f.fx.slots[0] = { 13, true, 1.0f, 1.0f, 1.0f, 1.0f };
        // The send index changes every frame and the dry index every seven, so all 25 pairs of
        // values occur within 35 frames.
        const float inputs[] = { FLT_MAX, -FLT_MAX, 1.0e6f, -3.0f, 2.0f };
        float peak = 0.0f;
        for (int i = 0; i < 48000; ++i)
        {
            float l = 0, r = 0;
            f.frame (inputs[i % 5], inputs[(i / 7) % 5], l, r);
            peak = std::fmax (peak, std::fmax (std::fabs (l), std::fabs (r)));
        }
        EXPECT_LE (peak, kClipCeiling);
        // The lower limit shows that the clipper is really being driven; a rack that went silent
        // would meet the upper limit too.
        EXPECT_GT (peak, shaped ? 0.5f : 1.0f);
        EXPECT_LE (f.rack->getPeakLeft(), kClipCeiling);
    }
    // 1.2 comes out 1.15 times larger. At that factor 2.0 would give 2.30, and it is held at 1.45
    // instead.
    EXPECT_FLOAT_EQ (masterOutputGain (1.2f), 1.38f);
    EXPECT_FLOAT_EQ (masterOutputGain (2.0f), 1.45f);
    EXPECT_EQ (masterOutputGain (kNaN), 0.0f);
}

TEST (MasterRackChain, NonFiniteInputLeavesAsSilenceAndDoesNotStick)
{
    RackFixture poisoned, clean;
    for (auto* f : { &poisoned, &clean })
    {
        f->fx.sculptOn = true;
        f->fx.punch = 0.6f;
        f->fx.slots[0] = { 6, true, 0.5f, 1.0f, 0.0f, 1.0f };
        f->fx.slots[1] = { 12, true, 1.0f, 0.0f, 1.0f, 1.0f };
    }
    for (float bad : { kNaN, kInf, -kInf })
        for (int i = 0; i < 64; ++i)
        {
            float l = 1, r = 1, cl = 1, cr = 1;
            // Called directly so that all four inputs get the same bad value; frame would flip the
            // sign on the right.
            poisoned.rack->processFrame (bad, bad, bad, bad, l, r, poisoned.fx, poisoned.globals, nullptr);
            // The clean rack runs the same 192 frames on zeros, which keeps its delay positions
            // and other running state in step. The exact match afterwards then shows that bad
            // samples were treated as silence and left nothing behind.
            clean.frame (0.0f, 0.0f, cl, cr);
            ASSERT_EQ (l, 0.0f);
            ASSERT_EQ (r, 0.0f);
        }
    expectIdenticalOutput (poisoned, clean, 9600);
}

TEST (MasterRackChain, RestoredMasterValuesOutsideTheirRangesStillSound)
{
    struct Case
    {
        float drive, resonance, cutoff, punch, dry;
    };
    // Each row mixes values below, above and outside the number range. It is not enough for the
    // output to be finite: a clamp that turned NaN into a muting value would fail the energy
    // check.
    const Case cases[] = { { -1.0f, 0.2f, 0.5f, 0.3f, 1.0f },
                           { 7.0f, -2.0f, kNaN, 5.0f, 3.0f },
                           { kNaN, kNaN, -3.0f, kNaN, 1.0f },
                           { kInf, 9.0f, kInf, -kInf, kInf } };
    for (const auto& c : cases)
    {
        RackFixture f;
        f.fx.sculptOn = true;
        f.fx.sculptDrive = c.drive;
        f.fx.sculptReso = c.resonance;
        f.fx.sculptCutoff = c.cutoff;
        f.fx.punch = c.punch;
        f.fx.dryLevel = c.dry;
        f.fx.sculptMorph = 0.5f;
        // Computed after the parameters are set, because the modulation is derived from them.
        const auto m = f.rack->advanceLfosAndComputeMod (f.fx, f.globals, 512);
        TestNoise noise;
        double energy = 0.0;
        for (int i = 0; i < 48000; ++i)
        {
            float l = 0, r = 0;
            f.rack->processFrame (noise.next(), noise.next(), noise.next(), noise.next(), l, r, f.fx, f.globals, &m);
            ASSERT_TRUE (std::isfinite (l) && std::isfinite (r));
            energy += static_cast<double> (l) * l;
        }
        // The RMS level of the left channel over one second.
        EXPECT_GT (std::sqrt (energy / 48000.0), 0.01) << "drive " << c.drive;
    }
}

TEST (MasterRackChain, ResetKeepsTheGeneratorAndLastModulation)
{
    RackFixture f;
    f.fx.lfos[0] = lfo (LfoShape::StepSampleHold, MasterLfoTarget::SculptMorph, 1.0f);
    f.fx.slots[0] = { 5, true, 0.5f, 0.5f, 1.0f, 1.0f };
    // A copy, so the reset below cannot alter what the later values are compared with.
    const auto first = f.rack->advanceLfosAndComputeMod (f.fx, f.globals, 256);
    float l = 0, r = 0;
    // Fills the delay lines with a loud send, so that anything left after the reset would be heard
    // in the next silent frame.
    for (int i = 0; i < 1000; ++i)
        f.frame (1.0f, 0.0f, l, r);
    f.rack->reset();
    EXPECT_EQ (f.rack->getPeakLeft(), 0.0f);
    EXPECT_EQ (f.rack->getLastModulation().morph, first.morph);
    f.frame (0.0f, 0.0f, l, r);
    EXPECT_EQ (l, 0.0f); // the delay lines were cleared
    // A new draw after the reset, not the first draw again.
    EXPECT_NE (f.rack->advanceLfosAndComputeMod (f.fx, f.globals, 256).lfoValue[0], first.lfoValue[0]);
}

TEST (MasterRackRandomizer, SeedsGiveTheirFixedRacks)
{
    struct Expected
    {
        int type;
        bool enabled;
        float p1, p2, p3, mix;
    };
    // These numbers fix the order of the random draws as well as their ranges: one draw added,
    // removed or moved shifts the values that follow it.
    const Expected seed0[] = { { 1, true, 0.499249f, 0.308482f, 0.705648f, 0.417887f },
                               { 7, true, 0.798712f, 0.802003f, 0.216588f, 0.466929f },
                               { 9, true, 0.714435f, 0.610190f, 0.349148f, 0.410715f },
                               { 13, true, 0.828351f, 0.654397f, 0.570042f, 0.433025f } };
    const Expected seed1[] = { { 1, true, 0.699369f, 0.454809f, 0.455647f, 0.453103f },
                               { 4, true, 0.493483f, 0.768683f, 0.533427f, 0.599308f },
                               { 12, true, 0.728318f, 0.638135f, 0.216718f, 0.634955f },
                               { 8, true, 0.819231f, 0.481218f, 0.635709f, 0.253343f } };
    for (std::uint32_t seed : { 0u, 1u })
    {
        MasterFxParams fx;
        // Differs from the default of 0.85, so the check at the end shows that the randomizer
        // leaves the master gain alone.
        fx.masterGain = 0.3f;
        MasterFxRack::randomizeAllSlots (fx, seed);
        const auto& expected = seed == 0 ? seed0 : seed1;
        for (int i = 0; i < kNumFxSlots; ++i)
        {
            const auto& s = fx.slots[i];
            EXPECT_EQ (s.type, expected[i].type) << "seed " << seed << " slot " << i;
            EXPECT_EQ (s.enabled, expected[i].enabled);
            EXPECT_NEAR (s.p1, expected[i].p1, 1.0e-6f);
            EXPECT_NEAR (s.p2, expected[i].p2, 1.0e-6f);
            EXPECT_NEAR (s.p3, expected[i].p3, 1.0e-6f);
            EXPECT_NEAR (s.mix, expected[i].mix, 1.0e-6f);
        }
        EXPECT_EQ (fx.masterGain, 0.3f);
    }
}

TEST (MasterRackRandomizer, PairsNeverRepeatAndStayInTheirPools)
{
    for (std::uint32_t seed = 0; seed < 2000; ++seed)
    {
        MasterFxParams fx;
        // The product wraps at 32 bits and spreads neighbouring seeds over the whole range: 1
        // gives 2654435761 and 2 gives 1013904226. The multiplier is odd, so no two seeds
        // coincide.
        MasterFxRack::randomizeAllSlots (fx, seed * 2654435761u);
        const auto& s = fx.slots;
        ASSERT_NE (s[0].type, s[1].type);
        ASSERT_NE (s[2].type, s[3].type);
        // The first pair draws from types 1 to 4 and 7, the second from 5, 6 and 8 to 13. The
        // pools share no type, so comparing within each pair is enough to rule out repeats across
        // the rack.
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE (s[i].type <= 4 || s[i].type == 7) << s[i].type;
        for (int i = 2; i < 4; ++i)
            ASSERT_TRUE (s[i].type >= 5 && s[i].type != 7 && s[i].type <= 13) << s[i].type;
        ASSERT_TRUE (s[0].type >= 1 && s[1].type >= 1);
    }
}

TEST (MasterRackChain, BlocksGiveTheFramesOutputBitForBit)
{
    // Every effect in turn across the four slots, with sculpt and punch on and
    // controls changing between blocks; odd block lengths cross the rack's runs,
    // and the block's output overwrites its send arrays.
    RackFixture byFrame, byBlock;
    TestNoise noise;
    const int lengths[] = { 1, 64, 65, 200, 512 };
    for (int round = 0; round < 26; ++round)
    {
        for (auto* f : { &byFrame, &byBlock })
        {
            f->fx.sculptOn = round % 3 != 0;
            f->fx.punch = 0.1f * static_cast<float> (round % 7);
            f->fx.dryLevel = 0.25f * static_cast<float> (round % 5);
            // Types go round in 13 steps and the one disabled slot in 4, so over 26 rounds every
            // slot has each type enabled at least once. p grows up to 0.04 * 43 = 1.72, which also
            // drives the parameters out of range.
            for (int s = 0; s < kNumFxSlots; ++s)
            {
                const float p = 0.04f * static_cast<float> (round + 6 * s);
                f->fx.slots[static_cast<std::size_t> (s)] = {
                    1 + (round + 4 * s) % 13, round % 4 != s, p, 1.0f - p, 0.5f * p, 0.8f
                };
            }
        }
        const auto mod = byFrame.rack->advanceLfosAndComputeMod (byFrame.fx, byFrame.globals, 512);
        // The result is dropped because both racks use the same modulation; the call is still
        // needed to move this rack's phases as far as the other's.
        byBlock.rack->advanceLfosAndComputeMod (byBlock.fx, byBlock.globals, 512);

        const int n = lengths[round % 5];
        std::vector<float> sendL (n), sendR (n), dryL (n), dryR (n), expectedL (n), expectedR (n);
        for (int i = 0; i < n; ++i)
        {
            sendL[i] = noise.next();
            sendR[i] = noise.next();
            dryL[i] = noise.next();
            // A single bad sample in one channel, present in all lengths but the first, has to be
            // handled alike inside a block.
            dryR[i] = i == 7 ? kNaN : noise.next();
            // The expected frames must be taken before processBlock runs, since that call
            // overwrites the send arrays.
            byFrame.rack->processFrame (sendL[i], sendR[i], dryL[i], dryR[i], expectedL[i], expectedR[i], byFrame.fx,
                                        byFrame.globals, &mod);
        }
        byBlock.rack->processBlock (sendL.data(), sendR.data(), dryL.data(), dryR.data(), sendL.data(), sendR.data(), n,
                                    byBlock.fx, byBlock.globals, &mod);
        for (int i = 0; i < n; ++i)
        {
            // Comparing bits tells +0 from -0, which a float comparison treats as equal.
            ASSERT_EQ (std::bit_cast<std::uint32_t> (sendL[i]), std::bit_cast<std::uint32_t> (expectedL[i]))
                << "round " << round << " frame " << i;
            ASSERT_EQ (std::bit_cast<std::uint32_t> (sendR[i]), std::bit_cast<std::uint32_t> (expectedR[i]))
                << "round " << round << " frame " << i;
        }
        ASSERT_EQ (byBlock.rack->getPeakLeft(), byFrame.rack->getPeakLeft());
    }
}

TEST (MasterRackChain, MetersDecayToZeroAlikeByBlockAndByFrame)
{
    // After one loud frame the meters fall through the flush threshold; a block
    // must leave them where as many frames leave them, down to the final zero.
    RackFixture byFrame, byBlock;
    const auto mod = byFrame.rack->advanceLfosAndComputeMod (byFrame.fx, byFrame.globals, 512);
    byBlock.rack->advanceLfosAndComputeMod (byBlock.fx, byBlock.globals, 512);
    // The outputs get their own arrays, because the inputs are used again for the next block.
    std::vector<float> send (512, 0.0f), silence (512, 0.0f), outL (512), outR (512);
    send[0] = 1.0f;
    for (int block = 0; block < 80; ++block)
    {
        float l = 0, r = 0;
        for (int i = 0; i < 512; ++i)
            byFrame.rack->processFrame (send[i], send[i], 0.0f, 0.0f, l, r, byFrame.fx, byFrame.globals, &mod);
        byBlock.rack->processBlock (send.data(), send.data(), silence.data(), silence.data(), outL.data(), outR.data(), 512,
                                    byBlock.fx, byBlock.globals, &mod);
        ASSERT_EQ (std::bit_cast<std::uint32_t> (byBlock.rack->getPeakLeft()),
                   std::bit_cast<std::uint32_t> (byFrame.rack->getPeakLeft()))
            << "block " << block;
        // Only the first block holds the loud frame. The remaining 79 are silence, which gives the
        // meters about 0.85 seconds in total to reach exactly zero.
        send[0] = 0.0f;
    }
    EXPECT_EQ (byBlock.rack->getPeakLeft(), 0.0f);
}
