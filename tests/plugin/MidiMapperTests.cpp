/*
 * Drives the mapper with MIDI as an audio block would and checks what comes out. Most tests learn
 * a mapping first, which arms a target and runs one block with the teaching message, then send
 * further blocks. Results show up in three places: session values with their host pushes, trigger
 * events, and pending action bits. Events and pushes are emptied before each block, but action
 * bits stay until taken, so tests drain them before a check that earlier blocks could disturb. The
 * remaining tests call the action queue and the table editing directly.
 */
#include "MidiMapTestSupport.h"

#include "plugin/host/HostParameters.h"
#include "plugin/midi/MappedValueWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Tindrel;
using namespace Tindrel::MidiMapTest;

namespace
{
constexpr MidiTarget kTempo = makeMidiTarget (MidiTargetKind::TempoBpm);
constexpr MidiTarget kOrbitRadius = makeMidiTarget (MidiTargetKind::OrbitRadius);
constexpr MidiTarget kPlayStop = makeMidiTarget (MidiTargetKind::PlayStop);

// Masks are needed because one take returns all pending bits together, and the value-changed bit
// may be set next to an action.
constexpr std::uint64_t kPlayStopBit = midiActionMask (MidiActionBit::PlayStop);
constexpr std::uint64_t kValueChangedBit = midiActionMask (MidiActionBit::MappedValueChanged);
} // namespace

TEST (MidiMapperLearn, AControllerAtRestDoesNotLearnAndTheFirstMoveIsLearnedWithoutBeingApplied)
{
    MappedSession s;
    const int revision = s.mapper.mappingRevision.load();
    // A controller at 0 is taken as resting, so the learn stays armed and waits for the next
    // message.
    s.learn (kTempo, cc (20, 0));
    EXPECT_TRUE (s.mapper.isLearnArmed());
    EXPECT_FALSE (s.mapper.findEntryFor (kTempo).has_value());

    s.send (cc (20, 127, 5), 1000);
    EXPECT_FALSE (s.mapper.isLearnArmed());
    EXPECT_EQ (s.mapper.getLearnTarget(), MidiTarget{});
    // Arming and the refused message leave the revision alone; storing the mapping raises it once.
    EXPECT_EQ (s.mapper.mappingRevision.load(), revision + 1);
    EXPECT_FLOAT_EQ (s.globals.bpm, 118.0f); // the learning message is not applied

    const auto entry = s.mapper.findEntryFor (kTempo);
    ASSERT_TRUE (entry.has_value());
    EXPECT_EQ (entry->srcKind, (int)MidiSourceKind::Cc);
    EXPECT_EQ (entry->ch, 0); // learned on channel 5, answers every channel
    EXPECT_EQ (entry->num, 20);
    EXPECT_EQ (entry->lastValue, 127);

    // The same value as the learning message still applies, since a continuous target needs no
    // change in value. Full scale gives 20 + 380 = 400.
    s.send (cc (20, 127, 9), 1100);
    EXPECT_FLOAT_EQ (s.globals.bpm, 400.0f);
    EXPECT_FLOAT_EQ (s.hostPushes.valueOf (MappedHostParameter::bpm), 400.0f);
    // Pins the enum's position to its row in the spec table, because the pushes are indexed by the
    // enum alone.
    EXPECT_STREQ (kHostParameterSpecs[(size_t)MappedHostParameter::bpm].id, "bpm");
    // Zero cannot be learned, but once mapped it is an ordinary value and gives the lowest tempo.
    s.send (cc (20, 0), 1200);
    EXPECT_FLOAT_EQ (s.globals.bpm, 20.0f);
}

TEST (MidiMapperLearn, RelearningMovesASourceOrATargetInsteadOfDuplicatingIt)
{
    MappedSession s;
    s.learn (kTempo, cc (20, 90));
    // A source drives one target at a time, so learning it again removes its earlier entry.
    s.learn (kOrbitRadius, cc (20, 90)); // same controller, other target
    EXPECT_FALSE (s.mapper.findEntryFor (kTempo).has_value());
    ASSERT_TRUE (s.mapper.findEntryFor (kOrbitRadius).has_value());

    // A target likewise keeps one source: the entry for controller 20 gives way to controller 21
    // and the count stays at 1.
    s.learn (kOrbitRadius, cc (21, 90)); // same target, other controller
    EXPECT_EQ (s.mapper.findEntryFor (kOrbitRadius)->num, 21);
    EXPECT_EQ (s.mapper.countActiveEntries(), 1);

    s.send (cc (20, 127), 2000); // the moved-away controller drives nothing now
    // 0.46 is the radius the session starts with, so neither the two learns nor this message has
    // written to it.
    EXPECT_FLOAT_EQ (s.masterFx.orbitRadius, 0.46f);
}

TEST (MidiMapperLearn, ANoteLearnedOntoAPadPlaysItAndLaterNotesPlayOnlyThroughTheMapping)
{
    MappedSession s;
    // Velocity 10 would be about 0.08, which is lifted to 0.25 so that the teaching hit can be
    // heard.
    s.learn (makeMidiTarget (MidiTargetKind::PadTrigger, 2), note (60, 10), 1000);
    // Marks the note as used by the mapping, so it is not also to be played in the ordinary way.
    EXPECT_TRUE (s.consumedNotes[60]);
    ASSERT_EQ (s.events->size(), 1);
    EXPECT_EQ ((*s.events)[0].voice, 2);
    EXPECT_FLOAT_EQ ((*s.events)[0].velocity, 0.25f); // learning hits are at least 0.25

    struct Case
    {
        int velocity;
        float expected;
    };
    // After learning, the floor drops to 0.08: velocity 1 is about 0.008 and is raised, while 64
    // and 127 pass unchanged. The three hits share one time and all play, since notes are not
    // debounced.
    for (const Case c : { Case{ 1, 0.08f }, Case{ 64, 64.0f / 127.0f }, Case{ 127, 1.0f } })
    {
        juce::MidiBuffer midi;
        midi.addEvent (note (60, c.velocity), 900); // beyond the block: clamped to its last sample
        s.runBlock (midi, 5000);
        EXPECT_TRUE (s.consumedNotes[60]);
        ASSERT_EQ (s.events->size(), 1);
        EXPECT_FLOAT_EQ ((*s.events)[0].velocity, c.expected);
        EXPECT_EQ ((*s.events)[0].sampleOffset, MappedSession::blockSize - 1);
    }
}

TEST (MidiMapperLearn, ALearnWithNoFreeEntryStoresNothingButIsConsumedAndReported)
{
    MappedSession s;
    juce::ValueTree full ("TindrelMidiMap");
    // Fills the table with notes on channels 1 and 2, each a distinct source. No sub is given, so
    // they all target pad 0 and leave the targets learned below without an entry.
    for (int i = 0; i < kNumMidiMappingEntries; ++i)
        full.appendChild (
            juce::ValueTree ("Map", { { "srcKind", 1 }, { "ch", 1 + i / 128 }, { "num", i % 128 }, { "tKind", 13 } }), nullptr);
    s.mapper.fromValueTree (full);
    ASSERT_EQ (s.mapper.countActiveEntries(), kNumMidiMappingEntries);

    const int revision = s.mapper.mappingRevision.load();
    // Neither this controller nor the tempo is in the table, so no entry can be moved and a free
    // one would be needed.
    s.learn (kTempo, cc (7, 100));
    EXPECT_FALSE (s.mapper.isLearnArmed());
    EXPECT_EQ (s.mapper.learnsWithoutFreeEntry.load(), 1);
    EXPECT_EQ (s.mapper.mappingRevision.load(), revision + 1); // the overlay redraws its disarmed outline
    EXPECT_FALSE (s.mapper.findEntryFor (kTempo).has_value());

    // A pad learned onto a full table still plays at once, from a controller no entry answers.
    const auto pad = makeMidiTarget (MidiTargetKind::PadTrigger, 4);
    // The event comes from the learning message itself. At 50 / 127, about 0.39, it is above the
    // learning floor of 0.25 and keeps its own velocity.
    s.learn (pad, cc (9, 50));
    EXPECT_EQ (s.mapper.learnsWithoutFreeEntry.load(), 2);
    EXPECT_EQ (s.mapper.mappingRevision.load(), revision + 2);
    ASSERT_EQ (s.events->size(), 1);
    EXPECT_EQ ((*s.events)[0].voice, 4);
    EXPECT_FLOAT_EQ ((*s.events)[0].velocity, 50.0f / 127.0f);
    EXPECT_FALSE (s.mapper.findEntryFor (pad).has_value());
}

TEST (MidiMapperLearn, PitchBendIsLearnedAtZeroButNeverFiresAnAction)
{
    MappedSession s;
    // A pitch wheel rests at its centre, 8192, so 0 is the end of its travel and not a resting
    // position as it is for a controller.
    s.learn (makeMidiTarget (MidiTargetKind::MorphSignal), bend (0));
    ASSERT_TRUE (s.mapper.findEntryFor (makeMidiTarget (MidiTargetKind::MorphSignal)).has_value());
    s.send (bend (16383), 2000);
    EXPECT_FLOAT_EQ (s.globals.globalSignal, 1.0f);

    s.learn (kPlayStop, bend (16383), 3000);
    // Clears whatever the learn left behind, so that the next take shows the two bends alone.
    s.mapper.takePendingActions();
    s.send (bend (0), 4000);
    // From 0 to full a second later would be a valid rise for a controller, well outside the
    // debounce time; the pitch bend source is what prevents the action.
    s.send (bend (16383), 5000);
    EXPECT_EQ (s.mapper.takePendingActions() & kPlayStopBit, 0u);
}

TEST (MidiMapperLearn, InvalidTargetsArmNoLearn)
{
    MappedSession s;
    // An empty target, a pad one past the last voice, an unknown kind and a sub one past its
    // range. They are refused on arming, before any MIDI arrives.
    for (const MidiTarget target : { MidiTarget{}, MidiTarget{ 13, 10 }, MidiTarget{ 50, 0 }, MidiTarget{ 47, 16 } })
    {
        s.mapper.armLearn (target);
        EXPECT_FALSE (s.mapper.isLearnArmed()) << target.kind << "/" << target.sub;
    }
}

// Controller gestures on buttons and pads: rising edges through 64, debounced.
struct EdgeCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    MidiTarget target;
    std::vector<std::pair<int, juce::uint32>> moves; // value, time in ms
    int expectedFires;
};

class MidiMapperRisingEdges : public ::testing::TestWithParam<EdgeCase>
{
};

TEST_P (MidiMapperRisingEdges, FireOncePerDebouncedRise)
{
    const auto& c = GetParam();
    MappedSession s;
    // A value of 0 would not be learned, hence 1. The 0 sent next puts the controller low before
    // the first counted move.
    s.learn (c.target, cc (30, 1), 0); // learned at rest-ish, so the first rise counts
    s.send (cc (30, 0), 0);

    int fires = 0;
    for (const auto& [value, time] : c.moves)
    {
        // The offset of 10 seconds keeps the first move clear of the debounce time that the
        // learning at 0 ms could start.
        s.send (cc (30, value), 10000 + time);
        // Counted after each block because the next one empties the events, and taking the bits
        // stops one press from being counted twice. A case uses either events or the play bit, so
        // the two sums do not overlap.
        fires += s.events->size();
        fires += (s.mapper.takePendingActions() & kPlayStopBit) != 0 ? 1 : 0;
    }
    EXPECT_EQ (fires, c.expectedFires);
}

// A value of 64 or more is high, and a rise fires only if more than the window has passed since
// the last one: 60 ms for buttons, 40 ms for pads. In the crossing case 63 stays low, 100 fires,
// 64 is still high and does nothing, and after the 0 the final 64 fires again.
INSTANTIATE_TEST_SUITE_P (
    Debounce, MidiMapperRisingEdges,
    ::testing::Values (
        EdgeCase{ "DiscreteWithin60Ms", kPlayStop, { { 0, 0 }, { 127, 10 }, { 0, 20 }, { 127, 30 } }, 1 },
        EdgeCase{ "DiscreteAt100MsGaps", kPlayStop, { { 0, 0 }, { 127, 100 }, { 0, 200 }, { 127, 300 } }, 2 },
        EdgeCase{ "DiscreteExactly60MsIsTooSoon", kPlayStop, { { 127, 0 }, { 0, 30 }, { 127, 60 } }, 1 },
        EdgeCase{ "DiscreteAfter61Ms", kPlayStop, { { 127, 0 }, { 0, 30 }, { 127, 61 } }, 2 },
        EdgeCase{ "DiscreteNeedsToCross64", kPlayStop, { { 63, 0 }, { 100, 100 }, { 64, 200 }, { 0, 300 }, { 64, 400 } }, 2 },
        EdgeCase{ "PadHeldHighFiresOnce",
                  makeMidiTarget (MidiTargetKind::PadTrigger, 4),
                  { { 127, 0 }, { 127, 100 }, { 100, 200 }, { 64, 300 } },
                  1 },
        EdgeCase{ "PadAfter41Ms", makeMidiTarget (MidiTargetKind::PadTrigger, 4), { { 127, 0 }, { 63, 20 }, { 127, 41 } }, 2 },
        EdgeCase{ "PadExactly40MsIsTooSoon",
                  makeMidiTarget (MidiTargetKind::PadTrigger, 4),
                  { { 127, 0 }, { 63, 20 }, { 127, 40 } },
                  1 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (MidiMapperApply, ControllerPadHitsUseTheUninvertedValueAndNotesQueueActionsAtOnce)
{
    MappedSession s;
    const auto pad = makeMidiTarget (MidiTargetKind::PadTrigger, 9);
    s.learn (pad, cc (40, 10));
    // Inversion would turn 100 into 27, which is below 64 and so no rise at all. The pad must fire
    // with the played value, 100 / 127.
    s.mapper.invertEntriesOf (pad);
    s.send (cc (40, 100), 5000);
    ASSERT_EQ (s.events->size(), 1);
    EXPECT_EQ ((*s.events)[0].voice, 9);
    EXPECT_FLOAT_EQ ((*s.events)[0].velocity, 100.0f / 127.0f);

    s.learn (makeMidiTarget (MidiTargetKind::NextPreset), note (70, 90), 6000);
    // Empties the queue, so the bit seen below can only come from the second note.
    s.mapper.takePendingActions();
    s.send (note (70, 90), 6001); // notes are not debounced
    EXPECT_TRUE (s.consumedNotes[70]);
    EXPECT_NE (s.mapper.takePendingActions() & midiActionMask (MidiActionBit::NextPreset), 0u);
}

TEST (MidiMapperApply, InvertedMappingReceivesOneMinusTheValue)
{
    MappedSession s;
    s.learn (kOrbitRadius, cc (50, 10));
    s.mapper.invertEntriesOf (kOrbitRadius);
    EXPECT_TRUE (s.mapper.findEntryFor (kOrbitRadius)->inv);
    // The radius is 0.15 + 0.7 * value, and inverted full scale is 0, which leaves 0.15. Sending 0
    // gives the full 0.85.
    s.send (cc (50, 127), 2000);
    EXPECT_FLOAT_EQ (s.masterFx.orbitRadius, 0.15f);
    s.send (cc (50, 0), 2100);
    EXPECT_FLOAT_EQ (s.masterFx.orbitRadius, 0.85f);
}

TEST (MidiMapperApply, ARestoredChannelOnlyAnswersThatChannel)
{
    MappedSession s;
    // Learning stores channel 0, so an entry tied to one channel has to come from a restored tree.
    // The source kind is left out and defaults to a controller.
    s.mapper.fromValueTree (
        juce::ValueTree ("TindrelMidiMap", {}, { juce::ValueTree ("Map", { { "ch", 2 }, { "num", 7 }, { "tKind", 37 } }) }));
    s.send (cc (7, 127, 1), 1000);
    EXPECT_FLOAT_EQ (s.masterFx.orbitRadius, 0.46f);
    s.send (cc (7, 127, 2), 1000);
    EXPECT_FLOAT_EQ (s.masterFx.orbitRadius, 0.85f);
}

// Every continuous kind, through a learned controller, into the live session.
struct ContinuousCase
{
    MidiTarget target;
    int value;
    // Takes the session as an argument because the cases are built before any session exists.
    std::function<float (const MappedSession&)> field;
    // Also the value expected in the host push, so both must be in the same units.
    float expected;
    const char* hostId; // nullptr: no host parameter behind it
};

TEST (MidiMapperApply, EveryContinuousKindWritesItsFormula)
{
    // These helpers turn a member pointer into a getter. The inner lambda captures by copy because
    // it outlives the helper's own parameters.
    const auto voice = [] (int v, float VoiceParams::*f)
    { return [=] (const MappedSession& s) { return s.voices[(size_t)v].*f; }; };
    // Converts to float so that int fields such as speed or scale fit the same comparison.
    const auto global = [] (auto GlobalParams::*f) { return [=] (const MappedSession& s) { return (float)(s.globals.*f); }; };
    const auto master = [] (auto MasterFxParams::*f) { return [=] (const MappedSession& s) { return (float)(s.masterFx.*f); }; };
    using K = MidiTargetKind;

    // Tempo at 64 works out to 20 + 380 * 64 / 127, about 211.5, and is expected as the whole
    // number 211. Voice knobs act on the selected voice, 3, while lane targets take the voice from
    // their sub, and lane lengths go to the edited bank, 2. An effect parameter's sub is slot * 4
    // + position, so 13 is slot 3, second value.
    const std::vector<ContinuousCase> cases{
        { makeMidiTarget (K::TempoBpm), 64, global (&GlobalParams::bpm), 211.0f, "bpm" },
        { makeMidiTarget (K::Speed), 127, global (&GlobalParams::speed), 3.0f, nullptr },
        { makeMidiTarget (K::Speed), 64, global (&GlobalParams::speed), 2.0f, nullptr },
        { makeMidiTarget (K::KeyRoot), 127, global (&GlobalParams::keyRoot), 11.0f, nullptr },
        { makeMidiTarget (K::ScaleSelect), 127, global (&GlobalParams::scale), 7.0f, nullptr },
        { makeMidiTarget (K::VoiceKnob, 0), 127, voice (3, &VoiceParams::material), 1.0f, nullptr },
        { makeMidiTarget (K::VoiceKnob, 2), 0, voice (3, &VoiceParams::pitch), -24.0f, nullptr },
        { makeMidiTarget (K::VoiceKnob, 2), 127, voice (3, &VoiceParams::pitch), 24.0f, nullptr },
        { makeMidiTarget (K::VoiceKnob, 6), 0, voice (3, &VoiceParams::pan), -1.0f, nullptr },
        { makeMidiTarget (K::VoiceKnob, 7), 0, voice (3, &VoiceParams::level), 0.0f, nullptr },
        { makeMidiTarget (K::VoiceFxSend), 0, voice (3, &VoiceParams::fxSend), 0.0f, nullptr },
        { makeMidiTarget (K::GlobalKnob, 2), 0, global (&GlobalParams::tightness), 0.0f, "tightness" },
        { makeMidiTarget (K::GlobalKnob, 3), 127, global (&GlobalParams::density), 1.0f, "density" },
        { makeMidiTarget (K::GlobalKnob, 5), 127, master (&MasterFxParams::masterGain), 1.2f, "masterGain" },
        { makeMidiTarget (K::ChainMode), 127, global (&GlobalParams::chainMode), 5.0f, nullptr },
        { makeMidiTarget (K::LaneFxSend, 8), 0, voice (8, &VoiceParams::fxSend), 0.0f, nullptr },
        { makeMidiTarget (K::LaneLength, 4), 0, [] (const MappedSession& s) { return (float)s.banks[2].lanes[4].length; }, 1.0f,
          nullptr },
        { makeMidiTarget (K::LaneLength, 4), 64, [] (const MappedSession& s) { return (float)s.banks[2].lanes[4].length; }, 9.0f,
          nullptr },
        { makeMidiTarget (K::MorphSignal), 127, global (&GlobalParams::globalSignal), 1.0f, "globalSignal" },
        { makeMidiTarget (K::MorphWarp), 0, global (&GlobalParams::globalAlien), 0.0f, "globalAlien" },
        { makeMidiTarget (K::OrbitRate), 127, master (&MasterFxParams::orbitRate), 7.0f, nullptr },
        { makeMidiTarget (K::OrbitRadius), 127, master (&MasterFxParams::orbitRadius), 0.85f, nullptr },
        { makeMidiTarget (K::SculptKnob, 0), 0, master (&MasterFxParams::sculptCutoff), 0.0f, "sculptCutoff" },
        { makeMidiTarget (K::SculptKnob, 1), 127, master (&MasterFxParams::sculptReso), 1.0f, "sculptReso" },
        { makeMidiTarget (K::SculptKnob, 2), 127, master (&MasterFxParams::sculptMorph), 1.0f, "sculptMorph" },
        { makeMidiTarget (K::SculptKnob, 3), 127, master (&MasterFxParams::sculptDrive), 1.0f, nullptr },
        { makeMidiTarget (K::LfoRate, 1), 127, [] (const MappedSession& s) { return (float)s.masterFx.lfos[1].rate; }, 7.0f,
          nullptr },
        { makeMidiTarget (K::LfoDepth, 0), 0, [] (const MappedSession& s) { return s.masterFx.lfos[0].depth; }, -1.0f, nullptr },
        { makeMidiTarget (K::FxSlotParam, 13), 0, [] (const MappedSession& s) { return s.masterFx.slots[3].p2; }, 0.0f, nullptr },
        { makeMidiTarget (K::FxSlotParam, 3), 0, [] (const MappedSession& s) { return s.masterFx.slots[0].mix; }, 0.0f, nullptr },
        { makeMidiTarget (K::FxRackDryLevel), 0, master (&MasterFxParams::dryLevel), 0.0f, "fxDryLevel" },
    };

    std::uint64_t kindsCovered = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "kind " << c.target.kind << " sub " << c.target.sub << " value " << c.value);
        // A new session for each case keeps values and entries of one kind from hiding a missing
        // write by another.
        auto s = std::make_unique<MappedSession>();
        s->globals.editPattern = 2;
        s->mapper.selectedVoice = 3;
        // Learning does not apply its value, so the field changes only with the message that
        // follows.
        s->learn (c.target, cc (11, 1));
        s->send (cc (11, c.value), 2000);

        EXPECT_FLOAT_EQ (c.field (*s), c.expected);
        EXPECT_NE (s->mapper.takePendingActions() & kValueChangedBit, 0u);
        // Looks at all host parameters, so a push to the wrong one fails as surely as a missing
        // push.
        for (int p = 0; p < kNumHostParameters; ++p)
        {
            const bool expectPush = c.hostId != nullptr && std::string (kHostParameterSpecs[(size_t)p].id) == c.hostId;
            EXPECT_EQ (s->hostPushes.has (p), expectPush) << kHostParameterSpecs[(size_t)p].id;
            if (expectPush)
                EXPECT_FLOAT_EQ (s->hostPushes.valueOf (p), c.expected);
        }
        kindsCovered |= std::uint64_t{ 1 } << c.target.kind;
    }
    // Fails when a continuous kind has no case above, so a new kind needs a row in the table. It
    // also fails if a row uses a kind that is not continuous.
    EXPECT_EQ (kindsCovered, kContinuousMidiTargetKinds);
}

TEST (MidiMapperApply, TheSelectedVoiceIsClampedToAVoiceSlot)
{
    MappedSession s;
    s.learn (makeMidiTarget (MidiTargetKind::VoiceKnob, 7), cc (12, 1));
    // 25 falls back to the last voice, 9, and -4 to the first, 0. The voice is read when the
    // message arrives, so changing the selection needs no new learn.
    s.mapper.selectedVoice = 25;
    s.send (cc (12, 0), 2000);
    EXPECT_FLOAT_EQ (s.voices[9].level, 0.0f);
    s.mapper.selectedVoice = -4;
    s.send (cc (12, 0), 2000);
    EXPECT_FLOAT_EQ (s.voices[0].level, 0.0f);
}

TEST (MidiMapperApply, ABusyStateLockKeepsTheLatestValueForTheNextBlock)
{
    MappedSession s;
    s.learn (kOrbitRadius, cc (60, 1));
    s.learn (kTempo, cc (61, 1));

    // The lock is not re-entrant and is held by this same thread, so the pass must try it and move
    // on; waiting would never end.
    s.stateLock.enter(); // the message thread is editing the session
    juce::MidiBuffer moves;
    moves.addEvent (cc (60, 30), 0);
    // Replaces the 30 held for the same mapping, while the tempo move below is held separately,
    // one value per mapping.
    moves.addEvent (cc (60, 90), 10);
    moves.addEvent (cc (61, 127), 20);
    s.runBlock (moves, 2000);
    s.stateLock.exit();
    EXPECT_FLOAT_EQ (s.masterFx.orbitRadius, 0.46f);
    // Host pushes wait together with the session write, so the host is not told of a value the
    // session lacks.
    EXPECT_TRUE (s.hostPushes.empty());
    // Drops bits from the learns and the blocked block, so the value-changed bit checked later
    // must come from the delivery.
    s.mapper.takePendingActions();

    s.runBlock ({}, 2010); // a block without MIDI delivers the held values
    EXPECT_FLOAT_EQ (s.masterFx.orbitRadius, 0.15f + 0.7f * 90.0f / 127.0f);
    EXPECT_FLOAT_EQ (s.globals.bpm, 400.0f);
    EXPECT_FLOAT_EQ (s.hostPushes.valueOf (MappedHostParameter::bpm), 400.0f);
    EXPECT_NE (s.mapper.takePendingActions() & kValueChangedBit, 0u);

    s.masterFx.orbitRadius = 0.5f; // delivered once, not again
    s.runBlock ({}, 2020);
    EXPECT_FLOAT_EQ (s.masterFx.orbitRadius, 0.5f);
}

TEST (MidiMapperApply, AHeldValueOfARemovedMappingIsDropped)
{
    MappedSession s;
    s.learn (kOrbitRadius, cc (60, 1));
    s.stateLock.enter();
    // The lock is busy, so 127 is held for the orbit radius and not yet written.
    s.send (cc (60, 127), 2000);
    s.stateLock.exit();
    s.mapper.removeEntriesOf (kOrbitRadius);
    // The held value must follow neither the removed target nor the new one, even though the
    // controller is the same. Both fields therefore keep their starting values through this
    // learn's own block and the empty one after it.
    s.learn (kTempo, cc (60, 1)); // the entry is reused by another target
    s.runBlock ({}, 2010);
    EXPECT_FLOAT_EQ (s.masterFx.orbitRadius, 0.46f);
    EXPECT_FLOAT_EQ (s.globals.bpm, 118.0f);
}

TEST (MidiMapperActions, DiscreteTargetsSetTheirBitsAndOutOfRangeSubsSetNothing)
{
    // Queueing an action touches no session, so a bare mapper is enough.
    TindrelMidiMapper mapper;
    using K = MidiTargetKind;
    // Kinds with subs take a run of neighbouring bits, one per sub. Fourth slot power, sub 3, is
    // 24 + 3 = 27, and the slot randomize run starts right after it at 28.
    const std::vector<std::pair<MidiTarget, int>> bits{
        { makeMidiTarget (K::PlayStop), 0 },
        { makeMidiTarget (K::RecordMaster), 1 },
        { makeMidiTarget (K::TempoLock), 2 },
        { makeMidiTarget (K::KeyLock), 3 },
        { makeMidiTarget (K::PreviousPreset), 4 },
        { makeMidiTarget (K::NextPreset), 5 },
        { makeMidiTarget (K::MutateAll), 6 },
        { makeMidiTarget (K::ToggleWorkspace), 7 },
        { makeMidiTarget (K::AuditionSelectedVoice), 8 },
        { makeMidiTarget (K::RandomizeSelectedVoice), 9 },
        { makeMidiTarget (K::LockSelectedVoice), 10 },
        { makeMidiTarget (K::AutoFollowBanks), 11 },
        { makeMidiTarget (K::FillVariations), 12 },
        { makeMidiTarget (K::RandomizePatternBank), 13 },
        { makeMidiTarget (K::SequencerLock), 14 },
        { makeMidiTarget (K::RandomizeMorph), 15 },
        { makeMidiTarget (K::MorphOrbiter), 16 },
        { makeMidiTarget (K::SculptFilterPower), 17 },
        { makeMidiTarget (K::RandomizeSculptFilter), 18 },
        { makeMidiTarget (K::LfoPower, 1), 20 },
        { makeMidiTarget (K::LfoRandomize, 0), 21 },
        { makeMidiTarget (K::RandomizeFxRack), 23 },
        { makeMidiTarget (K::FxSlotPower, 3), 27 },
        { makeMidiTarget (K::FxSlotRandomize, 0), 28 },
        { makeMidiTarget (K::BankSelect, 2), 34 },
    };
    for (const auto& [target, bit] : bits)
    {
        mapper.enqueueDiscreteAction (target);
        // Comparing the whole word shows that no other bit was set and that the previous take
        // emptied the queue.
        EXPECT_EQ (mapper.takePendingActions(), std::uint64_t{ 1 } << bit) << "kind " << target.kind;
    }

    // Lane actions live in their own sets with one bit per voice, apart from the main word, and a
    // second take of a set returns 0.
    mapper.enqueueDiscreteAction (makeMidiTarget (K::LaneMute, 8));
    mapper.enqueueDiscreteAction (makeMidiTarget (K::LaneRandomize, 0));
    mapper.enqueueDiscreteAction (makeMidiTarget (K::LaneRandomize, 9));
    EXPECT_EQ (mapper.takePendingLaneActions (MidiLaneActionSet::Mute), 1u << 8);
    EXPECT_EQ (mapper.takePendingLaneActions (MidiLaneActionSet::Randomize), (1u << 0) | (1u << 9));
    EXPECT_EQ (mapper.takePendingLaneActions (MidiLaneActionSet::Randomize), 0u);

    // Subs such as 32 and 40 do not fit a 32-bit shift, and a sub just past its range could land
    // on another kind's bit, so both must be refused before any shift. The last target is a valid
    // pad, but pads produce events and not queued actions.
    for (const MidiTarget bad : { MidiTarget{ 26, 10 }, MidiTarget{ 26, 32 }, MidiTarget{ 27, -1 }, MidiTarget{ 28, 40 },
                                  MidiTarget{ 20, 4 }, MidiTarget{ 41, 2 }, MidiTarget{ 45, -1 }, MidiTarget{ 46, 64 },
                                  MidiTarget{ 50, 0 }, MidiTarget{ -3, 0 }, MidiTarget{ 3, 0 }, MidiTarget{ 13, 1 } })
        mapper.enqueueDiscreteAction (bad);
    EXPECT_EQ (mapper.takePendingActions(), 0u);
    for (int set = 0; set < kNumMidiLaneActionSets; ++set)
        EXPECT_EQ (mapper.takePendingLaneActions ((MidiLaneActionSet)set), 0u);
}

// The class function and the mask state the same fact separately, so a kind added to one must be
// added to the other.
TEST (MidiMapperActions, TheContinuousClassMatchesTheContinuousMask)
{
    for (int kind = 0; kind < kNumMidiTargetKinds; ++kind)
        EXPECT_EQ (getMidiTargetClass (kind) == MidiTargetClass::Continuous, ((kContinuousMidiTargetKinds >> kind) & 1u) != 0)
            << kind;
}

TEST (MidiMapperEditor, ClearAllEmptiesTheTableAndTheLearnState)
{
    MappedSession s;
    s.learn (kTempo, cc (1, 5));
    // Arming after a completed learn leaves both a stored entry and a pending learn to clear.
    s.mapper.armLearn (kOrbitRadius);
    const int revision = s.mapper.mappingRevision.load();
    s.mapper.clearAll();
    EXPECT_EQ (s.mapper.countActiveEntries(), 0);
    EXPECT_FALSE (s.mapper.isLearnArmed());
    // Unlike a restore, which leaves the selection and the armed learn in place, clearing resets
    // them too, and the whole step raises the revision once.
    EXPECT_EQ (s.mapper.getSelectedTarget(), MidiTarget{});
    EXPECT_EQ (s.mapper.getLearnTarget(), MidiTarget{});
    EXPECT_EQ (s.mapper.mappingRevision.load(), revision + 1);
}
