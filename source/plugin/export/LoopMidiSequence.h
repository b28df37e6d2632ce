#pragma once

// The loop's step pattern as one MIDI track: a tempo event, the hits of every
// active lane as note pairs, and the end of the track at the loop's end.

#include "dsp/model/SessionModel.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace Tindrel
{

constexpr int kMidiTicksPerQuarter = 480;

// Ticks per sixteenth step at a speed index: 240, 120, 80 or 60 (the speed
// shortens the steps; the tempo event keeps the session tempo).
int midiTicksPerStep (int speed) noexcept;

// The bank step s plays: with the chain off, or in the Random and Drunk modes,
// the edited bank; otherwise the chain mode's bank for bar s / 16 (Lock counts as
// Forward).
int midiBankForStep (const GlobalParams& sanitizedGlobals, int step, bool chain) noexcept;

// Timestamps are integer ticks. Hits starting at or after the loop's end are left
// out and notes are cut at the loop's end; a note of a lane ends no later than the
// lane's next note starts, so overlapping repeats stay correctly paired.
juce::MidiMessageSequence buildLoopMidiSequence (const GlobalParams& globals, const BankArray& banks, int bars, bool chain);

} // namespace Tindrel
