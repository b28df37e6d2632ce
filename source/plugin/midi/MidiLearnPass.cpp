// The audio thread's learn-and-apply pass of TindrelMidiMapper. Nothing here
// allocates or waits: `lock` and the session's stateLock are only try-locked.

#include "TindrelMidiMapper.h"

#include "MappedValueWriter.h"

#include <algorithm>

namespace Tindrel
{

namespace
{
    constexpr juce::uint32 kPadDebounceMs = 40;
    constexpr juce::uint32 kDiscreteDebounceMs = 60;
    constexpr float kLearnedPadMinVelocity = 0.25f;
    constexpr float kNotePadMinVelocity = 0.08f;
    constexpr float kControllerPadMinVelocity = 0.35f;

    void markConsumed (std::array<bool, 128>& consumedNotes, int note) noexcept
    {
        consumedNotes[(size_t)juce::jlimit (0, 127, note)] = true;
    }

    // Note-on, controller and pitch wheel, complete. Anything else (SysEx in
    // particular, which would need a heap copy) never reaches juce::MidiMessage here.
    bool hasMappableShape (const juce::uint8* data, int numBytes) noexcept
    {
        // The length is tested first, so data[0] is read only from a three-byte message. The mask
        // below drops the channel: 0x95 counts as a note-on just like 0x90.
        if (numBytes != 3)
            return false;
        const int status = data[0] & 0xf0;
        return status == 0x90 || status == 0xb0 || status == 0xe0;
    }

    // Restored entries are not range-checked on loading, so a pad sub beyond the voices can arrive
    // here and is dropped.
    void pushPadHit (BoundedTriggerList& pendingEvents, int voice, int sampleOffset, float velocity) noexcept
    {
        if (voice >= 0 && voice < kNumVoices)
            pendingEvents.push ({ voice, sampleOffset, velocity, 0.0f }); // a full list drops the hit
    }
} // namespace

// Reduces a message to its source, number, raw value and a 0..1 value. Controllers and notes
// divide by 127, the 14-bit pitch wheel by 16383, so its centre 8192 gives about 0.5. Pitch bend
// has no number of its own and uses 0, which matchesSource compares like the others.
std::optional<TindrelMidiMapper::MidiEvent> TindrelMidiMapper::classify (const juce::MidiMessage& message,
                                                                         int sampleOffset) noexcept
{
    const int channel = message.getChannel();
    if (message.isController())
    {
        const int raw = message.getControllerValue();
        return MidiEvent{ MidiSourceKind::Cc, message.getControllerNumber(), raw, (float)raw / 127.0f, channel, sampleOffset };
    }
    if (message.isNoteOn()) // velocity 0 is a note-off
    {
        const int raw = message.getVelocity();
        return MidiEvent{ MidiSourceKind::Note, message.getNoteNumber(), raw, (float)raw / 127.0f, channel, sampleOffset };
    }
    if (message.isPitchWheel())
    {
        const int raw = message.getPitchWheelValue();
        return MidiEvent{ MidiSourceKind::PitchBend, 0, raw, (float)raw / 16383.0f, channel, sampleOffset };
    }
    return std::nullopt;
}

// Handles one audio block, or returns false with nothing touched when lock is taken. Each mappable
// event either goes to learn or is applied, never both. Once an event completes a learn, the later
// events of the same block already run through the new entry.
bool TindrelMidiMapper::tryRunPass (const juce::MidiBuffer& midi, int numSamples, juce::uint32 nowMs,
                                    std::array<bool, 128>& consumedNotes, BoundedTriggerList& pendingEvents,
                                    MappedSessionAccess& session) noexcept
{
    const juce::SpinLock::ScopedTryLockType scoped (lock);
    if (!scoped.isLocked())
        return false;

    // Must come before the events: flushed afterwards, an older held value could overwrite a newer
    // move from this block.
    applyHeldValues (session);

    // For an empty block numSamples - 1 is -1, which would put the upper limit of the clamp below
    // its lower one.
    const int lastSample = juce::jmax (0, numSamples - 1);
    for (const auto metadata : midi)
    {
        if (!hasMappableShape (metadata.data, metadata.numBytes))
            continue;

        const juce::MidiMessage message (metadata.data, metadata.numBytes);
        const auto event = classify (message, juce::jlimit (0, lastSample, metadata.samplePosition));
        if (!event.has_value())
            continue;

        if (learnArmed.load() && learnTarget.kind != 0)
            learn (*event, nowMs, consumedNotes, pendingEvents);
        else
            apply (*event, nowMs, consumedNotes, pendingEvents, session);
    }
    return true;
}

// Retries the writes that applyContinuous could not make because stateLock was busy. heldValues
// has one slot per table entry, and a negative number means nothing is waiting; real values are
// clamped to 0..1, so the two cannot be confused.
void TindrelMidiMapper::applyHeldValues (MappedSessionAccess& session) noexcept
{
    const bool anyHeld = std::any_of (heldValues.begin(), heldValues.end(), [] (float v) { return v >= 0.0f; });
    if (!anyHeld)
        return;

    const juce::SpinLock::ScopedTryLockType sessionLock (session.stateLock);
    if (!sessionLock.isLocked())
        return; // still busy: the values wait for the next block

    for (int i = 0; i < kNumMidiMappingEntries; ++i)
    {
        auto& held = heldValues[(size_t)i];
        if (held >= 0.0f && entries[(size_t)i].active)
            writeMappedValue (entries[(size_t)i].target, held, selectedVoice.load(), session);
        // Cleared for inactive entries too, so a leftover value cannot reach the target of a
        // mapping that later takes this slot.
        held = -1.0f;
    }
    pendingActions.fetch_or (midiActionMask (MidiActionBit::MappedValueChanged));
}

// Binds the event's source to learnTarget, on any channel and not inverted. A continuous target
// keeps its value until the next event; only a pad sounds at once. The entry starts with this
// event's raw value and time, so a controller learned at 127 must first fall to 63 or lower before
// it can trigger.
void TindrelMidiMapper::learn (const MidiEvent& event, juce::uint32 nowMs, std::array<bool, 128>& consumedNotes,
                               BoundedTriggerList& pendingEvents) noexcept
{
    if (event.source == MidiSourceKind::Note)
        markConsumed (consumedNotes, event.number); // the learning note must not also play through the note table

    if (event.source == MidiSourceKind::Cc && event.raw == 0)
        return; // a controller at rest is no gesture: stay armed

    // One source drives one target and one target has one source: re-learning moves.
    int freeIndex = -1;
    for (int i = 0; i < kNumMidiMappingEntries; ++i)
    {
        // A reference, so the free-slot test below sees the entry as deactivate left it and can
        // reuse that slot.
        const auto& entry = entries[(size_t)i];
        if (entry.active && (entry.target == learnTarget || matchesSource (entry, event)))
            deactivate (i);
        if (!entry.active && freeIndex < 0)
            freeIndex = i;
    }

    // Copied before learnTarget is cleared, as the new entry and the pad test below still need it.
    const MidiTarget target = learnTarget;
    learnTarget = {};
    learnArmed = false;

    // A full table stores nothing, but the learn is still consumed: the pad plays and the overlay redraws.
    if (freeIndex >= 0)
        entries[(size_t)freeIndex] = { true, static_cast<int> (event.source), 0, event.number, false, target, event.raw, nowMs };
    else
        learnsWithoutFreeEntry.fetch_add (1);

    if (target.kind == static_cast<int> (MidiTargetKind::PadTrigger))
        pushPadHit (pendingEvents, target.sub, event.sampleOffset, juce::jmax (event.value, kLearnedPadMinVelocity));
    bumpRevision();
}

// Runs through the whole table instead of stopping at the first match, since a restored table may
// bind one source to several targets.
void TindrelMidiMapper::apply (const MidiEvent& event, juce::uint32 nowMs, std::array<bool, 128>& consumedNotes,
                               BoundedTriggerList& pendingEvents, MappedSessionAccess& session) noexcept
{
    const bool isNote = event.source == MidiSourceKind::Note;
    const bool isController = event.source == MidiSourceKind::Cc;

    for (int i = 0; i < kNumMidiMappingEntries; ++i)
    {
        auto& entry = entries[(size_t)i];
        if (!entry.active || !matchesSource (entry, event))
            continue;

        // A match consumes the note even when the target's kind is unknown and nothing else
        // happens.
        if (isNote)
            markConsumed (consumedNotes, event.number);

        switch (getMidiTargetClass (entry.target.kind))
        {
            case MidiTargetClass::Continuous:
                applyContinuous (i, entry.inv ? 1.0f - event.value : event.value, session);
                break;

            // A note-on is a hit by itself, while a controller has to rise past the threshold.
            // Pitch bend fits neither branch and plays no pad. A note of velocity 5 is about 0.04
            // and is raised to 0.08.
            case MidiTargetClass::Trigger:
                if (isNote)
                    pushPadHit (pendingEvents, entry.target.sub, event.sampleOffset,
                                juce::jlimit (kNotePadMinVelocity, 1.0f, event.value));
                else if (isController && isRisingEdge (entry, event.raw, nowMs, kPadDebounceMs))
                    pushPadHit (pendingEvents, entry.target.sub, event.sampleOffset,
                                juce::jlimit (kControllerPadMinVelocity, 1.0f, event.value));
                break;

            case MidiTargetClass::Discrete:
                if (isNote || (isController && isRisingEdge (entry, event.raw, nowMs, kDiscreteDebounceMs)))
                    enqueueDiscreteAction (entry.target);
                break;

            case MidiTargetClass::None:
                break;
        }
    }
}

void TindrelMidiMapper::applyContinuous (int entryIndex, float value, MappedSessionAccess& session) noexcept
{
    auto& held = heldValues[(size_t)entryIndex];
    const juce::SpinLock::ScopedTryLockType sessionLock (session.stateLock);
    if (sessionLock.isLocked())
    {
        writeMappedValue (entries[(size_t)entryIndex].target, value, selectedVoice.load(), session);
        // An older held value is out of date now; left in place, it would undo this write in the
        // next block.
        held = -1.0f;
    }
    else
    {
        held = juce::jlimit (0.0f, 1.0f, value); // the controller's latest move reaches the session next block
    }
    pendingActions.fetch_or (midiActionMask (MidiActionBit::MappedValueChanged));
}

// Fires when a controller goes from 63 or lower to 64 or higher, more than debounceMs after the
// last accepted edge. The initial lastValue of -1 counts as low. Across the wrap, a last time of
// 0xFFFFFFF0 and a current time of 0x20 differ by 48 ms, enough for a pad's 40 but not for a
// discrete action's 60.
bool TindrelMidiMapper::isRisingEdge (MidiMappingEntry& entry, int raw, juce::uint32 nowMs, juce::uint32 debounceMs) noexcept
{
    // Unsigned difference: correct across the millisecond counter's wrap.
    const bool rising = raw >= 64 && entry.lastValue <= 63 && nowMs - entry.lastTimeMs > debounceMs;
    if (rising)
        entry.lastTimeMs = nowMs;
    // Stored even when the debounce rejected the edge, so a controller that stays high does not
    // fire late; it has to drop and rise again.
    entry.lastValue = raw;
    return rising;
}

bool TindrelMidiMapper::matchesSource (const MidiMappingEntry& entry, const MidiEvent& event) noexcept
{
    return entry.srcKind == static_cast<int> (event.source) && entry.num == event.number &&
           (entry.ch <= 0 || entry.ch == event.channel);
}

} // namespace Tindrel
