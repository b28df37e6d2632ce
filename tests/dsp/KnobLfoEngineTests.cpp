/*
 * Advances a set of per-knob low-frequency oscillators by blocks of samples and checks the
 * modulation value left for each knob. The settings live in a state object that the tests edit,
 * while phases, random values and live values live in the engine; advanceBlock must run before a
 * live value is read or applied to parameters. At 60 BPM and 48 kHz a quarter-note cycle lasts
 * 48000 samples, so block sizes translate directly into phases. A test that needs a fresh phase or
 * random sequence builds a new engine.
 */
#include "dsp/lfo/KnobIndex.h"
#include "dsp/lfo/KnobLfoEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace Tindrel;

namespace
{
constexpr int kRateQuarter = 2;            // "1/4": one cycle per beat
constexpr int kBlockOfThreeTenths = 14400; // 0.3 cycle at 60 BPM, 48 kHz, rate "1/4"
constexpr int kQuarterCycleBlock = 12000;

KnobLfoConfig lfo (LfoShape shape, float depth, bool bipolar, int rate = kRateQuarter)
{
    return { true, static_cast<int> (shape), rate, depth, bipolar };
}

// Mirrors the engine's random value so that tests can predict it. The top 24 bits, which a float
// holds exactly, are scaled to 0..2 and shifted to -1 up to just below 1. The generator is passed
// by reference, so every call consumes one value and the order of calls matters.
float signedDraw (std::uint32_t& generator)
{
    generator = nextRandomState (generator);
    return static_cast<float> (generator >> 8) / 8388608.0f - 1.0f;
}

struct KnobLfoEngineTest : ::testing::Test
{
    std::unique_ptr<KnobLfoEngine> engine = std::make_unique<KnobLfoEngine>();
    KnobLfoState state;

    // The phase moves first and the value is read afterwards, so the first call on a new engine
    // gives the value at the end of the block, not at phase 0.
    float advance (int knob, int numSamples, float bpm = 60.0f, SpeedMultiplier speed = SpeedMultiplier::Normal)
    {
        engine->advanceBlock (state, numSamples, bpm, speed);
        return engine->getLiveValue (knob);
    }
};
} // namespace

TEST_F (KnobLfoEngineTest, PeriodicShapesStepThroughTheirCycle)
{
    struct Case
    {
        LfoShape shape;
        // A bipolar swing at full depth reaches 0.5 to either side. The falling saw is 0.5 * (1 -
        // 2 * phase): 0.25 at phase 0.25, -0.25 at 0.75, and back to 0.5 when the phase wraps to
        // 0.
        float expected[4]; // bipolar depth 1 at phases 0.25, 0.5, 0.75, 0
    };
    const Case cases[] = {
        { LfoShape::Sine, { 0.5f, 0.0f, -0.5f, 0.0f } },
        { LfoShape::Triangle, { 0.5f, 0.0f, -0.5f, 0.0f } },
        { LfoShape::SawDown, { 0.25f, 0.0f, -0.25f, 0.5f } },
    };
    for (const auto& c : cases)
    {
        engine = std::make_unique<KnobLfoEngine>();
        state.slots[7] = lfo (c.shape, 1.0f, true);
        for (const float expected : c.expected)
            EXPECT_NEAR (advance (7, kQuarterCycleBlock), expected, 1e-6f) << static_cast<int> (c.shape);
    }
}

struct OutputRangeCase
{
    LfoShape shape;
    float depth;
    bool bipolar;
    float low;
    float high;
};

class KnobLfoOutputRange : public ::testing::TestWithParam<OutputRangeCase>
{
};

// Bipolar output spans half the depth on both sides of zero, and unipolar output runs from zero to
// 0.85 times the depth, on the side of its sign: depth 0.5 gives 0 to 0.425.
TEST_P (KnobLfoOutputRange, SpansTheRangeOfItsDepthAndPolarity)
{
    const auto c = GetParam();
    auto engine = std::make_unique<KnobLfoEngine>();
    KnobLfoState state;
    state.slots[50] = lfo (c.shape, c.depth, c.bipolar, 0);

    float lowest = 1.0f;
    float highest = -1.0f;
    for (int block = 0; block < 4000; ++block)
    {
        engine->advanceBlock (state, 512, 118.0f, SpeedMultiplier::Normal);
        const float value = engine->getLiveValue (50);
        lowest = std::min (lowest, value);
        highest = std::max (highest, value);
    }
    const float span = c.high - c.low;
    EXPECT_GE (lowest, c.low - 1e-6f);
    EXPECT_LE (highest, c.high + 1e-6f);
    // Values are sampled once per block and may miss the exact peak, so coming within a tenth of
    // the span of each end is enough. The outer limits are strict apart from rounding.
    EXPECT_LT (lowest, c.low + 0.1f * span);
    EXPECT_GT (highest, c.high - 0.1f * span);
}

INSTANTIATE_TEST_SUITE_P (ShapesAndPolarities, KnobLfoOutputRange,
                          ::testing::Values (OutputRangeCase{ LfoShape::Sine, 1.0f, true, -0.5f, 0.5f },
                                             OutputRangeCase{ LfoShape::Sine, 1.0f, false, 0.0f, 0.85f },
                                             OutputRangeCase{ LfoShape::Sine, -1.0f, false, -0.85f, 0.0f },
                                             OutputRangeCase{ LfoShape::Triangle, -1.0f, true, -0.5f, 0.5f },
                                             OutputRangeCase{ LfoShape::SawDown, 0.5f, false, 0.0f, 0.425f },
                                             OutputRangeCase{ LfoShape::StepSampleHold, 1.0f, true, -0.5f, 0.5f },
                                             OutputRangeCase{ LfoShape::StepSampleHold, -1.0f, false, -0.85f, 0.0f },
                                             OutputRangeCase{ LfoShape::SmoothDrift, 1.0f, false, 0.0f, 0.85f }));

TEST_F (KnobLfoEngineTest, StepSampleHoldDrawsOncePerCycleFromOneSharedGenerator)
{
    // Phases run 0.3, 0.6, 0.9, 0.2, 0.5, 0.8, 0.1: new cycles in blocks 0, 3 and 6.
    state.slots[3] = lfo (LfoShape::StepSampleHold, 1.0f, true);
    // This disabled knob sits between the two active ones. If it took a draw, knob 10 would
    // receive the wrong value of the sequence.
    state.slots[4] = { false, static_cast<int> (LfoShape::StepSampleHold), kRateQuarter, 1.0f, true };
    state.slots[10] = lfo (LfoShape::StepSampleHold, 1.0f, true);

    std::uint32_t generator = KnobLfoEngine::kGeneratorSeed;
    float knob3 = 0.0f;
    float knob10 = 0.0f;
    for (int block = 0; block < 7; ++block)
    {
        if (block % 3 == 0)
        {
            // The engine visits knobs in rising order, so knob 3 must draw before knob 10 here
            // too. In the blocks between, both keep their last value.
            knob3 = 0.5f * signedDraw (generator);
            knob10 = 0.5f * signedDraw (generator);
        }
        engine->advanceBlock (state, kBlockOfThreeTenths, 60.0f, SpeedMultiplier::Normal);
        EXPECT_FLOAT_EQ (engine->getLiveValue (3), knob3) << "block " << block;
        EXPECT_FLOAT_EQ (engine->getLiveValue (10), knob10) << "block " << block;
        EXPECT_EQ (engine->getLiveValue (4), 0.0f);
    }
}

TEST_F (KnobLfoEngineTest, ResetMakesTheRandomShapesDrawAgainAtTheNextBlock)
{
    state.slots[0] = lfo (LfoShape::StepSampleHold, 1.0f, true);
    std::uint32_t generator = KnobLfoEngine::kGeneratorSeed;
    // Skips the value the engine uses in its first block. Without the reset the second block would
    // reach phase 0.6, start no new cycle and hold that first value.
    signedDraw (generator);
    advance (0, kBlockOfThreeTenths);

    engine->resetRuntime();
    EXPECT_EQ (engine->getLiveValue (0), 0.0f);
    // The generator is not reseeded: the redraw is the second value of the sequence.
    EXPECT_FLOAT_EQ (advance (0, kBlockOfThreeTenths), 0.5f * signedDraw (generator));
}

TEST_F (KnobLfoEngineTest, SmoothDriftEasesTowardsEachDrawnTarget)
{
    // Out-of-range shapes run as Smooth Drift too.
    for (const int shape : { static_cast<int> (LfoShape::SmoothDrift), 9, -1 })
    {
        engine = std::make_unique<KnobLfoEngine>();
        state.slots[90] = { true, shape, kRateQuarter, 1.0f, true };
        std::uint32_t generator = KnobLfoEngine::kGeneratorSeed;
        const float target = signedDraw (generator);
        // An increment of 0.3 cycle asks for 3.8 x 0.3, capped at 0.35 per block.
        const float first = 0.35f * target;
        EXPECT_FLOAT_EQ (advance (90, kBlockOfThreeTenths), 0.5f * first) << shape;
        // The second step covers 35% of the remaining distance: 0.35 + 0.65 * 0.35 = 0.5775 of the
        // target. The phase is then 0.6, so no new target has been drawn yet.
        EXPECT_FLOAT_EQ (advance (90, kBlockOfThreeTenths), 0.5f * (first + (target - first) * 0.35f)) << shape;
    }
}

TEST_F (KnobLfoEngineTest, TempoSetsThePhaseIncrementWithinItsLimits)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float bpm;
        SpeedMultiplier speed;
        int numSamples;
        double beatsPerSecond;
    };
    const Case cases[] = {
        { 118.0f, SpeedMultiplier::Normal, 512, 118.0 / 60.0 },
        { 100.0f, SpeedMultiplier::OneAndHalf, 24000, 150.0 / 60.0 },
        { 15.0f, SpeedMultiplier::Half, 24000, 1.0 / 6.0 }, // 7.5 BPM after the speed factor
        { 5.0f, SpeedMultiplier::Normal, 24000, 1.0 / 6.0 },
        { 500.0f, SpeedMultiplier::Double, 24000, 800.0 / 60.0 },
        { 100.0f, static_cast<SpeedMultiplier> (7), 24000, 100.0 / 60.0 },
        { nan, SpeedMultiplier::Normal, 24000, 1.0 / 6.0 },
        { inf, SpeedMultiplier::Normal, 24000, 800.0 / 60.0 },
        { -inf, SpeedMultiplier::Normal, 24000, 1.0 / 6.0 },
        { 118.0f, SpeedMultiplier::Normal, 0, 118.0 / 60.0 }, // an empty block counts as one sample
    };
    for (const auto& c : cases)
    {
        engine = std::make_unique<KnobLfoEngine>();
        state.slots[12] = lfo (LfoShape::SawDown, 1.0f, true);
        const double increment = c.beatsPerSecond * std::max (c.numSamples, 1) / 48000.0;
        const double phase = increment - std::floor (increment);
        const float expected = 0.5f * (1.0f - 2.0f * static_cast<float> (phase));
        EXPECT_NEAR (advance (12, c.numSamples, c.bpm, c.speed), expected, 1e-6f) << c.bpm << " BPM, " << c.numSamples;
        // A second block at a normal tempo shows that a NaN or infinite tempo has not stayed
        // behind in the stored phase.
        EXPECT_TRUE (std::isfinite (advance (12, 512)));
    }
}

TEST_F (KnobLfoEngineTest, SampleRatesOfEightKilohertzOrLessFallBackTo48k)
{
    state.slots[1] = lfo (LfoShape::SawDown, 1.0f, true);
    for (const double rate : { 8000.0, 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN() })
    {
        engine = std::make_unique<KnobLfoEngine>();
        engine->setSampleRate (rate);
        // A quarter cycle, and so 0.25, comes out only at 48 kHz. A rate of exactly 8000 is
        // already rejected; if it were used, the block would cover one and a half cycles.
        EXPECT_NEAR (advance (1, kQuarterCycleBlock), 0.25f, 1e-6f) << rate;
    }
    engine = std::make_unique<KnobLfoEngine>();
    engine->setSampleRate (96000.0);
    EXPECT_NEAR (advance (1, kQuarterCycleBlock), 0.375f, 1e-6f); // an eighth of a cycle
}

TEST_F (KnobLfoEngineTest, DisabledKnobReadsZeroAndKeepsItsPhase)
{
    state.slots[33] = lfo (LfoShape::SawDown, 1.0f, true);
    advance (33, kQuarterCycleBlock);
    state.slots[33].enabled = false;
    EXPECT_EQ (advance (33, kQuarterCycleBlock), 0.0f);
    state.slots[33].enabled = true;
    // Two of the three blocks count. Had the phase run on while the knob was disabled, the saw
    // would read -0.25 here.
    EXPECT_NEAR (advance (33, kQuarterCycleBlock), 0.0f, 1e-6f); // phase 0.5, not 0.75
}

TEST_F (KnobLfoEngineTest, NonFiniteDepthGivesNoModulation)
{
    state.slots[20] = lfo (LfoShape::Sine, std::numeric_limits<float>::quiet_NaN(), true);
    EXPECT_EQ (advance (20, kQuarterCycleBlock), 0.0f);
}

TEST_F (KnobLfoEngineTest, LiveValueOutsideTheKnobRangeIsZero)
{
    for (int knob = 0; knob < kNumKnobLfos; ++knob)
        state.slots[(size_t)knob] = lfo (LfoShape::Sine, 1.0f, false);
    advance (0, kQuarterCycleBlock);
    EXPECT_GT (engine->getLiveValue (kNumKnobLfos - 1), 0.0f);
    EXPECT_EQ (engine->getLiveValue (-1), 0.0f);
    EXPECT_EQ (engine->getLiveValue (kNumKnobLfos), 0.0f);
}

TEST_F (KnobLfoEngineTest, OnlyActiveVoiceSlotsAreModulatedWhileAllKeepRunning)
{
    struct Case
    {
        int activeVoiceCount;
        int lastModulatedVoice;
    };
    // The count is held between 1 and 10, so 0 and -3 still modulate voice 0, and 99 reaches voice
    // 9.
    for (const Case c : { Case{ 6, 5 }, Case{ 0, 0 }, Case{ -3, 0 }, Case{ 10, 9 }, Case{ 99, 9 } })
    {
        engine = std::make_unique<KnobLfoEngine>();
        state = {};
        for (int voice = 0; voice < kNumVoices; ++voice)
            state.slots[(size_t)voiceKnobIndex (voice, kVoiceKnobTension)] = lfo (LfoShape::Sine, 1.0f, false);
        state.slots[kGravityKnobIndex] = lfo (LfoShape::Sine, 1.0f, false);
        engine->advanceBlock (state, kQuarterCycleBlock, 60.0f, SpeedMultiplier::Normal);

        GlobalParams globals;
        globals.activeVoiceCount = c.activeVoiceCount;
        VoiceArray voices{};
        MasterFxParams masterFx;
        engine->applyToAudioCopies (state, globals, voices, masterFx);

        const float base = VoiceParams{}.tension;
        for (int voice = 0; voice < kNumVoices; ++voice)
        {
            // The oscillator of a voice beyond the count still reaches its sine peak of 0.85; what
            // must stay at the base value is that voice's tension.
            const float live = engine->getLiveValue (voiceKnobIndex (voice, kVoiceKnobTension));
            EXPECT_NEAR (live, 0.85f, 1e-6f);
            const float expected = voice <= c.lastModulatedVoice ? std::min (base + live, 1.0f) : base;
            EXPECT_FLOAT_EQ (voices[(size_t)voice].tension, expected) << "count " << c.activeVoiceCount << " voice " << voice;
        }
        // Gravity belongs to no voice, so it must be modulated for every count in the list.
        EXPECT_FLOAT_EQ (globals.gravity, 1.0f); // 0.28 + 0.85, clamped
    }
}

TEST_F (KnobLfoEngineTest, DisabledSlotsLeaveTheCopiesAlone)
{
    state.slots[kSculptMorphKnobIndex] = lfo (LfoShape::Sine, 1.0f, false);
    engine->advanceBlock (state, kQuarterCycleBlock, 60.0f, SpeedMultiplier::Normal);
    // The slot is switched off after the block, when the engine has already computed a value of
    // 0.85. Applying must therefore look at the slot's current enabled flag and not rely on the
    // computed value alone.
    state.slots[kSculptMorphKnobIndex].enabled = false;

    GlobalParams globals;
    VoiceArray voices{};
    MasterFxParams masterFx;
    engine->applyToAudioCopies (state, globals, voices, masterFx);
    EXPECT_EQ (masterFx.sculptMorph, MasterFxParams{}.sculptMorph);
}
