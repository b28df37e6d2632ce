// The processor's knob-LFO accessors: the configurations live in the session
// under stateLock, the running oscillators in the audio thread's engine.

#include "PluginProcessor.h"

#include "dsp/lfo/KnobIndex.h"

#include <algorithm>

namespace Tindrel
{

// Hands knob-LFO configurations in and out of the session as copies made under stateLock, and
// passes reset requests to the oscillators through one atomic flag. Clearing puts default
// configurations in place under the lock, then raises the flag; applyPendingKnobLfoReset consumes
// it and resets the engine's runtime state. An index that fails isKnobIndex reads as a default
// configuration and is ignored on write.
KnobLfoConfig TindrelAudioProcessor::getKnobLfoConfig (int knobIndex) const
{
    if (!isKnobIndex (knobIndex))
        return {};
    const juce::SpinLock::ScopedLockType lock (stateLock);
    return knobLfoState.slots[(size_t)knobIndex];
}

void TindrelAudioProcessor::setKnobLfoConfig (int knobIndex, const KnobLfoConfig& config)
{
    if (!isKnobIndex (knobIndex))
        return;
    {
        const juce::SpinLock::ScopedLockType lock (stateLock);
        knobLfoState.slots[(size_t)knobIndex] = config;
    }
    sessionModified = true;
}

KnobLfoState TindrelAudioProcessor::getKnobLfoState() const
{
    const juce::SpinLock::ScopedLockType lock (stateLock);
    return knobLfoState;
}

int TindrelAudioProcessor::getActiveKnobLfoCount() const
{
    const juce::SpinLock::ScopedLockType lock (stateLock);
    return (int)std::count_if (knobLfoState.slots.begin(), knobLfoState.slots.end(),
                               [] (const KnobLfoConfig& config) { return config.enabled; });
}

void TindrelAudioProcessor::clearAllKnobLfos()
{
    {
        const juce::SpinLock::ScopedLockType lock (stateLock);
        // Has to come before the wipe, or the undo entry would hold the cleared slots.
        pushUndoSnapshot();
        knobLfoState = KnobLfoState{};
    }
    requestKnobLfoReset();
    sessionModified = true;
}

float TindrelAudioProcessor::getKnobLfoLiveValue (int knobIndex) const noexcept
{
    return knobLfoEngine.getLiveValue (knobIndex);
}

void TindrelAudioProcessor::requestKnobLfoReset() noexcept
{
    knobLfoResetPending.store (true, std::memory_order_release);
}

bool TindrelAudioProcessor::applyPendingKnobLfoReset() noexcept
{
    // The exchange reads and clears in one step, so several requests collapse into one reset and a
    // request arriving afterwards stays pending for the next call.
    if (!knobLfoResetPending.exchange (false, std::memory_order_acquire))
        return false;
    knobLfoEngine.resetRuntime();
    return true;
}

} // namespace Tindrel
