#pragma once

#include "MidiTarget.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace Tindrel
{

enum class MidiSourceKind : int
{
    Cc = 0,
    Note,
    PitchBend
};

// One binding of a MIDI source to a target; trivially copyable so the table can be
// copied out under the mapper's spin lock.
struct MidiMappingEntry
{
    bool active = false;
    int srcKind = 0;  // MidiSourceKind
    int ch = 0;       // 1..16; 0 or below = any channel
    int num = 0;      // controller or note number; 0 for pitch bend
    bool inv = false; // continuous targets receive 1 - value
    MidiTarget target;
    int lastValue = -1;           // previous raw controller value for rising edges; -1 = none
    std::uint32_t lastTimeMs = 0; // millisecond counter of the last trigger, for debouncing

    // "Any Ch CC 7", "Ch 2 Note C#3 (61)", "Unassigned" for an inactive entry.
    juce::String getDetailedSource() const;

    // The overlay's badge: "C2:CC7", "C#3", "PB"; empty for an inactive entry.
    juce::String getShortBadge() const;

    // Note 60 is "C3", note 0 "C-2"; the note is clamped to 0..127.
    static juce::String noteToName (int note);
};

} // namespace Tindrel
