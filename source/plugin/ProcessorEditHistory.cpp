// Undo and redo of whole-session snapshots, and the lock flags.

#include "PluginProcessor.h"

namespace Tindrel
{

// Undo and redo are the same exchange in opposite directions: stepHistory saves the current
// session on one stack and restores the newest entry of the other. pushUndoSnapshot records the
// state before an edit and empties the redo stack. The capture, restore and push helpers rely on
// the caller holding stateLock, which cannot be taken twice by one thread. lockState is not part
// of a snapshot.
SessionSnapshot TindrelAudioProcessor::captureSessionLocked() const noexcept
{
    return { globalParams, voiceParams, patternBanks, masterFxParams, knobLfoState };
}

void TindrelAudioProcessor::restoreSessionLocked (const SessionSnapshot& snapshot) noexcept
{
    // A locked tempo survives undo, redo and preset loads.
    const bool keepTempo = globalParams.bpmLocked;
    // Both values are read before the snapshot overwrites them. With 120 locked, undoing to an
    // unlocked 90 keeps 120 and the lock.
    const float liveTempo = globalParams.bpm;
    globalParams = snapshot.globalParams;
    if (keepTempo)
    {
        globalParams.bpm = liveTempo;
        globalParams.bpmLocked = true;
    }
    voiceParams = snapshot.voiceParams;
    patternBanks = snapshot.patternBanks;
    masterFxParams = snapshot.masterFxParams;
    knobLfoState = snapshot.knobLfoState;
}

void TindrelAudioProcessor::pushUndoSnapshot() noexcept
{
    undoStack.push (captureSessionLocked());
    redoStack.clear();
}

bool TindrelAudioProcessor::canUndo() const
{
    const juce::SpinLock::ScopedLockType lock (stateLock);
    return !undoStack.empty();
}

bool TindrelAudioProcessor::canRedo() const
{
    const juce::SpinLock::ScopedLockType lock (stateLock);
    return !redoStack.empty();
}

bool TindrelAudioProcessor::stepHistory (SessionHistory& from, SessionHistory& to)
{
    {
        const juce::SpinLock::ScopedLockType lock (stateLock);
        if (from.empty())
            return false;
        // The current session must be saved before the restore replaces it. The empty check comes
        // earlier still, so a refused step leaves both stacks unchanged.
        to.push (captureSessionLocked());
        from.pop (historyScratch);
        restoreSessionLocked (historyScratch);
    }
    sessionModified = true;
    // Runs after the lock is released, because parameter listeners may take stateLock.
    syncStateToAutomatableParams();
    return true;
}

bool TindrelAudioProcessor::undo()
{
    return stepHistory (undoStack, redoStack);
}
bool TindrelAudioProcessor::redo()
{
    return stepHistory (redoStack, undoStack);
}

LockState TindrelAudioProcessor::getLockState() const
{
    const juce::SpinLock::ScopedLockType lock (stateLock);
    return lockState;
}

void TindrelAudioProcessor::setLockState (const LockState& newState)
{
    const juce::SpinLock::ScopedLockType lock (stateLock);
    lockState = newState;
}

void TindrelAudioProcessor::clearAllLocks()
{
    const juce::SpinLock::ScopedLockType lock (stateLock);
    lockState = {};
    // The tempo and voice locks live in the session records, so clearing lockState alone would
    // leave them set.
    globalParams.bpmLocked = false;
    for (auto& voice : voiceParams)
        voice.locked = false;
}

} // namespace Tindrel
