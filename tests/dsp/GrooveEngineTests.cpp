/*
 * Runs a step sequencer engine block by block and checks at which absolute sample, and with what
 * velocity and pitch offset, its hits come out. A rig owns the engine, the global settings and the
 * pattern banks; tests edit these, call run and compare the hits a callback has collected. Most
 * expected times rest on one grid: at 48 kHz and 120 BPM a beat lasts 24000 samples, a step 6000
 * and a bar of 16 steps 96000. The rig's sample counter carries on between calls to run, so a
 * setting changed between two calls takes effect mid-stream.
 */
#include "dsp/groove/GrooveEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

using namespace Tindrel;

namespace
{
// Cell levels. The tests below expect velocities from 0.72 to just under 0.84 for a normal hit and
// from 0.94 to 1 for an accent, and density thins ghosts before accents.
constexpr std::uint8_t kGhost = 1, kNormal = 2, kAccent = 3;

struct Hit
{
    std::int64_t at; // absolute sample position
    int voice;
    float velocity;
    float pitchOffset;
};

// Drives a prepared engine block by block, either on its own clock or with a
// host position that follows the same tempo, and records absolute hit times.
class GrooveRig
{
public:
    // The baseline from which the tests depart: one voice, no swing, no thinning and the chain
    // locked to bank 0, so a filled lane hits exactly every 6000 samples. The engine is prepared
    // here, before the first block.
    GrooveRig()
    {
        engine->prepare (48000.0);
        globals.bpm = 120.0f;
        globals.speed = 1;
        globals.density = 1.0f;
        globals.gravity = 0.0f;
        globals.activeVoiceCount = 1;
        globals.chainMode = static_cast<int> (PatternChainMode::Lock);
        globals.editPattern = 0;
    }

    // The defaults describe a plain cell: a single hit that is certain to play, right on the grid.
    // microOffset is a fraction of a step, so -0.1f at 120 BPM means 600 samples early. The three
    // indices go straight into the arrays without a check and must be in range.
    void setCell (int bank, int lane, int step, std::uint8_t level, std::uint8_t ratchet = 1, float probability = 1.0f,
                  float microOffset = 0.0f)
    {
        banks[(size_t)bank].lanes[(size_t)lane].steps[(size_t)step] = { level, ratchet, probability, microOffset };
    }

    void fillLane (int bank, int lane, std::uint8_t level)
    {
        for (int step = 0; step < kNumSteps; ++step)
            setCell (bank, lane, step, level);
    }

    // Runs totalSamples in blocks; with hostBeatsPerSample > 0 the host gives positions.
    void run (std::int64_t totalSamples, int blockSize, double hostBeatsPerSample = 0.0, bool hostPlaying = true)
    {
        // The engine reports offsets within the current block. Adding elapsed, which still holds
        // the block's first sample while processBlock runs, turns them into absolute times: offset
        // 224 in the block starting at 11776 becomes 12000. The two checks apply to every hit that
        // any test produces through run.
        const auto emit = [this] (const StepTriggerEvent& e)
        {
            EXPECT_GE (e.sampleOffset, 0);
            EXPECT_LT (e.sampleOffset, currentBlockSize);
            hits.push_back ({ elapsed + e.sampleOffset, e.voice, e.velocity, e.pitchOffset });
        };
        const GrooveEngine::EmitFunction emitFunction (emit);
        for (std::int64_t done = 0; done < totalSamples; done += blockSize)
        {
            // The last block is cut to what remains, so a run ends exactly at totalSamples: 901
            // samples with a block size of 4096 make one block of 901. It is a member because the
            // callback compares offsets with it.
            currentBlockSize = (int)std::min<std::int64_t> (blockSize, totalSamples - done);
            const bool hostPosition = hostBeatsPerSample > 0.0;
            // The position passed is that of the block's first sample, in beats. This is why
            // elapsed may grow only after the call; growing it earlier would move both the host
            // position and the recorded hits one block late.
            engine->processBlock (currentBlockSize, globals, banks, hostPosition,
                                  hostPosition ? (double)(elapsed + hostOffset) * hostBeatsPerSample : 0.0, hostPlaying,
                                  emitFunction);
            elapsed += currentBlockSize;
        }
    }

    // Keeps the order in which the hits were emitted and does not sort, so comparing the result
    // with a list also checks the order of emission.
    std::vector<std::int64_t> timesOf (int voice) const
    {
        std::vector<std::int64_t> times;
        for (const auto& hit : hits)
            if (hit.voice == voice)
                times.push_back (hit.at);
        return times;
    }

    // Held by pointer so that moving a rig, as when a helper returns one by value, leaves the
    // engine at the same address.
    std::unique_ptr<GrooveEngine> engine = std::make_unique<GrooveEngine>();
    GlobalParams globals;
    std::array<PatternBank, kNumBanks> banks{};
    std::vector<Hit> hits;
    std::int64_t elapsed = 0;
    std::int64_t hostOffset = 0; // host position minus elapsed samples, to simulate relocation
    int currentBlockSize = 0;
};

// Beats per second divided by samples per second, which is 1/24000 beat per sample. A block of 512
// samples thus moves the host by about 0.0213 beats.
constexpr double kHostBeatsPerSampleAt120 = 120.0 / 60.0 / 48000.0;
} // namespace

// --- Clock ------------------------------------------------------------------

struct ClockCase
{
    int blockSize;
    bool hostPosition;
};

class GrooveClock : public ::testing::TestWithParam<ClockCase>
{
};

// Sixteen steps fill 96000 samples, and step 16 would fall on sample 96000, just outside the run.
// A 17th hit or a shift of one sample therefore fails the test.
TEST_P (GrooveClock, StepsLandEvery6000SamplesAt120Bpm)
{
    GrooveRig rig;
    rig.fillLane (0, 0, kNormal);
    rig.run (96000, GetParam().blockSize, GetParam().hostPosition ? kHostBeatsPerSampleAt120 : 0.0);

    const auto times = rig.timesOf (0);
    ASSERT_EQ (times.size(), 16u);
    for (size_t k = 0; k < times.size(); ++k)
        EXPECT_EQ (times[k], 6000 * (std::int64_t)k);
}

// With 6000 every step falls on the first sample of a block; with 37 the steps fall at changing
// offsets. The host cases repeat this with positions computed in floating point, where rounding
// must neither move a hit nor play it twice.
INSTANTIATE_TEST_SUITE_P (BlockSizes, GrooveClock,
                          ::testing::Values (ClockCase{ 6000, false }, ClockCase{ 1000, false }, ClockCase{ 512, false },
                                             ClockCase{ 37, false }, ClockCase{ 6000, true }, ClockCase{ 512, true },
                                             ClockCase{ 37, true }));

// At gravity 0.5 the odd steps move late by 0.14, 0.17 and 0.2 of a step on lanes 0, 1 and 2: 840,
// 1020 and 1200 samples. Step 3 on lane 0 is therefore due at 18000 + 840 = 18840. On lane 2, step
// 2 leans by 0.045 of a step, 270 samples, giving 12270.
TEST (GrooveEngine, GravitySwingsOddStepsByLaneAndMicroOffsetsShiftHits)
{
    GrooveRig rig;
    rig.globals.gravity = 0.5f;
    rig.globals.activeVoiceCount = 3;
    for (int lane = 0; lane < 3; ++lane)
        for (int step = 0; step < 4; ++step)
            rig.setCell (0, lane, step, kNormal);
    rig.setCell (0, 0, 2, kNormal, 1, 1.0f, -0.1f); // early by a tenth of a step
    rig.setCell (0, 1, 0, kNormal, 1, 1.0f, -0.2f); // early on the first step: held at sample 0
    rig.setCell (0, 1, 2, kNormal, 1, 1.0f, 0.9f);  // late beyond the limit: held at 0.45f steps (2699.99 samples)
    // With blocks of 4096, step 2 at 12000 lies 3808 samples into its block, so lane 0's early hit
    // at 11400 still fits in the same block and is not held back.
    rig.run (24000, 4096);

    EXPECT_EQ (rig.timesOf (0), (std::vector<std::int64_t>{ 0, 6840, 11400, 18840 }));
    EXPECT_EQ (rig.timesOf (1), (std::vector<std::int64_t>{ 0, 7020, 14699, 19020 }));
    // Lanes from 2 on also lean on the third sixteenth of each beat.
    EXPECT_EQ (rig.timesOf (2), (std::vector<std::int64_t>{ 0, 7200, 12270, 19200 }));
}

// The expected length is 48000 * 60 / tempo / 4, with the tempo taken after the speed factor and
// the limits. Speed 0 halves 120 BPM to 60, giving 12000 samples; speed 2 makes it 180, giving
// 4000; speed 3 doubles it to 240, giving 3000.
struct TempoCase
{
    float bpm;
    int speed;
    std::int64_t samplesPerStep;
};

class GrooveTempo : public ::testing::TestWithParam<TempoCase>
{
};

TEST_P (GrooveTempo, ClockRunsBetween10And800Bpm)
{
    GrooveRig rig;
    rig.globals.bpm = GetParam().bpm;
    rig.globals.speed = GetParam().speed;
    rig.setCell (0, 0, 0, kNormal);
    rig.setCell (0, 0, 1, kNormal);
    // The extra sample lets the second step, due exactly at samplesPerStep, fall inside the run,
    // while the third step stays out of reach.
    rig.run (GetParam().samplesPerStep + 1, 4096);

    EXPECT_EQ (rig.timesOf (0), (std::vector<std::int64_t>{ 0, GetParam().samplesPerStep }));
}

INSTANTIATE_TEST_SUITE_P (Tempi, GrooveTempo,
                          ::testing::Values (TempoCase{ 120.0f, 0, 12000 }, TempoCase{ 120.0f, 2, 4000 },
                                             TempoCase{ 120.0f, 3, 3000 },
                                             TempoCase{ 120.0f, 9, 6000 },  // unknown speed counts as 1x
                                             TempoCase{ 5.0f, 1, 72000 },   // below the floor: 10 BPM
                                             TempoCase{ 400.0f, 3, 900 },   // 800 BPM cap
                                             TempoCase{ 1.0e9f, 1, 900 },   // absurd tempo: cap
                                             TempoCase{ -50.0f, 1, 72000 }, // negative tempo: floor
                                             TempoCase{ std::numeric_limits<float>::quiet_NaN(), 1, 72000 },
                                             TempoCase{ std::numeric_limits<float>::infinity(), 1, 900 }));

// Sample 12000 is 23 * 512 + 224, so the hit due at 11400 belongs to a block that has already been
// rendered. It can come no earlier than 11776, the start of the block in which its step is
// handled.
TEST (GrooveEngine, EarlyHitIsHeldAtTheStartOfItsStepsBlock)
{
    GrooveRig rig;
    rig.setCell (0, 0, 2, kNormal, 1, 1.0f, -0.1f); // step 2 at 12000 falls 224 samples into a block
    rig.run (24000, 512);
    EXPECT_EQ (rig.timesOf (0), (std::vector<std::int64_t>{ 23 * 512 }));
}

TEST (GrooveEngine, PrepareKeepsTheSampleRateAtOrAbove22050)
{
    for (const double rate : { 8000.0, 0.0, -1.0, std::numeric_limits<double>::quiet_NaN() })
    {
        GrooveRig rig;
        rig.engine->prepare (rate);
        rig.fillLane (0, 0, kNormal);
        // The steps fall at 0, 2756.25 and 5512.5, and the expected times drop the fraction. The
        // next step, at 8268.75, lies beyond the run.
        rig.run (6000, 1000);
        // 22050 Hz at 120 BPM: 2756.25 samples per step.
        EXPECT_EQ (rig.timesOf (0), (std::vector<std::int64_t>{ 0, 2756, 5512 })) << rate;
    }
}

TEST (GrooveEngine, HostLoopBackToBeatZeroPlaysTheStepsAgain)
{
    GrooveRig rig;
    rig.setCell (0, 0, 0, kAccent);
    rig.setCell (0, 0, 8, kNormal);
    rig.run (96000, 512, kHostBeatsPerSampleAt120); // one bar: steps 0 and 8
    // The rig's own clock keeps counting while the host position restarts: elapsed + hostOffset is
    // 0 for the first block of the second run. The replayed steps are thus recorded at 96000 and
    // 96000 + 48000.
    rig.hostOffset = -rig.elapsed;                  // the host jumps back to beat 0
    rig.run (96000, 512, kHostBeatsPerSampleAt120);

    EXPECT_EQ (rig.timesOf (0), (std::vector<std::int64_t>{ 0, 48000, 96000, 144000 }));
}

// The internal flag is set to the opposite of the host's in both halves. Steps 0 and 6000 sound
// although the engine's own transport is stopped, and nothing sounds later although it is running.
TEST (GrooveEngine, HostPlayingFlagRulesWhileTheHostGivesAPosition)
{
    GrooveRig rig;
    rig.fillLane (0, 0, kNormal);
    rig.engine->setInternalPlaying (false);
    rig.run (12000, 512, kHostBeatsPerSampleAt120, true);
    EXPECT_EQ (rig.hits.size(), 2u);

    rig.engine->setInternalPlaying (true);
    rig.run (12000, 512, kHostBeatsPerSampleAt120, false);
    EXPECT_EQ (rig.hits.size(), 2u);
}

TEST (GrooveEngine, StoppingFreezesQueuedHitsAndResetRewindsAndDropsThem)
{
    GrooveRig rig;
    rig.fillLane (0, 0, kNormal);
    rig.setCell (0, 0, 0, kNormal, 4); // repeats at 1500, 3000, 4500
    rig.run (1000, 1000);
    ASSERT_EQ (rig.hits.size(), 1u);

    rig.engine->setInternalPlaying (false);
    // No time passes for the queue during these 50000 samples. The repeat due at 1500 keeps the
    // 500 samples it still had to wait, and the clock does not reach a new step.
    rig.run (50000, 1000);
    EXPECT_EQ (rig.hits.size(), 1u);

    rig.engine->setInternalPlaying (true);
    rig.run (1000, 1000); // the queue resumes where it stopped: 1500 - 1000
    ASSERT_EQ (rig.hits.size(), 2u);
    EXPECT_EQ (rig.hits[1].at, 51000 + 500);

    // The repeats once due at 3000 and 4500 are still queued here. If they survived the reset,
    // they would sound 1000 and 2500 samples after the restart and break the list below.
    rig.engine->resetTransport();
    rig.hits.clear();
    const std::int64_t restart = rig.elapsed;
    rig.run (7000, 1000);
    EXPECT_EQ (rig.timesOf (0),
               (std::vector<std::int64_t>{ restart, restart + 1500, restart + 3000, restart + 4500, restart + 6000 }));
}

// --- Shaping: density, probability, ratchets ---------------------------------

TEST (GrooveEngine, DensityThinsByLevelAndKeepsTheFirstDownbeat)
{
    struct Case
    {
        float density;
        std::uint8_t level;
        int expectedHitsOfTenLanes;
    };
    // Accents survive down to density 0.3, ghosts vanish at 0.5; lane 0's step 0 always plays.
    const Case cases[] = { { 0.96f, kGhost, 160 }, { 0.5f, kAccent, 160 }, { 0.5f, kGhost, 1 }, { 0.0f, kAccent, 1 } };
    for (const auto& c : cases)
    {
        GrooveRig rig;
        rig.globals.density = c.density;
        rig.globals.activeVoiceCount = kNumVoices;
        for (int lane = 0; lane < kNumVoices; ++lane)
            rig.fillLane (0, lane, c.level);
        rig.run (96000, 512);
        EXPECT_EQ ((int)rig.hits.size(), c.expectedHitsOfTenLanes) << c.density << " level " << (int)c.level;
    }

    // Normal steps at 0.5 play where the fixed hash of lane and position is low enough,
    // the same in every bar.
    GrooveRig rig;
    rig.globals.density = 0.5f;
    rig.globals.activeVoiceCount = kNumVoices;
    for (int lane = 0; lane < kNumVoices; ++lane)
        rig.fillLane (0, lane, kNormal);
    rig.run (2 * 96000, 512);
    const size_t total = rig.hits.size();
    EXPECT_GT (total, 2u * 16u);
    EXPECT_LT (total, 2u * 160u);
    // Two bars with the same selection must give an even total. A choice drawn afresh in each bar
    // could give an odd one.
    EXPECT_EQ (total % 2, 0u);
}

TEST (GrooveEngine, ProbabilityAtLeast0999AlwaysFiresAndDrawsNothing)
{
    GrooveRig certain, sure;
    for (auto* rig : { &certain, &sure })
    {
        // Lane 1 serves as a probe. It shares the random sequence with lane 0, so a probability
        // draw taken for 0.999 but not for 1 would change the velocities that follow and show up
        // in the comparison.
        rig->globals.activeVoiceCount = 2;
        rig->fillLane (0, 1, kNormal);
    }
    for (int step = 0; step < kNumSteps; ++step)
    {
        certain.setCell (0, 0, step, kNormal, 1, 1.0f);
        sure.setCell (0, 0, step, kNormal, 1, 0.999f);
    }
    certain.run (96000, 512);
    sure.run (96000, 512);

    ASSERT_EQ (certain.hits.size(), 32u);
    ASSERT_EQ (sure.hits.size(), 32u);
    for (size_t k = 0; k < certain.hits.size(); ++k)
        EXPECT_EQ (certain.hits[k].velocity, sure.hits[k].velocity);
}

TEST (GrooveEngine, LowProbabilityFiresSometimesAndShiftsLaterVelocities)
{
    GrooveRig rig;
    rig.fillLane (0, 0, kNormal);
    for (int step = 0; step < kNumSteps; ++step)
        rig.setCell (0, 0, step, kNormal, 1, 0.25f);
    // Twenty bars offer 320 chances, so about 80 hits are expected at probability 0.25. The bounds
    // of 40 and 120 leave wide room for chance.
    rig.run (20 * 96000, 4096);
    EXPECT_GT (rig.hits.size(), 40u);
    EXPECT_LT (rig.hits.size(), 120u);
    for (const auto& hit : rig.hits)
    {
        EXPECT_GE (hit.velocity, 0.72f);
        EXPECT_LT (hit.velocity, 0.84f);
    }
}

// Which draws a dropped hit takes decides every later velocity: a hit thinned by
// density takes none, a hit lost to its probability takes only the probability draw.
TEST (GrooveEngine, DroppedHitsTakeOnlyTheDrawsBeforeTheirDrop)
{
    // Lane 2 is the probe and keeps the same cells throughout, while lane 1 varies. Lanes are
    // handled in rising order within a step, so each draw lane 1 takes shifts the random values
    // lane 2 receives afterwards.
    const auto probeVelocities = [] (float density, std::uint8_t laneOneLevel, float laneOneProbability)
    {
        GrooveRig rig;
        rig.globals.density = density;
        rig.globals.activeVoiceCount = 3;
        for (int step = 0; step < kNumSteps; ++step)
        {
            rig.setCell (0, 1, step, laneOneLevel, 1, laneOneProbability);
            rig.setCell (0, 2, step, kAccent); // never thinned at density 0.5
        }
        rig.run (2 * 96000, 512);
        std::vector<float> velocities;
        for (const auto& hit : rig.hits)
            if (hit.voice == 2)
                velocities.push_back (hit.velocity);
        return velocities;
    };

    const auto untouched = probeVelocities (0.5f, 0, 1.0f);
    ASSERT_EQ (untouched.size(), 32u);
    EXPECT_EQ (probeVelocities (0.5f, kGhost, 1.0f), untouched) << "ghosts thinned at 0.5 draw nothing";
    EXPECT_NE (probeVelocities (1.0f, kGhost, 1.0f), untouched);
    // A probability of 0 loses every hit after one draw, exactly like one velocity draw.
    EXPECT_EQ (probeVelocities (1.0f, kGhost, 0.0f), probeVelocities (1.0f, kGhost, 1.0f));
}

TEST (GrooveEngine, FourFoldRatchetOnLaneTwoFallsOffInVelocityAndRisesInPitch)
{
    GrooveRig rig;
    rig.globals.activeVoiceCount = 3;
    rig.setCell (0, 2, 0, kAccent, 4);
    rig.setCell (0, 0, 0, kNormal, 2);
    rig.run (6000, 6000);

    const auto lane0 = rig.timesOf (0);
    EXPECT_EQ (lane0, (std::vector<std::int64_t>{ 0, 3000 }));
    std::vector<Hit> lane2;
    for (const auto& hit : rig.hits)
        if (hit.voice == 2)
            lane2.push_back (hit);
        else
            EXPECT_EQ (hit.pitchOffset, 0.0f);

    ASSERT_EQ (lane2.size(), 4u);
    const float v = lane2[0].velocity;
    EXPECT_GE (v, 0.94f);
    EXPECT_LE (v, 1.0f);
    // Each repeat has 0.76 times the velocity of the one before: 0.76 squared is 0.5776 and cubed
    // 0.438976. The first velocity contains a random part, so the later ones are checked relative
    // to it.
    const float falloff[] = { 1.0f, 0.76f, 0.5776f, 0.438976f };
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (lane2[(size_t)k].at, 1500 * k);
        EXPECT_NEAR (lane2[(size_t)k].velocity, v * falloff[k], 1e-6f);
        EXPECT_FLOAT_EQ (lane2[(size_t)k].pitchOffset, 1.5f * (float)k);
    }
}

// This concerns a repeat due exactly one block after the step that queued it. A repeat reaching a
// later block boundary is not delayed: in the reset test above, with blocks of 1000, the one due
// at 3000 plays at 3000.
TEST (GrooveEngine, HitDueAtTheNextBlocksFirstSamplePlaysAtItsSecond)
{
    GrooveRig rig;
    rig.setCell (0, 0, 0, kNormal, 4); // repeat due at 1500 = start of the second block
    rig.run (3000, 1500);
    EXPECT_EQ (rig.timesOf (0), (std::vector<std::int64_t>{ 0, 1501 }));
}

TEST (GrooveEngine, FullQueueDropsFurtherHits)
{
    GrooveRig rig;
    // The delays run from 10 to 49 samples, all inside the single block. Since the last hit played
    // is the last one that fitted, a full queue refuses newcomers instead of overwriting waiting
    // hits.
    for (int k = 0; k < 40; ++k)
        rig.engine->scheduleRatchet (k % kNumVoices, 10 + k, 0.5f, 0.0f);
    rig.run (512, 512);
    ASSERT_EQ (rig.hits.size(), (size_t)GrooveEngine::kMaxPendingHits);
    EXPECT_EQ (rig.hits.back().at, 10 + GrooveEngine::kMaxPendingHits - 1);
}

TEST (GrooveEngine, DamagedSessionValuesGiveValidEvents)
{
    GrooveRig rig;
    rig.globals.activeVoiceCount = 99;
    // An edit pattern of 7 must end up on the last bank, 3, which is why the cells below are
    // written there. If it ended up elsewhere, those cells would never play.
    rig.globals.editPattern = 7;
    rig.globals.chainMode = 42;
    rig.globals.speed = -3;
    rig.globals.gravity = std::numeric_limits<float>::quiet_NaN();
    for (int lane = 0; lane < kNumVoices; ++lane)
        rig.fillLane (3, lane, 9); // a level no table knows
    rig.banks[3].lanes[0].length = 0;
    rig.banks[3].lanes[1].length = 40;
    rig.setCell (3, 2, 0, kAccent, 200, 1.0f, std::numeric_limits<float>::infinity());
    rig.setCell (3, 3, 0, kAccent, 0, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN());
    rig.run (96000, 512);

    EXPECT_EQ (rig.engine->getCurrentBank(), 3);
    EXPECT_EQ (rig.engine->getLanePosition (0), 0);  // length 0 plays as 1
    EXPECT_EQ (rig.engine->getLanePosition (1), 15); // length 40 plays as 16
    EXPECT_EQ (rig.engine->getLanePosition (-1), 0);
    EXPECT_EQ (rig.engine->getLanePosition (10), 0);
    ASSERT_FALSE (rig.hits.empty());
    for (const auto& hit : rig.hits)
    {
        EXPECT_GE (hit.voice, 0);
        EXPECT_LT (hit.voice, kNumVoices);
        EXPECT_TRUE (std::isfinite (hit.velocity));
    }
    // Lane 2's ratchet of 200 plays as 4; lane 3's ratchet 0 plays the hit alone.
    EXPECT_EQ (rig.timesOf (2).size(), 16u + 3u);
    // Sixteen hits also mean that the cell with a NaN probability fires and that its NaN offset
    // does not lose it.
    EXPECT_EQ (rig.timesOf (3).size(), 16u);

    rig.hits.clear();
    // A host position that is not finite, or is far too large to count steps with, must yield no
    // hits at all, even while the host reports that it is playing.
    for (const double ppq : { std::numeric_limits<double>::quiet_NaN(), 1.0e300, -std::numeric_limits<double>::infinity() })
    {
        rig.engine->processBlock (512, rig.globals, rig.banks, true, ppq, true,
                                  [&] (const StepTriggerEvent& e) {
                                      rig.hits.push_back ({ e.sampleOffset, e.voice, 0, 0 });
                                  });
    }
    EXPECT_TRUE (rig.hits.empty());
}

// --- Pattern chain -----------------------------------------------------------

struct ChainCase
{
    PatternChainMode mode;
    std::vector<int> banksByBar;
};

class GrooveChain : public ::testing::TestWithParam<ChainCase>
{
};

// Bank b has only lane b playing, so the emitting voice names the bank.
static GrooveRig makeBankMarkingRig (PatternChainMode mode)
{
    GrooveRig rig;
    rig.globals.chainMode = static_cast<int> (mode);
    rig.globals.activeVoiceCount = kNumBanks;
    for (int bank = 0; bank < kNumBanks; ++bank)
        rig.setCell (bank, bank, 0, kNormal);
    return rig;
}

static std::vector<int> banksPlayedPerBar (const GrooveRig& rig)
{
    std::vector<int> banks;
    for (const auto& hit : rig.hits)
        banks.push_back (hit.voice);
    return banks;
}

TEST_P (GrooveChain, BanksFollowTheChainBarByBar)
{
    auto rig = makeBankMarkingRig (GetParam().mode);
    // Stopping one block before the end of the last bar means that its step 0 has played and the
    // next bar has not begun, so the list has exactly one entry per bar.
    rig.run (96000 * (std::int64_t)GetParam().banksByBar.size() - 4000, 4000);
    EXPECT_EQ (banksPlayedPerBar (rig), GetParam().banksByBar);
}

INSTANTIATE_TEST_SUITE_P (Modes, GrooveChain,
                          ::testing::Values (ChainCase{ PatternChainMode::Forward, { 0, 1, 2, 3, 0, 1 } },
                                             ChainCase{ PatternChainMode::Reverse, { 3, 2, 1, 0, 3, 2 } },
                                             ChainCase{ PatternChainMode::PingPong, { 0, 1, 2, 3, 2, 1, 0, 1 } },
                                             ChainCase{ PatternChainMode::Lock, { 0, 0, 0 } }));

// Steps 0 to 2 play from bank 0 before the edit. Bank 2 then takes over at step 3, past its own
// step 0, so its cell at step 5 is the one that proves the change within the same bar.
TEST (GrooveEngine, LockFollowsTheEditedBankAtTheNextStep)
{
    auto rig = makeBankMarkingRig (PatternChainMode::Lock);
    rig.setCell (2, 2, 5, kNormal);
    rig.run (6000 * 3, 6000);
    rig.globals.editPattern = 2;
    rig.run (6000 * 3, 6000);
    EXPECT_EQ (rig.engine->getCurrentBank(), 2);
    EXPECT_EQ (banksPlayedPerBar (rig), (std::vector<int>{ 0, 2 }));
}

TEST (GrooveEngine, SetCurrentBankIsClampedAndHoldsUntilTheNextBar)
{
    auto rig = makeBankMarkingRig (PatternChainMode::Forward);
    rig.setCell (2, 2, 8, kNormal);
    // Bank 3 gets a cell at the same step so that a leftover from setCurrentBank (9) would be
    // heard as voice 3 in bar 0. Bar 1 then plays bank 1, not 3: the chain goes by the bar, not by
    // the bank set by hand.
    rig.setCell (3, 3, 8, kNormal);
    rig.run (6000, 6000); // bar 0 starts on bank 0
    rig.engine->setCurrentBank (9);
    EXPECT_EQ (rig.engine->getCurrentBank(), 3);
    rig.engine->setCurrentBank (-4);
    EXPECT_EQ (rig.engine->getCurrentBank(), 0);
    rig.engine->setCurrentBank (2);
    rig.run (96000, 6000); // rest of bar 0 on bank 2, then bar 1 is bank 1
    EXPECT_EQ (banksPlayedPerBar (rig), (std::vector<int>{ 0, 2, 1 }));
}

TEST (GrooveEngine, DrunkWalkStepsByOneAndWrapsBelowBankZero)
{
    auto rig = makeBankMarkingRig (PatternChainMode::Drunk);
    rig.run (96000 * 300 - 8192, 8192);
    const auto banks = banksPlayedPerBar (rig);
    ASSERT_EQ (banks.size(), 300u);

    bool wrappedDown = false;
    int previous = 0;
    for (const int bank : banks)
    {
        // The difference is taken modulo four, so a step down reads as 3: from bank 0 to bank 3
        // gives (3 - 0 + 4) % 4 = 3. A result of 2 would be a jump of two banks.
        const int move = (bank - previous + kNumBanks) % kNumBanks;
        EXPECT_TRUE (move == 0 || move == 1 || move == 3) << previous << " -> " << bank;
        wrappedDown |= previous == 0 && bank == 3;
        previous = bank;
    }
    EXPECT_TRUE (wrappedDown);
}

TEST (GrooveEngine, RandomChainPicksEveryBank)
{
    auto rig = makeBankMarkingRig (PatternChainMode::Random);
    rig.run (96000 * 64 - 8192, 8192);
    const auto banks = banksPlayedPerBar (rig);
    for (int bank = 0; bank < kNumBanks; ++bank)
        EXPECT_NE (std::count (banks.begin(), banks.end(), bank), 0) << bank;
}
