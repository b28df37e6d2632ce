#pragma once

#include "LockState.h"
#include "SessionSnapshot.h"

#include <juce_data_structures/juce_data_structures.h>

namespace Tindrel
{

// Everything of a session the "TindrelStateV2" document carries, except the
// MIDI map, whose sub-tree its owner writes and reads.
struct SessionDocument
{
    int presetIdx = 0;
    SessionSnapshot session;
    LockState locks;
};

extern const juce::Identifier kSessionRootType; // "TindrelStateV2"

// The whole document: root attributes, master LFOs, slots, voices, patterns,
// locks, knob LFOs and the given MIDI-map element (skipped when invalid).
juce::ValueTree createSessionTree (const SessionDocument& document, const juce::ValueTree& midiMap);

// Reads a document into `document`, which holds the current session on entry:
// root attributes fall back to their defaults, knob LFOs are cleared before
// they are read, and any other part the document lacks keeps its current
// value. Non-finite numbers take their defaults, and every enumeration and
// knob outside the session's ranges is clamped into them (the host-backed
// values are the processor's to clamp). Returns false, changing
// nothing, when the tree is not a session document. `midiMap` receives the
// document's MIDI-map element, or an invalid tree when it has none.
bool readSessionTree (const juce::ValueTree& root, SessionDocument& document, juce::ValueTree& midiMap);

// One lane's cells as "level,ratchet,probability;" sixteen times, and back.
juce::String encodeSteps (const VoiceLane& lane);
void decodeSteps (const juce::String& text, VoiceLane& lane);

} // namespace Tindrel
