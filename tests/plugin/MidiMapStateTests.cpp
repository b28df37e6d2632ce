/*
 * Checks how the mapping table is written to a "TindrelMidiMap" tree and rebuilt from one. The
 * tests fill a table either by learning from MIDI or by handing fromValueTree a hand-built tree,
 * then read it back through toValueTree and findEntryFor. Where the stored form alone proves
 * little, they also send MIDI through a block and look at the trigger events, action bits and
 * session values it leaves. The last test repeats this with seeded random trees and random MIDI,
 * checking ranges instead of exact results.
 */
#include "MidiMapTestSupport.h"

#include <gtest/gtest.h>

using namespace Tindrel;
using namespace Tindrel::MidiMapTest;

namespace
{
// Sets just the attributes it is given, so a test can leave one out and see which default the
// restore fills in.
juce::ValueTree mapChild (const juce::NamedValueSet& attributes)
{
    juce::ValueTree child ("Map");
    for (const auto& attribute : attributes)
        child.setProperty (attribute.name, attribute.value, nullptr);
    return child;
}

// XML holds attributes as text, so the returned tree carries strings where the input had ints,
// bools or doubles. An invalid tree yields no XML and comes back as an invalid tree.
juce::ValueTree throughXml (const juce::ValueTree& tree)
{
    const auto xml = tree.createXml();
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}
} // namespace

TEST (MidiMapState, ActiveEntriesAreWrittenInTableOrderAndRestoredThroughXml)
{
    // The learning order is deliberately not the order of the kinds: the orbit radius (37) comes
    // before the pad (13). The children must therefore follow the table and not a sort by kind.
    MappedSession s;
    s.learn (makeMidiTarget (MidiTargetKind::OrbitRadius), cc (20, 9));
    s.learn (makeMidiTarget (MidiTargetKind::PadTrigger, 3), note (61, 90));
    s.learn (makeMidiTarget (MidiTargetKind::LfoDepth, 1), bend (100));
    // Inverting one entry makes its "inv" differ from the default of false, so the check below
    // proves that the flag was really written.
    s.mapper.invertEntriesOf (makeMidiTarget (MidiTargetKind::OrbitRadius));

    const auto tree = throughXml (s.mapper.toValueTree());
    ASSERT_TRUE (tree.hasType ("TindrelMidiMap"));
    ASSERT_EQ (tree.getNumChildren(), 3);
    const auto first = tree.getChild (0);
    EXPECT_TRUE (first.hasType ("Map"));
    EXPECT_EQ ((int)first["srcKind"], 0);
    // Learned from channel 1 but written as 0, which stands for any channel.
    EXPECT_EQ ((int)first["ch"], 0);
    EXPECT_EQ ((int)first["num"], 20);
    EXPECT_TRUE ((bool)first["inv"]);
    EXPECT_EQ ((int)first["tKind"], 37);
    EXPECT_EQ ((int)first["tSub"], 0);
    EXPECT_EQ ((int)tree.getChild (1)["tSub"], 3);
    EXPECT_EQ ((int)tree.getChild (2)["srcKind"], 2);

    MappedSession restored;
    // The whole restore counts as one change: three entries come in, yet the revision goes up by
    // one.
    const int revision = restored.mapper.mappingRevision.load();
    restored.mapper.fromValueTree (tree);
    EXPECT_EQ (restored.mapper.mappingRevision.load(), revision + 1);
    EXPECT_TRUE (restored.mapper.toValueTree().isEquivalentTo (tree));

    const auto pad = restored.mapper.findEntryFor (makeMidiTarget (MidiTargetKind::PadTrigger, 3));
    ASSERT_TRUE (pad.has_value());
    // The last value and time belong to the running session and start afresh on restore. A last
    // value of -1 lies outside a controller's 0 to 127, so it cannot be mistaken for a real
    // position.
    EXPECT_EQ (pad->lastValue, -1);
    EXPECT_EQ (pad->lastTimeMs, 0u);
}

TEST (MidiMapState, MissingAttributesTakeTheirDefaults)
{
    MappedSession s;
    // The target kind is the sole attribute here; source, channel, number, inversion and sub must
    // all come from defaults.
    s.mapper.fromValueTree (juce::ValueTree ("TindrelMidiMap", {}, { mapChild ({ { "tKind", 37 } }) }));
    const auto entry = s.mapper.findEntryFor (makeMidiTarget (MidiTargetKind::OrbitRadius));
    ASSERT_TRUE (entry.has_value());
    EXPECT_EQ (entry->srcKind, (int)MidiSourceKind::Cc);
    EXPECT_EQ (entry->ch, 0);
    EXPECT_EQ (entry->num, 0);
    EXPECT_FALSE (entry->inv);

    // One message proves the defaults together: controller 0 matches number 0, channel 16 is
    // accepted because channel 0 means any, and 127 gives the top of the range, 0.85, because the
    // entry is not inverted.
    s.send (cc (0, 127, 16), 1000);
    EXPECT_FLOAT_EQ (s.masterFx.orbitRadius, 0.85f);
}

TEST (MidiMapState, RestoreKeepsTheFirst192MapChildrenAndSkipsOtherTypes)
{
    juce::ValueTree tree ("TindrelMidiMap");
    // Carries usable attributes and a type name that begins with "Map", so nothing but an exact
    // type comparison keeps it out of the table.
    tree.appendChild (juce::ValueTree ("Mapping", { { "num", 1 }, { "tKind", 1 } }), nullptr);
    // Number and channel together give each child its own source. For example, i = 191 becomes
    // note 63 on channel 2 for pad 1, and i = 198 becomes note 70 on channel 2, past the last kept
    // index of 191.
    for (int i = 0; i < 200; ++i)
        tree.appendChild (
            mapChild ({ { "srcKind", 1 }, { "num", i % 128 }, { "ch", 1 + i / 128 }, { "tKind", 13 }, { "tSub", i % 10 } }),
            nullptr);

    MappedSession s;
    s.mapper.fromValueTree (tree);
    EXPECT_EQ (s.mapper.countActiveEntries(), kNumMidiMappingEntries);
    // Writing the table back shows which children were kept, since the count alone would also fit
    // a restore that kept the last 192.
    const auto written = s.mapper.toValueTree();
    ASSERT_EQ (written.getNumChildren(), kNumMidiMappingEntries);
    EXPECT_EQ ((int)written.getChild (191)["num"], 63); // source child 191: child 0 is not a "Map"
    EXPECT_EQ ((int)written.getChild (191)["ch"], 2);

    s.send (note (70, 100, 2), 1000); // child 199 (note 71 ch 2) was beyond the cap ...
    EXPECT_EQ (s.events->size(), 0);
    s.send (note (63, 100, 2), 1000); // ... child 191 (note 63 ch 2) made it
    ASSERT_EQ (s.events->size(), 1);
    // Pad 1, because 191 % 10 = 1.
    EXPECT_EQ ((*s.events)[0].voice, 1);
}

TEST (MidiMapState, RestoreReplacesTheTableButNotTheLearnState)
{
    MappedSession s;
    s.learn (makeMidiTarget (MidiTargetKind::TempoBpm), cc (3, 3));
    // Armed after the first learn has finished, so the session now holds one stored entry and,
    // separately, a pending learn on another target.
    s.mapper.armLearn (makeMidiTarget (MidiTargetKind::MorphWarp));
    s.mapper.mapMode = true;

    s.mapper.fromValueTree (juce::ValueTree ("TindrelMidiMap"));
    EXPECT_EQ (s.mapper.countActiveEntries(), 0);
    EXPECT_TRUE (s.mapper.isLearnArmed());
    EXPECT_TRUE (s.mapper.mapMode.load());
    // Arming also selects its target, and the restore leaves that selection alone.
    EXPECT_EQ (s.mapper.getSelectedTarget(), makeMidiTarget (MidiTargetKind::MorphWarp));

    s.mapper.fromValueTree (juce::ValueTree()); // an invalid element empties the table too
    EXPECT_EQ (s.mapper.countActiveEntries(), 0);
}

// A later version's kinds, subs and sources: kept, written back as they were, inert when they fire.
TEST (MidiMapState, EntriesWithUnknownKindsSubsOrSourcesAreKeptButDoNothing)
{
    // The rows below all use number 1 on any channel, so a single controller message reaches each
    // one whose source is a controller. They cover subs outside their kind's range, kinds outside
    // the known ones, and source kinds 3 and -1 on an otherwise valid orbit radius target.
    juce::ValueTree tree ("TindrelMidiMap");
    for (const auto& [srcKind, kind, sub] :
         std::initializer_list<std::tuple<int, int, int>>{ { 0, 26, 40 }, // a lane mute whose bit would wrap onto voice 8
                                                           { 0, 26, -1 },
                                                           { 0, 20, 64 },
                                                           { 0, 47, 16 },
                                                           { 0, 13, 10 },
                                                           { 0, 50, 0 },
                                                           { 0, -1, 0 },
                                                           { 3, 37, 0 },
                                                           { -1, 37, 0 },
                                                           { 0, 1, 1 } })
        tree.appendChild (
            mapChild (
                { { "srcKind", srcKind }, { "ch", 0 }, { "num", 1 }, { "inv", false }, { "tKind", kind }, { "tSub", sub } }),
            nullptr);
    // The one valid row. Its mute bit shows that the message did reach the table, so the silence
    // of the other rows means something.
    tree.appendChild (
        mapChild ({ { "srcKind", 0 }, { "ch", 0 }, { "num", 1 }, { "inv", false }, { "tKind", 26 }, { "tSub", 8 } }), nullptr);

    MappedSession s;
    s.mapper.fromValueTree (throughXml (tree));
    // Unknown entries count as active and take up table space like known ones.
    EXPECT_EQ (s.mapper.countActiveEntries(), tree.getNumChildren());
    // Both sides go through XML so that their values are compared in the same text form.
    EXPECT_TRUE (throughXml (s.mapper.toValueTree()).isEquivalentTo (throughXml (tree)));

    // A restored entry has no earlier value, so a first 127 already counts as a rise and fires the
    // mute. The note that follows has the same number but matches no known source here.
    s.send (cc (1, 127), 1000);
    s.send (note (1, 127), 2000);
    EXPECT_EQ (s.events->size(), 0);
    EXPECT_EQ (s.mapper.takePendingLaneActions (MidiLaneActionSet::Mute), 1u << 8); // only the lane mute of voice 8
    // The value-changed bit is masked out because this check is about actions; the orbit radius
    // below covers the values.
    EXPECT_EQ (s.mapper.takePendingActions() & ~midiActionMask (MidiActionBit::MappedValueChanged), 0u);
    EXPECT_EQ (s.masterFx.orbitRadius, MasterFxParams{}.orbitRadius);
}

// Seeded random "TindrelMidiMap" elements, then random MIDI through the pass:
// nothing may crash and every effect stays inside the session's ranges.
TEST (MidiMapState, FuzzedRestoredTablesNeverActOutOfRange)
{
    // The seed is fixed, so a failing round can be repeated. All draws share this one state, so
    // adding, removing or reordering a draw changes everything that follows it.
    std::uint32_t state = 0x5eed1234u;
    const auto draw = [&state] (std::uint32_t range)
    {
        state = nextRandomState (state);
        // Gives 0 to range - 1 from the upper 24 bits, so the cast to int cannot go negative. The
        // range must not be zero.
        return (int)((state >> 8) % range);
    };
    // Five of the eight cases give values of an awkward type or size. The other three give a small
    // int from -2 to likelyRange + 1, which is mostly valid but crosses both ends; a likely range
    // of 3 yields -2 to 4.
    const auto randomAttribute = [&] (int likelyRange) -> juce::var
    {
        switch (draw (8))
        {
            case 0:
                return juce::var (juce::String::toHexString ((int)state) + "x");
            case 1:
                // Runs from -5.0e32 to about 5.0e32, nearly always far beyond what an int can
                // hold.
                return juce::var ((double)draw (1000) * 1.0e30 - 5.0e32);
            case 2:
                return juce::var (std::numeric_limits<double>::quiet_NaN());
            case 3:
                // Uses the whole 32-bit state, because draw returns at most 24 bits and could
                // never give a negative or very large int.
                state = nextRandomState (state);
                return juce::var ((int)state);
            case 4:
                return juce::var (draw (2) == 0);
            default:
                return juce::var (draw ((std::uint32_t)likelyRange + 4) - 2);
        }
    };
    const char* const names[] = { "srcKind", "ch", "num", "inv", "tKind", "tSub" };
    // Matched to the names above by index, so both arrays must change together. The 17 for "ch"
    // covers 0 for any channel plus channels 1 to 16.
    const int likelyRanges[] = { 3, 17, 128, 2, kNumMidiTargetKinds, 16 };

    const juce::uint8 sysEx[] = { 0x7d, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09 };

    for (int round = 0; round < 150; ++round)
    {
        SCOPED_TRACE (round);
        auto s = std::make_unique<MappedSession>();
        // A copy taken before the restore, for the step comparison at the end of the round.
        const auto untouchedBanks = s->banks;

        juce::ValueTree tree ("TindrelMidiMap");
        // Up to 259 children, so some rounds go past the table's 192 entries and others leave it
        // nearly or wholly empty.
        const int children = draw (260);
        for (int c = 0; c < children; ++c)
        {
            juce::ValueTree child (draw (10) == 0 ? "Other" : "Map");
            for (int a = 0; a < 6; ++a)
                if (draw (6) != 0)
                    child.setProperty (names[a], randomAttribute (likelyRanges[a]), nullptr);
            tree.appendChild (child, nullptr);
        }
        // Half the rounds keep the in-memory types such as NaN and bool; the other half hand the
        // same kind of values over as text.
        s->mapper.fromValueTree (draw (2) == 0 ? tree : throughXml (tree));
        // Selected voices from -10 to 19 and edit patterns from -4 to 7 reach below zero and
        // beyond the last slot, so each use as an index has to be clamped or checked.
        s->mapper.selectedVoice = draw (30) - 10;
        s->globals.editPattern = draw (12) - 4;

        EXPECT_LE (s->mapper.toValueTree().getNumChildren(), kNumMidiMappingEntries);

        for (int block = 0; block < 20; ++block)
        {
            juce::MidiBuffer midi;
            for (int m = 0; m < 24; ++m)
            {
                const int channel = 1 + draw (16);
                // Positions run from -50 to 349 against a block of 256 samples, yet the trigger
                // offsets checked below must lie inside the block.
                const int position = draw (400) - 50;
                switch (draw (4))
                {
                    case 0:
                        midi.addEvent (cc (draw (128), draw (128), channel), position);
                        break;
                    case 1:
                        // The velocity can be 0, which MIDI treats as a note-off, so it must not
                        // appear as a trigger with zero velocity.
                        midi.addEvent (note (draw (128), draw (128), channel), position);
                        break;
                    case 2:
                        midi.addEvent (bend (draw (16384), channel), position);
                        break;
                    default: // never mapped, never learned
                        midi.addEvent (draw (2) == 0 ? juce::MidiMessage::programChange (channel, draw (128))
                                                     : juce::MidiMessage::createSysExMessage (sysEx, (int)sizeof (sysEx)),
                                       position);
                        break;
                }
            }
            // Blocks are 37 ms apart, inside both debounce windows (40 ms for pads, 60 ms for
            // buttons), while two blocks make 74 ms and clear both. Rises are thus both dropped
            // and accepted.
            s->runBlock (midi, (juce::uint32) (block * 37));

            for (const auto& event : *s->events)
            {
                EXPECT_TRUE (event.voice >= 0 && event.voice < kNumVoices);
                EXPECT_TRUE (event.sampleOffset >= 0 && event.sampleOffset < MappedSession::blockSize);
                EXPECT_TRUE (event.velocity > 0.0f && event.velocity <= 1.0f);
            }
        }

        // The bits have piled up over all 20 blocks because nothing took them in between, so one
        // look covers the round. None may lie at 37 or above, and no lane bit may lie beyond the
        // last voice.
        EXPECT_EQ (s->mapper.takePendingActions() >> 37, 0u);
        for (int set = 0; set < kNumMidiLaneActionSets; ++set)
            EXPECT_EQ (s->mapper.takePendingLaneActions ((MidiLaneActionSet)set) >> kNumVoices, 0u);

        const auto& g = s->globals;
        EXPECT_TRUE (g.bpm >= 20.0f && g.bpm <= 400.0f);
        EXPECT_TRUE (g.speed >= 0 && g.speed < kNumSpeeds && g.keyRoot >= 0 && g.keyRoot < 12);
        EXPECT_TRUE (g.scale >= 0 && g.scale < kNumScales && g.chainMode >= 0 && g.chainMode < kNumChainModes);
        EXPECT_TRUE (s->masterFx.orbitRate >= 0 && s->masterFx.orbitRate < kNumRates);
        EXPECT_TRUE (s->masterFx.dryLevel >= 0.0f && s->masterFx.dryLevel <= 1.0f);
        for (const auto& voice : s->voices)
        {
            // Mutes, solos and locks are only queued as bits for someone to take; the pass itself
            // must not write these flags.
            EXPECT_FALSE (voice.muted || voice.soloed || voice.locked);
            EXPECT_TRUE (voice.pitch >= -24.0f && voice.pitch <= 24.0f && voice.pan >= -1.0f && voice.pan <= 1.0f);
        }
        for (int b = 0; b < kNumBanks; ++b)
            for (int v = 0; v < kNumVoices; ++v)
            {
                // A mapping may change a lane's length within its limits, but the step data must
                // stay byte for byte as it was.
                const auto& lane = s->banks[(size_t)b].lanes[(size_t)v];
                EXPECT_TRUE (lane.length >= 1 && lane.length <= kNumSteps);
                EXPECT_EQ (
                    std::memcmp (lane.steps.data(), untouchedBanks[(size_t)b].lanes[(size_t)v].steps.data(), sizeof (lane.steps)),
                    0);
            }
    }
}
