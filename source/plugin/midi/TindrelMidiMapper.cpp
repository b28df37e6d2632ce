/*
 * Keeps a fixed table of MIDI mappings and the state of a pending learn, and lets two threads work
 * on them. Editor calls take a spin lock for a short scan or copy, and edits to the table bump the
 * revision once the lock is free. Discrete actions bypass the lock: the audio side sets bits in
 * atomic words, and the message side takes each word and leaves zero.
 */
#include "TindrelMidiMapper.h"

namespace Tindrel
{

TindrelMidiMapper::TindrelMidiMapper()
{
    // Zero is a real controller value, so the array's default of 0 would count as held; -1 marks
    // an empty slot.
    heldValues.fill (-1.0f);
}

void TindrelMidiMapper::enqueueDiscreteAction (const MidiTarget& target) noexcept
{
    // Bits only get added, so the same action queued twice before a take arrives once. Bit 3, for
    // example, adds the value 8.
    if (const int bit = getMidiActionBitIndex (target); bit >= 0)
        pendingActions.fetch_or (std::uint64_t{ 1 } << bit);
    else if (const int set = getMidiLaneActionSetIndex (target); set >= 0)
        pendingLaneActions[(size_t)set].fetch_or (std::uint32_t{ 1 } << target.sub);
}

MidiLaneActionWords TindrelMidiMapper::takePendingLaneActionWords() noexcept
{
    MidiLaneActionWords words{};
    // Each word is swapped on its own: a bit set during the loop lands in this result or stays for
    // the next take.
    for (int set = 0; set < kNumMidiLaneActionSets; ++set)
        words[(size_t)set] = pendingLaneActions[(size_t)set].exchange (0);
    return words;
}

std::uint32_t TindrelMidiMapper::takePendingLaneActions (MidiLaneActionSet set) noexcept
{
    const int index = static_cast<int> (set);
    if (index < 0 || index >= kNumMidiLaneActionSets)
        return 0;
    return pendingLaneActions[(size_t)index].exchange (0);
}

// Callers hold the lock. Dropping the held value as well keeps it from reaching a later mapping
// that reuses the slot.
void TindrelMidiMapper::deactivate (int entryIndex) noexcept
{
    entries[(size_t)entryIndex].active = false;
    heldValues[(size_t)entryIndex] = -1.0f;
}

void TindrelMidiMapper::selectTarget (const MidiTarget& target)
{
    const juce::SpinLock::ScopedLockType scoped (lock);
    selectedTarget = target;
}

void TindrelMidiMapper::armLearn (const MidiTarget& target)
{
    const juce::SpinLock::ScopedLockType scoped (lock);
    selectedTarget = target;
    learnTarget = target;
    learnArmed = isValidMidiTarget (target); // kind 0 and out-of-range subs arm nothing
}

void TindrelMidiMapper::cancelLearn()
{
    const juce::SpinLock::ScopedLockType scoped (lock);
    learnTarget = {};
    learnArmed = false;
}

void TindrelMidiMapper::clearSelection()
{
    const juce::SpinLock::ScopedLockType scoped (lock);
    selectedTarget = {};
}

void TindrelMidiMapper::invertEntriesOf (const MidiTarget& target)
{
    {
        const juce::SpinLock::ScopedLockType scoped (lock);
        for (auto& entry : entries)
            if (entry.active && entry.target == target)
                entry.inv = !entry.inv;
    }
    // Bumped after the lock is released, so whoever reacts to the new number finds the edit done.
    // It also rises when no entry matched.
    bumpRevision();
}

void TindrelMidiMapper::removeEntriesOf (const MidiTarget& target)
{
    {
        const juce::SpinLock::ScopedLockType scoped (lock);
        for (int i = 0; i < kNumMidiMappingEntries; ++i)
            if (entries[(size_t)i].active && entries[(size_t)i].target == target)
                deactivate (i);
    }
    bumpRevision();
}

void TindrelMidiMapper::clearAll()
{
    {
        const juce::SpinLock::ScopedLockType scoped (lock);
        for (int i = 0; i < kNumMidiMappingEntries; ++i)
            deactivate (i);
        // Also ends an armed learn, so the next message cannot refill the table just emptied.
        selectedTarget = {};
        learnTarget = {};
        learnArmed = false;
    }
    bumpRevision();
}

std::optional<MidiMappingEntry> TindrelMidiMapper::findEntryFor (const MidiTarget& target) const
{
    const juce::SpinLock::ScopedLockType scoped (lock);
    for (const auto& entry : entries)
        if (entry.active && entry.target == target)
            return entry;
    return std::nullopt;
}

int TindrelMidiMapper::countActiveEntries() const
{
    const juce::SpinLock::ScopedLockType scoped (lock);
    int count = 0;
    for (const auto& entry : entries)
        count += entry.active ? 1 : 0;
    return count;
}

MidiTarget TindrelMidiMapper::getSelectedTarget() const
{
    const juce::SpinLock::ScopedLockType scoped (lock);
    return selectedTarget;
}

MidiTarget TindrelMidiMapper::getLearnTarget() const
{
    const juce::SpinLock::ScopedLockType scoped (lock);
    return learnTarget;
}

} // namespace Tindrel
