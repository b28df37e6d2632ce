#pragma once

#include "MappedSessionAccess.h"
#include "MidiMappingEntry.h"
#include "dsp/model/TriggerEvents.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

namespace Tindrel
{

constexpr int kNumMidiMappingEntries = 192;

// The four lane action sets, indexed by MidiLaneActionSet; bit v of each is voice slot v.
using MidiLaneActionWords = std::array<std::uint32_t, kNumMidiLaneActionSets>;

// The MIDI-learn table and the learn state shared by the editor (message thread)
// and the audio block's mapping pass. The table and both targets are guarded by
// `lock`: the audio thread only try-locks it, the message thread holds it briefly.
// Lock order where both are held: the session's stateLock first, then `lock`.
class TindrelMidiMapper
{
public:
    TindrelMidiMapper();

    // Audio thread, every block (also without MIDI, so a value held back by a busy
    // stateLock still arrives). Learns the next message onto an armed target,
    // writes mapped continuous values into the session, pushes mapped pad hits
    // into `pendingEvents` and queues discrete actions. Returns false, doing
    // nothing, when the editor holds `lock`.
    bool tryRunPass (const juce::MidiBuffer& midi, int numSamples, juce::uint32 nowMs, std::array<bool, 128>& consumedNotes,
                     BoundedTriggerList& pendingEvents, MappedSessionAccess& session) noexcept;

    // Audio thread: sets the target's action bit or lane bit; targets without one set nothing.
    void enqueueDiscreteAction (const MidiTarget& target) noexcept;

    // The "TindrelMidiMap" element of the session state, and its restore (which
    // keeps entries this version cannot act on, inert).
    juce::ValueTree toValueTree() const;
    void fromValueTree (const juce::ValueTree& tree);

    // Editor operations, message thread; each takes `lock` for a short section.
    void selectTarget (const MidiTarget& target);
    void armLearn (const MidiTarget& target); // also selects it; an invalid target (kind 0) arms nothing
    void cancelLearn();
    void clearSelection();
    void invertEntriesOf (const MidiTarget& target);
    void removeEntriesOf (const MidiTarget& target);
    void clearAll();
    std::optional<MidiMappingEntry> findEntryFor (const MidiTarget& target) const; // first active entry
    int countActiveEntries() const;
    MidiTarget getSelectedTarget() const;
    MidiTarget getLearnTarget() const;
    bool isLearnArmed() const noexcept { return learnArmed.load(); }

    // Message thread (the open window's timer, else the processor's): takes the
    // queued actions, leaving 0 behind.
    std::uint64_t takePendingActions() noexcept { return pendingActions.exchange (0); }
    std::uint32_t takePendingLaneActions (MidiLaneActionSet set) noexcept;
    MidiLaneActionWords takePendingLaneActionWords() noexcept;

    std::atomic<bool> mapMode{ false };  // MIDI map mode on (editor)
    std::atomic<int> selectedVoice{ 0 }; // voice slot of VoiceKnob and VoiceFxSend targets
    std::atomic<std::uint64_t> pendingActions{ 0 };
    std::array<std::atomic<std::uint32_t>, kNumMidiLaneActionSets> pendingLaneActions{};
    std::atomic<int> mappingRevision{ 0 };        // +1 on any learn, an edit or removal, clear all and a restore
    std::atomic<int> learnsWithoutFreeEntry{ 0 }; // +1 whenever a learn found the table full and stored nothing

private:
    struct MidiEvent
    {
        MidiSourceKind source;
        int number;
        int raw;
        float value; // 0..1
        int channel; // 1..16
        int sampleOffset;
    };

    static std::optional<MidiEvent> classify (const juce::MidiMessage& message, int sampleOffset) noexcept;
    void applyHeldValues (MappedSessionAccess& session) noexcept;
    void learn (const MidiEvent& event, juce::uint32 nowMs, std::array<bool, 128>& consumedNotes,
                BoundedTriggerList& pendingEvents) noexcept;
    void apply (const MidiEvent& event, juce::uint32 nowMs, std::array<bool, 128>& consumedNotes,
                BoundedTriggerList& pendingEvents, MappedSessionAccess& session) noexcept;
    void applyContinuous (int entryIndex, float value, MappedSessionAccess& session) noexcept;
    static bool isRisingEdge (MidiMappingEntry& entry, int raw, juce::uint32 nowMs, juce::uint32 debounceMs) noexcept;
    static bool matchesSource (const MidiMappingEntry& entry, const MidiEvent& event) noexcept;
    void deactivate (int entryIndex) noexcept;
    void bumpRevision() noexcept { mappingRevision.fetch_add (1); }

    mutable juce::SpinLock lock;
    std::array<MidiMappingEntry, kNumMidiMappingEntries> entries{};
    // Latest continuous value of each entry that a busy stateLock kept out of the
    // session; negative = none. Retried at the start of the next pass.
    std::array<float, kNumMidiMappingEntries> heldValues{};
    MidiTarget selectedTarget;
    MidiTarget learnTarget;
    std::atomic<bool> learnArmed{ false }; // written under `lock`, read anywhere

    JUCE_DECLARE_NON_COPYABLE (TindrelMidiMapper)
};

} // namespace Tindrel
