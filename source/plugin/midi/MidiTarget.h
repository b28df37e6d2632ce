#pragma once

#include <cstdint>

namespace Tindrel
{

// What a mapping drives. The numbers are stored in sessions: never renumber.
enum class MidiTargetKind : int
{
    None = 0,
    PlayStop,
    RecordMaster,
    TempoBpm,
    TempoLock,
    Speed,
    KeyRoot,
    ScaleSelect,
    KeyLock,
    PreviousPreset,
    NextPreset,
    MutateAll,
    ToggleWorkspace,
    PadTrigger,
    VoiceKnob,
    VoiceFxSend,
    AuditionSelectedVoice,
    RandomizeSelectedVoice,
    LockSelectedVoice,
    GlobalKnob,
    BankSelect,
    AutoFollowBanks,
    ChainMode,
    FillVariations,
    RandomizePatternBank,
    SequencerLock,
    LaneMute,
    LaneSolo,
    LaneLock,
    LaneRandomize,
    LaneFxSend,
    LaneLength,
    MorphSignal,
    MorphWarp,
    RandomizeMorph,
    MorphOrbiter,
    OrbitRate,
    OrbitRadius,
    SculptFilterPower,
    RandomizeSculptFilter,
    SculptKnob,
    LfoPower,
    LfoRandomize,
    LfoRate,
    LfoDepth,
    FxSlotPower,
    FxSlotRandomize,
    FxSlotParam,
    FxRackDryLevel,
    RandomizeFxRack
};

constexpr int kNumMidiTargetKinds = 50;

// A mappable control; {0, 0} is no target. `sub` is the voice, knob, bank, slot or
// LFO number (4 x slot + knob for FxSlotParam).
struct MidiTarget
{
    int kind = 0;
    int sub = 0;

    bool operator== (const MidiTarget&) const = default;
};

constexpr MidiTarget makeMidiTarget (MidiTargetKind kind, int sub = 0) noexcept
{
    return { static_cast<int> (kind), sub };
}

// How a kind acts: writes the live session, plays a voice, or queues an action for the editor.
enum class MidiTargetClass
{
    None,
    Continuous,
    Trigger,
    Discrete
};

// Bits of TindrelMidiMapper::pendingActions, drained by the editor.
enum class MidiActionBit : int
{
    PlayStop = 0,
    RecordMaster = 1,
    TempoLock = 2,
    KeyLock = 3,
    PreviousPreset = 4,
    NextPreset = 5,
    MutateAll = 6,
    ToggleWorkspace = 7,
    AuditionSelectedVoice = 8,
    RandomizeSelectedVoice = 9,
    LockSelectedVoice = 10,
    AutoFollowBanks = 11,
    FillVariations = 12,
    RandomizePatternBank = 13,
    SequencerLock = 14,
    RandomizeMorph = 15,
    MorphOrbiter = 16,
    SculptFilterPower = 17,
    RandomizeSculptFilter = 18,
    LfoPowerFirst = 19,     // + LFO 0..1
    LfoRandomizeFirst = 21, // + LFO 0..1
    RandomizeFxRack = 23,
    FxSlotPowerFirst = 24,     // + slot 0..3
    FxSlotRandomizeFirst = 28, // + slot 0..3
    BankSelectFirst = 32,      // + bank 0..3
    MappedValueChanged = 36    // a mapped continuous value reached the session: refresh
};

constexpr std::uint64_t midiActionMask (MidiActionBit bit, int offset = 0) noexcept
{
    return std::uint64_t{ 1 } << (static_cast<int> (bit) + offset);
}

constexpr bool hasMidiAction (std::uint64_t actions, MidiActionBit bit, int offset = 0) noexcept
{
    return (actions & midiActionMask (bit, offset)) != 0;
}

// Index into TindrelMidiMapper::pendingLaneActions; bit v of each word is voice slot v.
enum class MidiLaneActionSet : int
{
    Mute = 0,
    Solo,
    Lock,
    Randomize
};

constexpr int kNumMidiLaneActionSets = 4;

// The continuous kinds as a mask over kind numbers; the editor offers "Invert MIDI Range" for these.
constexpr std::uint64_t kContinuousMidiTargetKinds = 0x19933c048c0e8ull;

MidiTargetClass getMidiTargetClass (int kind) noexcept;
bool isContinuousMidiTargetKind (int kind) noexcept;

// A known kind whose sub lies in the kind's range (0 for kinds without a sub).
bool isValidMidiTarget (const MidiTarget& target) noexcept;

// The bit of pendingActions a discrete target sets, or -1 for none (also for an out-of-range sub).
int getMidiActionBitIndex (const MidiTarget& target) noexcept;

// The lane action set of a lane target with a voice sub 0..9, or -1.
int getMidiLaneActionSetIndex (const MidiTarget& target) noexcept;

// Caption of a kind whose on-screen label does not depend on the sub; empty otherwise
// (pads, lanes, knobs, banks, LFOs and slots are labelled by their panels).
const char* getMidiTargetKindCaption (int kind) noexcept;

} // namespace Tindrel
