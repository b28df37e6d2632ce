/*
 * Makes edits on a fresh processor, walks its undo and redo history and checks what comes back.
 * Most checks compare SessionCopy snapshots taken through the public getters before and after an
 * edit. Lock state and the modified flag lie outside the snapshot, so tests that care about them
 * query the processor directly.
 */
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Tindrel;

namespace
{
// Compares with the type's own operator==, not raw memory, so padding cannot cause a mismatch.
bool sameBytes (const auto& a, const auto& b)
{
    return a == b;
}

struct SessionCopy
{
    GlobalParams globals;
    VoiceArray voices;
    BankArray banks;
    MasterFxParams master;
    KnobLfoState knobLfos;

    // Voices and banks are only read by index here, so they are filled in the body after the
    // single-call members.
    explicit SessionCopy (const TindrelAudioProcessor& p)
        : globals (p.getGlobalParams()), master (p.getMasterFxParams()), knobLfos (p.getKnobLfoState())
    {
        for (int v = 0; v < kNumVoices; ++v)
            voices[(size_t)v] = p.getVoiceParams (v);
        for (int b = 0; b < kNumBanks; ++b)
            banks[(size_t)b] = p.getPatternBank (b);
    }

    bool operator== (const SessionCopy& other) const
    {
        return sameBytes (globals, other.globals) && sameBytes (voices, other.voices) && sameBytes (banks, other.banks) &&
               sameBytes (master, other.master) && sameBytes (knobLfos, other.knobLfos);
    }
};
} // namespace

TEST (EditHistory, FortyRandomizationsKeepTheNewestThirtyTwoSteps)
{
    TindrelAudioProcessor p;
    std::vector<SessionCopy> before;
    for (int i = 0; i < 40; ++i)
    {
        before.emplace_back (p);
        p.mutateAll();
    }
    int undone = 0;
    // undo() returns false once nothing is left, which ends the count.
    while (p.undo())
        ++undone;
    EXPECT_EQ (undone, 32);
    EXPECT_FALSE (p.canUndo());
    // before[i] was taken ahead of mutation i. With 40 mutations and 32 undone, 40 - 32 = 8, so
    // the oldest reachable state is before[8].
    EXPECT_TRUE (SessionCopy (p) == before[8]);

    EXPECT_TRUE (p.canRedo());
    // A new edit after undoing must drop the redo branch.
    p.randomizeMorph();
    EXPECT_FALSE (p.canRedo());
}

TEST (EditHistory, RedoReturnsTheUndoneChange)
{
    TindrelAudioProcessor p;
    p.mutateSounds();
    const SessionCopy after (p);
    ASSERT_TRUE (p.undo());
    ASSERT_TRUE (p.redo());
    EXPECT_TRUE (SessionCopy (p) == after);
    EXPECT_FALSE (p.redo());
    EXPECT_TRUE (p.isSessionModified());
}

TEST (EditHistory, ALockedTempoSurvivesUndoAndRedo)
{
    TindrelAudioProcessor p;
    p.mutateAll();
    auto g = p.getGlobalParams();
    g.bpm = 97.0f;
    g.bpmLocked = true;
    p.setGlobalParams (g);
    // The undone mutation predates the tempo change, so its stored state lacks 97 and the lock;
    // both must still stay.
    ASSERT_TRUE (p.undo());
    EXPECT_FLOAT_EQ (p.getGlobalParams().bpm, 97.0f);
    EXPECT_TRUE (p.getGlobalParams().bpmLocked);
    ASSERT_TRUE (p.redo());
    EXPECT_FLOAT_EQ (p.getGlobalParams().bpm, 97.0f);
}

TEST (EditHistory, ABlockedOperationStillLeavesAnUndoStepThatChangesNothing)
{
    TindrelAudioProcessor p;
    auto locks = p.getLockState();
    locks.morph = true;
    p.setLockState (locks);
    const SessionCopy before (p);
    // Compared with its earlier value, not with false, so the test assumes nothing about what
    // setLockState does to the flag.
    const bool modifiedBefore = p.isSessionModified();
    p.randomizeMorph();
    EXPECT_TRUE (SessionCopy (p) == before);
    EXPECT_EQ (p.isSessionModified(), modifiedBefore);
    ASSERT_TRUE (p.canUndo());
    ASSERT_TRUE (p.undo());
    EXPECT_TRUE (SessionCopy (p) == before);
}

TEST (EditHistory, UndoLeavesLocksAloneAndClearAllLocksUnlocksEverything)
{
    TindrelAudioProcessor p;
    p.mutateSounds();
    auto locks = p.getLockState();
    // Locks are set after the mutation, so the state that undo returns to was stored without them.
    locks.filter = true;
    locks.vK[3][2] = true;
    p.setLockState (locks);
    ASSERT_TRUE (p.undo());
    EXPECT_TRUE (p.getLockState().filter);
    EXPECT_TRUE (p.getLockState().vK[3][2]);

    auto g = p.getGlobalParams();
    g.bpmLocked = true;
    p.setGlobalParams (g);
    auto voice = p.getVoiceParams (4);
    voice.locked = true;
    p.setVoiceParams (4, voice);
    // Read right before clearAllLocks(), so history changes made by the setters above cannot
    // affect the comparison.
    const bool couldUndo = p.canUndo(), couldRedo = p.canRedo();
    p.clearAllLocks();
    EXPECT_EQ (p.getLockState(), LockState{});
    EXPECT_FALSE (p.getGlobalParams().bpmLocked);
    EXPECT_FALSE (p.getVoiceParams (4).locked);
    // Not an undo step.
    EXPECT_EQ (p.canUndo(), couldUndo);
    EXPECT_EQ (p.canRedo(), couldRedo);
}

TEST (EditHistory, ClearingTheKnobLfosIsUndoable)
{
    TindrelAudioProcessor p;
    p.setKnobLfoConfig (12, { true, 2, 3, -0.5f, false });
    p.clearAllKnobLfos();
    EXPECT_FALSE (p.getKnobLfoConfig (12).enabled);
    ASSERT_TRUE (p.undo());
    EXPECT_TRUE (p.getKnobLfoConfig (12).enabled);
    EXPECT_FLOAT_EQ (p.getKnobLfoConfig (12).depth, -0.5f);
}
