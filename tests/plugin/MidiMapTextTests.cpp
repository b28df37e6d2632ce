/*
 * Checks the texts shown for a mapping: the long and short forms of its source, the note names
 * inside them, and the fixed captions of target kinds. It works on plain entries and static
 * functions, with no mapper or session.
 */
#include "plugin/midi/MidiMappingEntry.h"

#include <gtest/gtest.h>

using namespace Tindrel;

namespace
{
// The source is stored as a plain int, which is what lets a test overwrite it with a number
// outside the enum.
MidiMappingEntry activeEntry (MidiSourceKind source, int channel, int number)
{
    MidiMappingEntry entry;
    entry.active = true;
    entry.srcKind = (int)source;
    entry.ch = channel;
    entry.num = number;
    return entry;
}
} // namespace

TEST (MidiMapTexts, SourcesReadAsDetailedTextsAndShortBadges)
{
    struct Case
    {
        MidiMappingEntry entry;
        const char* detailed;
        const char* badge;
    };
    // Active but of unknown source kind 7, so its empty texts differ from the "Unassigned" of an
    // inactive entry.
    MidiMappingEntry unknownSource = activeEntry (MidiSourceKind::Cc, 3, 1);
    unknownSource.srcKind = 7;

    // Channels of zero or below read as any channel and add no prefix to the badge. For number 200
    // the name is clamped to G8 while the brackets still show the raw 200.
    for (const auto& c : {
             Case{ MidiMappingEntry{}, "Unassigned", "" },
             Case{ activeEntry (MidiSourceKind::Note, 0, 61), "Any Ch Note C#3 (61)", "C#3" },
             Case{ activeEntry (MidiSourceKind::Cc, 2, 7), "Ch 2 CC 7", "C2:CC7" },
             Case{ activeEntry (MidiSourceKind::Cc, -3, 1), "Any Ch CC 1", "CC1" },
             Case{ activeEntry (MidiSourceKind::PitchBend, 0, 0), "Any Ch Pitch Bend", "PB" },
             Case{ activeEntry (MidiSourceKind::PitchBend, 16, 0), "Ch 16 Pitch Bend", "C16:PB" },
             Case{ activeEntry (MidiSourceKind::Note, 5, 200), "Ch 5 Note G8 (200)", "C5:G8" },
             Case{ unknownSource, "", "" },
         })
    {
        EXPECT_EQ (c.entry.getDetailedSource(), c.detailed);
        EXPECT_EQ (c.entry.getShortBadge(), c.badge);
    }
}

TEST (MidiMapTexts, NoteNamesUseFlatsAndOctaveMinusTwoAndClampTheNote)
{
    // The octave is note / 12 - 2, so 60 gives 5 - 2 = 3 and 127 gives 10 - 2 = 8.
    EXPECT_EQ (MidiMappingEntry::noteToName (60), "C3");
    EXPECT_EQ (MidiMappingEntry::noteToName (0), "C-2");
    EXPECT_EQ (MidiMappingEntry::noteToName (-7), "C-2");
    // Flats are used here and for 63, whereas note 61 reads C# in the source texts above.
    EXPECT_EQ (MidiMappingEntry::noteToName (70), "Bb3");
    EXPECT_EQ (MidiMappingEntry::noteToName (63), "Eb3");
    EXPECT_EQ (MidiMappingEntry::noteToName (127), "G8");
    EXPECT_EQ (MidiMappingEntry::noteToName (1000), "G8");
}

TEST (MidiMapTexts, FixedCaptionsNameTheirKindAndOthersAreLeftToThePanels)
{
    EXPECT_STREQ (getMidiTargetKindCaption ((int)MidiTargetKind::PlayStop), "Play / Stop");
    EXPECT_STREQ (getMidiTargetKindCaption ((int)MidiTargetKind::FillVariations), "Fill B-D Variations");
    EXPECT_STREQ (getMidiTargetKindCaption ((int)MidiTargetKind::RandomizeFxRack), "Randomize FX Rack");
    // Kinds without a fixed caption and numbers outside the range give an empty string, not a null
    // pointer, which EXPECT_STREQ would tell apart.
    EXPECT_STREQ (getMidiTargetKindCaption ((int)MidiTargetKind::PadTrigger), "");
    EXPECT_STREQ (getMidiTargetKindCaption (kNumMidiTargetKinds), "");
    EXPECT_STREQ (getMidiTargetKindCaption (-1), "");
}
