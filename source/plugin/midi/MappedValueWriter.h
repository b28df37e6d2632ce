#pragma once

#include "MappedSessionAccess.h"
#include "MidiTarget.h"

namespace Tindrel
{

// Writes a mapped value (clamped to 0..1) into the live session as the target's
// control would, and records the host push for targets backed by a host parameter.
// The caller holds the session's stateLock. Non-continuous kinds and subs outside
// the kind's range write nothing. `selectedVoice` is clamped to a voice slot.
void writeMappedValue (const MidiTarget& target, float value, int selectedVoice, MappedSessionAccess& session) noexcept;

// Host parameter indices the mapper pushes (into kHostParameterSpecs).
namespace MappedHostParameter
{
    constexpr int globalSignal = 0;
    constexpr int globalAlien = 1;
    constexpr int tightness = 2;
    constexpr int density = 3;
    constexpr int gravity = 4;
    constexpr int masterGain = 7;
    constexpr int bpm = 8;
    constexpr int sculptCutoff = 10;
    constexpr int sculptReso = 11;
    constexpr int sculptMorph = 12;
    constexpr int dryLevel = 13;
} // namespace MappedHostParameter

} // namespace Tindrel
