/*
 * Describes each target kind in one table row and answers questions about kinds and subs from it.
 * The lookups go through infoFor, which turns an unknown kind into a null pointer, and each caller
 * maps that to its own neutral answer. isContinuousMidiTargetKind is the exception: it reads the
 * bit mask from the header, so the mask and the table's class column must agree. Nothing here
 * changes at run time, so the functions need no lock.
 */
#include "MidiTarget.h"

#include "dsp/model/SessionModel.h"

#include <array>
#include <cstddef>

namespace Tindrel
{

namespace
{
    struct MidiTargetKindInfo
    {
        const char* caption;
        MidiTargetClass targetClass;
        int subCount;       // valid subs are 0..subCount-1; 1 for kinds without a sub
        int firstActionBit; // -1: no bit; the sub is added for kinds with several
        int laneActionSet;  // -1: not a lane action
    };

    using C = MidiTargetClass;

    // The row position is the kind number, so rows must follow the order of MidiTargetKind. A new
    // kind needs its row here, a higher kNumMidiTargetKinds and, if continuous, its bit in
    // kContinuousMidiTargetKinds. The action numbers repeat the values of MidiActionBit and
    // MidiLaneActionSet and have to change together with them.
    constexpr std::array<MidiTargetKindInfo, kNumMidiTargetKinds> kKindInfo{ {
        { "", C::None, 1, -1, -1 },
        { "Play / Stop", C::Discrete, 1, 0, -1 },
        { "Record Master WAV", C::Discrete, 1, 1, -1 },
        { "Tempo BPM", C::Continuous, 1, -1, -1 },
        { "Tempo Lock", C::Discrete, 1, 2, -1 },
        { "Speed Multiplier", C::Continuous, 1, -1, -1 },
        { "Key Root", C::Continuous, 1, -1, -1 },
        { "Scale Select", C::Continuous, 1, -1, -1 },
        { "Key Lock", C::Discrete, 1, 3, -1 },
        { "Previous Preset", C::Discrete, 1, 4, -1 },
        { "Next Preset", C::Discrete, 1, 5, -1 },
        { "Mutate All", C::Discrete, 1, 6, -1 },
        { "", C::Discrete, 1, 7, -1 }, // ToggleWorkspace has no on-screen target
        { "", C::Trigger, kNumVoices, -1, -1 },
        { "", C::Continuous, 8, -1, -1 },
        { "", C::Continuous, 1, -1, -1 }, // VoiceFxSend has no on-screen target
        { "Audition Selected Voice", C::Discrete, 1, 8, -1 },
        { "Randomize Selected Voice", C::Discrete, 1, 9, -1 },
        { "Lock Selected Voice", C::Discrete, 1, 10, -1 },
        { "", C::Continuous, 6, -1, -1 },
        { "", C::Discrete, kNumBanks, 32, -1 },
        { "Auto-Follow Banks", C::Discrete, 1, 11, -1 },
        { "Pattern Chain Mode", C::Continuous, 1, -1, -1 },
        { "Fill B-D Variations", C::Discrete, 1, 12, -1 },
        { "Randomize Pattern Bank", C::Discrete, 1, 13, -1 },
        { "Lock Sequencer", C::Discrete, 1, 14, -1 },
        { "", C::Discrete, kNumVoices, -1, 0 },
        { "", C::Discrete, kNumVoices, -1, 1 },
        { "", C::Discrete, kNumVoices, -1, 2 },
        { "", C::Discrete, kNumVoices, -1, 3 },
        { "", C::Continuous, kNumVoices, -1, -1 },
        { "", C::Continuous, kNumVoices, -1, -1 },
        { "Morph Signal", C::Continuous, 1, -1, -1 },
        { "Morph Warp", C::Continuous, 1, -1, -1 },
        { "Randomize Morph", C::Discrete, 1, 15, -1 },
        { "Morph Orbiter", C::Discrete, 1, 16, -1 },
        { "Orbit Rate", C::Continuous, 1, -1, -1 },
        { "Orbit Radius", C::Continuous, 1, -1, -1 },
        { "Sculpt Filter Power", C::Discrete, 1, 17, -1 },
        { "Randomize Sculpt Filter", C::Discrete, 1, 18, -1 },
        { "", C::Continuous, 4, -1, -1 },
        { "", C::Discrete, kNumMasterLfos, 19, -1 },
        { "", C::Discrete, kNumMasterLfos, 21, -1 },
        { "", C::Continuous, kNumMasterLfos, -1, -1 },
        { "", C::Continuous, kNumMasterLfos, -1, -1 },
        { "", C::Discrete, kNumFxSlots, 24, -1 },
        { "", C::Discrete, kNumFxSlots, 28, -1 },
        { "", C::Continuous, 4 * kNumFxSlots, -1, -1 },
        { "FX Rack Dry Level", C::Continuous, 1, -1, -1 },
        { "Randomize FX Rack", C::Discrete, 1, 23, -1 },
    } };

    // Kinds can come straight from a stored session, so both ends of the range are checked before
    // indexing.
    const MidiTargetKindInfo* infoFor (int kind) noexcept
    {
        return kind >= 0 && kind < kNumMidiTargetKinds ? &kKindInfo[(size_t)kind] : nullptr;
    }

    bool subInRange (const MidiTargetKindInfo& info, int sub) noexcept
    {
        return sub >= 0 && sub < info.subCount;
    }
} // namespace

MidiTargetClass getMidiTargetClass (int kind) noexcept
{
    const auto* info = infoFor (kind);
    return info != nullptr ? info->targetClass : MidiTargetClass::None;
}

bool isContinuousMidiTargetKind (int kind) noexcept
{
    // The bound of 64 keeps the shift within the mask's width, beyond which it would be undefined.
    // For kind 3, TempoBpm, the mask's low byte 0xe8 has bit 3 set, so the result is true.
    return kind >= 0 && kind < 64 && ((kContinuousMidiTargetKinds >> kind) & 1u) != 0;
}

bool isValidMidiTarget (const MidiTarget& target) noexcept
{
    const auto* info = infoFor (target.kind);
    // None has a row with one sub, so {0, 0} would pass the range test; the class test is what
    // rejects it.
    return info != nullptr && info->targetClass != MidiTargetClass::None && subInRange (*info, target.sub);
}

int getMidiActionBitIndex (const MidiTarget& target) noexcept
{
    const auto* info = infoFor (target.kind);
    if (info == nullptr || info->firstActionBit < 0 || !subInRange (*info, target.sub))
        return -1;
    // Kinds without a sub only get here with sub 0 and keep their own bit. Bank 2 gives 32 + 2 =
    // 34. The range check above matters, because a larger sub would run into the bits of another
    // action.
    return info->firstActionBit + target.sub;
}

int getMidiLaneActionSetIndex (const MidiTarget& target) noexcept
{
    const auto* info = infoFor (target.kind);
    if (info == nullptr || info->laneActionSet < 0 || !subInRange (*info, target.sub))
        return -1;
    // Only the set is returned, not the voice: LaneSolo with sub 4 gives 1, and the caller takes
    // the voice from target.sub.
    return info->laneActionSet;
}

const char* getMidiTargetKindCaption (int kind) noexcept
{
    const auto* info = infoFor (kind);
    return info != nullptr ? info->caption : "";
}

} // namespace Tindrel
