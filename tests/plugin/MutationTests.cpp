/*
 * Predicts what the processor's random operations should produce and checks the locks that hold
 * them back. The formula tests replay the random stream on their own, so they must take their
 * draws in the same order as the operation under test. The lock tests compare a snapshot taken
 * before a call with the state after it. Every test builds a new processor, because an earlier
 * operation would move the generator on and shift each predicted value.
 */
#include "plugin/PluginProcessor.h"
#include "session/FxRackPresets.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Tindrel;

namespace
{
// Uses the type's own equality operator, not a raw memory comparison, so that operator decides
// what counts as a difference and padding plays no part.
bool sameBytes (const auto& a, const auto& b)
{
    return a == b;
}

// The mutation generator as a fresh processor starts it. Every operation
// first advances it once; the operations that draw directly then advance
// it again for each draw (the first draw is the state after that step).
struct MutationDraws
{
    std::uint32_t state = nextRandomState (0x13572468u);
    float next()
    {
        state = nextRandomState (state);
        // Keeps the top 24 bits and divides by 2^24, which a float holds exactly, so the result is
        // at least 0 and below 1. A state of 0x80000000 gives 8388608 / 16777216 = 0.5.
        return (float)(state >> 8) * (1.0f / 16777216.0f);
    }
};
} // namespace

TEST (Mutation, MorphDrawsAUniformTrianglePointAndTheOrbiter)
{
    TindrelAudioProcessor p;
    MutationDraws draws;
    // Declarators are initialised from left to right, so a to e are five successive draws. As
    // arguments of one function call their order would not be fixed.
    const float a = draws.next(), b = draws.next(), c = draws.next(), d = draws.next(), e = draws.next();
    // A point beyond the diagonal is mirrored back, so the two values sum to at most 1: a = 0.7
    // and b = 0.6 become 0.3 and 0.4.
    const bool mirrored = a + b > 1.0f;
    p.randomizeMorph();
    const auto g = p.getGlobalParams();
    const auto m = p.getMasterFxParams();
    EXPECT_FLOAT_EQ (g.globalSignal, mirrored ? 1.0f - a : a);
    EXPECT_FLOAT_EQ (g.globalAlien, mirrored ? 1.0f - b : b);
    EXPECT_EQ (m.orbitOn, c < 0.72f);
    // The cast cuts off the fraction, giving rates 3 to 7; d = 0.5 gives 3 + 2 = 5.
    EXPECT_EQ (m.orbitRate, 3 + (int)(5.0f * d));
    EXPECT_FLOAT_EQ (m.orbitRadius, 0.28f + 0.48f * e);
    // The host sees the new morph point.
    auto* signal = p.getParameterTree().getParameter ("globalSignal");
    // getValue is normalised to 0 to 1, so it is turned back into the parameter's own range first.
    // The tolerance allows for rounding on that round trip.
    EXPECT_NEAR (signal->convertFrom0to1 (signal->getValue()), g.globalSignal, 1e-5f);
}

TEST (Mutation, SculptFilterLfoAndSlotFollowTheirFormulas)
{
    {
        TindrelAudioProcessor p;
        MutationDraws draws;
        auto locks = p.getLockState();
        locks.fK[1] = true; // a locked knob takes no draw
        p.setLockState (locks);
        const float reso = p.getMasterFxParams().sculptReso;
        const float cutoff = 0.25f + 0.68f * draws.next();
        // With resonance locked, the second and third draws already belong to the morph. If the
        // lock still used up a draw, morph and drive would both come out wrong.
        const float a = draws.next(), b = draws.next();
        const float drive = 0.05f + 0.35f * draws.next();
        p.randomizeSculptFilter();
        const auto m = p.getMasterFxParams();
        EXPECT_TRUE (m.sculptOn);
        EXPECT_FLOAT_EQ (m.sculptCutoff, cutoff);
        EXPECT_FLOAT_EQ (m.sculptReso, reso);
        // One draw picks the band and the next the place in it: 0 to 0.28, or 0.3 to 0.92. With a
        // = 0.6 and b = 0.5 the morph is 0.61.
        EXPECT_FLOAT_EQ (m.sculptMorph, a < 0.55f ? 0.28f * b : 0.3f + 0.62f * b);
        EXPECT_FLOAT_EQ (m.sculptDrive, drive);
    }
    {
        TindrelAudioProcessor p;
        MutationDraws draws;
        const float u1 = draws.next(), u2 = draws.next(), u3 = draws.next(), u4 = draws.next(), u5 = draws.next();
        p.randomizeLfo (1);
        const auto lfo = p.getMasterFxParams().lfos[1];
        EXPECT_TRUE (lfo.enabled);
        EXPECT_EQ (lfo.shape, (int)(5.0f * u1) % 5);
        EXPECT_EQ (lfo.rate, 2 + (int)(5.0f * u2));
        EXPECT_EQ (lfo.target, (int)(6.0f * u3) % 6);
        // Sign and size come from separate draws, so the depth stays at least 0.22 away from zero
        // on either side. With u4 = 0.7 and u5 = 0.5 it is -0.48.
        EXPECT_FLOAT_EQ (lfo.depth, (u4 < 0.5f ? 1.0f : -1.0f) * (0.22f + 0.52f * u5));
    }
    {
        TindrelAudioProcessor p;
        MutationDraws draws;
        auto locks = p.getLockState();
        // The first index is the slot and the second the knob; knob 3 is the mix, which must keep
        // its value while the type and p1 to p3 are rolled.
        locks.fxK[2][3] = true;
        p.setLockState (locks);
        const float mixBefore = p.getMasterFxParams().slots[2].mix;
        const float u1 = draws.next(), u2 = draws.next(), u3 = draws.next(), u4 = draws.next();
        p.randomizeFxSlot (2);
        const auto slot = p.getMasterFxParams().slots[2];
        // Types run from 1 to 13, so a roll does not pick type 0; u1 = 0.5 gives 1 + 6 = 7.
        EXPECT_EQ (slot.type, 1 + std::min ((int)(13.0f * u1), 12));
        EXPECT_TRUE (slot.enabled);
        EXPECT_FLOAT_EQ (slot.p1, 0.22f + 0.65f * u2);
        EXPECT_FLOAT_EQ (slot.p2, 0.22f + 0.62f * u3);
        EXPECT_FLOAT_EQ (slot.p3, 0.18f + 0.62f * u4);
        EXPECT_FLOAT_EQ (slot.mix, mixBefore);
    }
}

TEST (Mutation, InvalidArgumentsLeaveNoUndoStep)
{
    // One check at the end covers all the calls, since a single undo step from any of them would
    // make canUndo true. Besides indices out of range, copying a bank onto itself must also count
    // as nothing to do.
    TindrelAudioProcessor p;
    p.randomizeFxSlot (4);
    p.randomizeFxSlot (-1);
    p.randomizeLfo (2);
    p.copyPatternBank (1, 1);
    p.copyPatternBank (0, 4);
    p.createVariationInBank (-1, 0, 0.5f);
    p.mutateSingleVoice (10);
    p.mutateSingleLane (4, 0, true);
    EXPECT_FALSE (p.canUndo());
}

TEST (Mutation, EachLockBlocksItsOperationsAndNoOthers)
{
    struct Case
    {
        const char* name;
        void (*lock) (LockState&);
        void (*operation) (TindrelAudioProcessor&);
        bool blocked;
    };
    // Loading a rack preset, copying a bank and making a variation pass the same locks that stop
    // the rolls on their section. The two lfo1 rows check that an indexed lock does not reach its
    // neighbour.
    const Case cases[] = {
        { "fxRack blocks a slot", [] (LockState& l) { l.fxRack = true; },
          [] (TindrelAudioProcessor& p) { p.randomizeFxSlot (0); }, true },
        { "fxRack blocks the rack", [] (LockState& l) { l.fxRack = true; }, [] (TindrelAudioProcessor& p) { p.randomizeAllFx(); },
          true },
        { "fxRack lets a rack preset through", [] (LockState& l) { l.fxRack = true; },
          [] (TindrelAudioProcessor& p) { p.loadFxRackPreset (7); }, false },
        { "fxSlot blocks its slot", [] (LockState& l) { l.fxSlot[1] = true; },
          [] (TindrelAudioProcessor& p) { p.randomizeFxSlot (1); }, true },
        { "seq blocks the groove", [] (LockState& l) { l.seq = true; }, [] (TindrelAudioProcessor& p) { p.mutateGroove (true); },
          true },
        { "seq blocks a lane", [] (LockState& l) { l.seq = true; },
          [] (TindrelAudioProcessor& p) { p.mutateSingleLane (0, 1, true); }, true },
        { "seq lets a copy through", [] (LockState& l) { l.seq = true; },
          [] (TindrelAudioProcessor& p) { p.copyPatternBank (0, 3); }, false },
        { "seq lets a variation through", [] (LockState& l) { l.seq = true; },
          [] (TindrelAudioProcessor& p) { p.createVariationInBank (0, 2, 0.9f); }, false },
        { "morph blocks the morph", [] (LockState& l) { l.morph = true; }, [] (TindrelAudioProcessor& p) { p.randomizeMorph(); },
          true },
        { "filter blocks the filter", [] (LockState& l) { l.filter = true; },
          [] (TindrelAudioProcessor& p) { p.randomizeSculptFilter(); }, true },
        { "lfo1 blocks LFO 1", [] (LockState& l) { l.lfo[1] = true; }, [] (TindrelAudioProcessor& p) { p.randomizeLfo (1); },
          true },
        { "lfo1 lets LFO 0 through", [] (LockState& l) { l.lfo[1] = true; },
          [] (TindrelAudioProcessor& p) { p.randomizeLfo (0); }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TindrelAudioProcessor p;
        auto locks = p.getLockState();
        c.lock (locks);
        p.setLockState (locks);
        // Taken after the lock is set, so the lock itself does not show up as a difference.
        juce::MemoryBlock before;
        p.getStateInformation (before);
        c.operation (p);
        juce::MemoryBlock after;
        p.getStateInformation (after);
        EXPECT_EQ (before == after, c.blocked);
        // An undo step is expected whether or not the lock blocked the change, unlike after the
        // invalid arguments above.
        EXPECT_TRUE (p.canUndo());
    }
}

TEST (Mutation, MorphWithBothKnobsLockedStillRerollsTheOrbiter)
{
    TindrelAudioProcessor p;
    auto locks = p.getLockState();
    locks.gK[0] = locks.gK[1] = true;
    p.setLockState (locks);
    const auto before = p.getGlobalParams();
    MutationDraws draws;
    // Skips the two point draws, the on/off draw and the rate draw. The locked morph knobs still
    // use up their draws here, unlike a locked filter knob, so the radius remains the fifth.
    for (int i = 0; i < 4; ++i)
        draws.next();
    const float radius = 0.28f + 0.48f * draws.next();
    p.randomizeMorph();
    EXPECT_FLOAT_EQ (p.getGlobalParams().globalSignal, before.globalSignal);
    EXPECT_FLOAT_EQ (p.getGlobalParams().globalAlien, before.globalAlien);
    EXPECT_FLOAT_EQ (p.getMasterFxParams().orbitRadius, radius);
}

TEST (Mutation, LockedVoicesStayUntouchedWhateverTheVoiceCount)
{
    TindrelAudioProcessor p;
    auto g = p.getGlobalParams();
    // With four active voices, locked voice 1 lies inside the active range and locked voice 7
    // outside it.
    g.activeVoiceCount = 4;
    p.setGlobalParams (g);
    for (const int v : { 1, 7 })
    {
        auto voice = p.getVoiceParams (v);
        voice.locked = true;
        p.setVoiceParams (v, voice);
    }
    auto locks = p.getLockState();
    locks.vK[2][2] = true;
    p.setLockState (locks);
    const auto voice1 = p.getVoiceParams (1), voice2 = p.getVoiceParams (2), voice7 = p.getVoiceParams (7);

    p.mutateAll();
    EXPECT_TRUE (sameBytes (p.getVoiceParams (1), voice1));
    EXPECT_TRUE (sameBytes (p.getVoiceParams (7), voice7));
    EXPECT_FLOAT_EQ (p.getVoiceParams (2).pitch, voice2.pitch);

    // Read after mutateAll, so the checks below concern only the two calls aimed directly at the
    // locked voice.
    const auto lane1 = p.getVoiceLane (0, 1);
    p.mutateSingleVoice (1);
    p.mutateSingleLane (0, 1, true);
    EXPECT_TRUE (sameBytes (p.getVoiceParams (1), voice1));
    EXPECT_TRUE (sameBytes (p.getVoiceLane (0, 1), lane1));
}

// Variations start as copies of bank A; a locked voice must not get its bank-A
// lane in banks B to D, wherever it sits.
TEST (Mutation, MutateAllLeavesEveryLaneOfALockedVoice)
{
    TindrelAudioProcessor p;
    auto g = p.getGlobalParams();
    g.activeVoiceCount = 4;
    p.setGlobalParams (g);
    // Cells no generator writes, so these lanes differ from the voices' bank-A lanes.
    StepCell marked;
    marked.level = static_cast<std::uint8_t> (StepLevel::Accent);
    marked.probability = 0.37f;
    // Voice 1 is marked in bank B and voice 7 in bank C. Had their bank-A lanes been copied over,
    // the marks would be gone.
    p.setStepCell (1, 1, 5, marked);
    p.setStepCell (2, 7, 5, marked);
    for (const int v : { 1, 7 })
    {
        auto voice = p.getVoiceParams (v);
        voice.locked = true;
        p.setVoiceParams (v, voice);
    }
    VoiceLane before[kNumBanks][2];
    for (int b = 0; b < kNumBanks; ++b)
    {
        before[b][0] = p.getVoiceLane (b, 1);
        before[b][1] = p.getVoiceLane (b, 7);
    }

    p.mutateAll();
    for (int b = 0; b < kNumBanks; ++b)
    {
        EXPECT_EQ (p.getVoiceLane (b, 1), before[b][0]) << "bank " << b;
        EXPECT_EQ (p.getVoiceLane (b, 7), before[b][1]) << "bank " << b;
    }
}

TEST (Mutation, MutateAllMakesBanksBToDVariationsOfTheNewBankA)
{
    // The same generator calls on copies give the same banks.
    TindrelAudioProcessor p;
    auto g = p.getGlobalParams();
    // Bank C is the one being edited, yet the variations must still start from bank A.
    g.editPattern = 2;
    p.setGlobalParams (g);
    // Copied before mutateAll, because generateVariation works on a bank that already has
    // contents, and the expected banks must start from the same ones.
    PatternBank expectedB = p.getPatternBank (1), expectedC = p.getPatternBank (2), expectedD = p.getPatternBank (3);
    p.mutateAll();
    // The generator state after the operation's first step; the three seeds are fixed offsets from
    // it.
    const std::uint32_t s = nextRandomState (0x13572468u);
    VoiceArray voices;
    // Read after mutateAll, since the variations are made with the new voices.
    for (int v = 0; v < kNumVoices; ++v)
        voices[(size_t)v] = p.getVoiceParams (v);
    const int count = p.getActiveVoiceCount();
    const auto a = p.getPatternBank (0);
    const PatternBank b = p.getPatternBank (1), c = p.getPatternBank (2), d = p.getPatternBank (3);
    GrooveEngine::generateVariation (a, expectedB, voices, count, 0.28f, s + 111u);
    GrooveEngine::generateVariation (a, expectedC, voices, count, 0.44f, s + 222u);
    // Bank D is built from the finished bank C, not from bank A, so C has to be generated first.
    GrooveEngine::generateVariation (expectedC, expectedD, voices, count, 0.52f, s + 333u);
    EXPECT_TRUE (sameBytes (b, expectedB));
    EXPECT_TRUE (sameBytes (c, expectedC));
    EXPECT_TRUE (sameBytes (d, expectedD));
}

TEST (Mutation, RackPresetIndicesAreClamped)
{
    TindrelAudioProcessor p;
    const auto& presets = getFxRackPresets();
    // An index below the range loads the first preset and one above it the last; comparing one
    // slot each time shows which was loaded.
    p.loadFxRackPreset (-5);
    EXPECT_TRUE (sameBytes (p.getMasterFxParams().slots[0], presets.front().slots[0]));
    p.loadFxRackPreset (99);
    EXPECT_TRUE (sameBytes (p.getMasterFxParams().slots[3], presets.back().slots[3]));
}
