/*
 * Builds the display texts for a mapping's source, a long form and a short badge, both using
 * noteToName for notes and leaving out the channel number when the entry accepts any channel.
 */
#include "MidiMappingEntry.h"

namespace Tindrel
{

juce::String MidiMappingEntry::getDetailedSource() const
{
    if (!active)
        return "Unassigned";

    const juce::String channel = ch < 1 ? juce::String ("Any Ch ") : "Ch " + juce::String (ch) + " ";
    switch (srcKind)
    {
        case (int)MidiSourceKind::Cc:
            return channel + "CC " + juce::String (num);
        case (int)MidiSourceKind::Note:
            return channel + "Note " + noteToName (num) + " (" + juce::String (num) + ")";
        case (int)MidiSourceKind::PitchBend:
            return channel + "Pitch Bend";
        // Restored entries keep source kinds unknown here, and these show as empty text.
        default:
            return {};
    }
}

juce::String MidiMappingEntry::getShortBadge() const
{
    if (!active)
        return {};

    const juce::String channel = ch <= 0 ? juce::String() : "C" + juce::String (ch) + ":";
    switch (srcKind)
    {
        case (int)MidiSourceKind::Cc:
            return channel + "CC" + juce::String (num);
        case (int)MidiSourceKind::Note:
            return channel + noteToName (num);
        case (int)MidiSourceKind::PitchBend:
            return channel + "PB";
        default:
            return {};
    }
}

juce::String MidiMappingEntry::noteToName (int note)
{
    static const char* const names[] = { "C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" };
    // Clamped first, as a negative note would give a negative index into names. Note 61 has
    // remainder 1 and octave 61 / 12 - 2 = 3, so "C#3"; 127 is "G8".
    note = juce::jlimit (0, 127, note);
    return juce::String (names[note % 12]) + juce::String (note / 12 - 2);
}

} // namespace Tindrel
