// The sequencer, the voices and the MIDI out of the built VST3, driven by a
// host transport and checked sample by sample.

#include <gtest/gtest.h>

#include "HostedTindrel.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <utility>

using namespace TindrelHostTest;

namespace
{
// Indexed by voice slot, which is also the lane number. The numbers have gaps, so 37 or 41 match
// no entry, and the tests below use such notes to reach the fallback by slot number.
constexpr int kVoiceNotes[10] = { 36, 38, 42, 45, 46, 49, 50, 52, 53, 55 };
// Each note-off is expected this many samples after its note-on, whatever the speed. The closest
// two notes of one lane get in the groove tests is about 2596 samples (3000 less a swing of 404),
// so no retrigger ends a note early.
constexpr juce::int64 kNoteLength = 1680; // max (64, round (0.035 * 48000))

using NoteAt = std::pair<juce::int64, int>; // sample, note number

// Swing of a lane's step, in steps.
double swingInSteps (int lane, juce::int64 step, double gravity)
{
    // Odd steps come late by an amount that depends on lane % 3. Lane 2 at gravity 0.337 gets 0.40
    // * 0.337 = 0.1348 steps, or 808.8 samples of a 6000-sample step.
    double swing = step % 2 == 1 ? (0.28 + 0.06 * (lane % 3)) * gravity : 0.0;
    // This never adds to the odd-step swing, since step % 4 == 2 is even. From lane 2 up, gravity
    // 0.337 delays such a step by 0.03033 of its length.
    if (lane >= 2 && step % 4 == 2)
        swing += 0.09 * gravity;
    return swing;
}

// The tempo equals the host's 120 BPM and density 1.0 keeps thinning out of the expected notes, so
// a test varies just the voice count, the swing and the cells.
std::unique_ptr<juce::XmlElement> grooveDocument (int voices, double gravity, const std::vector<juce::String>& lanes)
{
    auto document = documentWithLanes (lanes);
    document->setAttribute ("bpm", 120.0);
    document->setAttribute ("gravity", gravity);
    document->setAttribute ("density", 1.0);
    document->setAttribute ("activeVoiceCount", voices);
    return document;
}

// Notes of several lanes can share a sample, and their order there is not part of the check.
// Sorting by sample and then by note removes it, while duplicates stay in the list and still make
// a comparison fail.
std::vector<NoteAt> sortedNotes (const std::vector<TimedMidi>& events)
{
    std::vector<NoteAt> notes;
    for (const auto& e : events)
        notes.emplace_back (e.sample, e.message.getNoteNumber());
    std::sort (notes.begin(), notes.end());
    return notes;
}

// A quarter note lasts 24000 samples here, so speed 1 with its 6000 samples plays sixteenths.
// Speed and samplesPerStep must be changed together, because the expected times come from
// samplesPerStep alone.
struct Groove
{
    double gravity;
    int speed;
    juce::int64 samplesPerStep; // at the host's 120 BPM and 48 kHz
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Groove. Without it a failing case would be shown as raw bytes.
void PrintTo (const Groove& groove, std::ostream* os)
{
    *os << "gravity " << groove.gravity << ", speed " << groove.speed;
}

class Vst3GrooveTiming : public ::testing::TestWithParam<Groove>
{
};
} // namespace

TEST_P (Vst3GrooveTiming, StepsFallOnTheClockWithSwingAndFixedLengthNotes)
{
    const auto groove = GetParam();
    HostedTindrel host;
    ASSERT_TRUE (host.isLoaded());
    // Three lanes are enough to meet each of the three swing amounts, and lane 2 also brings in
    // the extra delay on the third step of every four.
    const auto accents = repeatedSteps ("3,1,1;");
    auto document = grooveDocument (3, groove.gravity, { accents, accents, accents });
    document->setAttribute ("speed", groove.speed);
    restoreDocument (host.instance(), *document);

    constexpr int kBlocks = 235;
    const auto rendering = host.render (kBlocks);
    const juce::int64 end = (juce::int64)kBlocks * kBlockSize;

    std::vector<NoteAt> expectedOns, expectedOffs;
    // Swing only ever delays a step, so once the unswung start reaches the end of the rendering no
    // later step can fall inside it.
    for (juce::int64 step = 0; step * groove.samplesPerStep < end; ++step)
        for (int lane = 0; lane < 3; ++lane)
        {
            // The cast cuts the fraction off, so an offset of 808.8 samples becomes 808. Rounding
            // to nearest instead would shift such steps by one sample and fail the exact
            // comparison.
            const auto at = step * groove.samplesPerStep +
                            (juce::int64) (swingInSteps (lane, step, groove.gravity) * (double)groove.samplesPerStep);
            // A swung step can land past the end although its unswung start lies before it. The
            // note-off needs its own test, as a note may begin inside the rendering and end after
            // it.
            if (at < end)
                expectedOns.emplace_back (at, kVoiceNotes[lane]);
            if (at + kNoteLength < end)
                expectedOffs.emplace_back (at + kNoteLength, kVoiceNotes[lane]);
        }
    std::sort (expectedOns.begin(), expectedOns.end());
    std::sort (expectedOffs.begin(), expectedOffs.end());

    std::vector<TimedMidi> offs;
    for (const auto& e : rendering.midi)
    {
        ASSERT_TRUE (e.message.isNoteOnOrOff()) << e.message.getDescription();
        EXPECT_EQ (e.message.getChannel(), 1);
        // 0.94 * 127 is 119.38, which gives 119 as the lowest byte once the fraction is dropped.
        if (e.message.isNoteOn())
            EXPECT_GE (e.message.getVelocity(), 119) << "accents play at 0.94 or more";
        else
            offs.push_back (e);
    }
    EXPECT_EQ (sortedNotes (rendering.noteOns()), expectedOns);
    EXPECT_EQ (sortedNotes (offs), expectedOffs);
}

// Gravities keep every swung offset clear of a whole sample.
INSTANTIATE_TEST_SUITE_P (GravityAndSpeed, Vst3GrooveTiming,
                          ::testing::Values (Groove{ 0.0, 1, 6000 }, Groove{ 0.337, 1, 6000 }, Groove{ 0.837, 1, 6000 },
                                             Groove{ 0.337, 0, 12000 }, Groove{ 0.337, 3, 3000 }));

TEST (Vst3Playback, HostLoopingBackPlaysTheStepsAgain)
{
    HostedTindrel host;
    ASSERT_TRUE (host.isLoaded());
    restoreDocument (host.instance(), *grooveDocument (1, 0.0, { "3,1,1;" }));

    host.render (50); // to step 4: more than two steps past the loop start
    // Only the musical position jumps back; the transport is not stopped in between, so the
    // sequencer has to notice the loop from the position itself.
    host.playHead.ppq = 0.0;
    // Event samples keep counting across render calls and do not follow the jump, so the expected
    // sample is the running position and not 0.
    const auto start = host.position();
    // Two blocks end well before step 1, which is 6000 samples away, so exactly one note may
    // appear.
    const auto ons = host.render (2).noteOns();
    ASSERT_EQ (ons.size(), 1u);
    EXPECT_EQ (ons[0].sample, start);
    EXPECT_EQ (ons[0].message.getNoteNumber(), 36);
}

TEST (Vst3Playback, AQuickRestartFromZeroPlaysTheDownbeat)
{
    HostedTindrel host;
    ASSERT_TRUE (host.isLoaded());
    restoreDocument (host.instance(), *grooveDocument (1, 0.0, { "3,1,1;" }));

    // The same instance goes through all three rounds, so each restart also has to cope with what
    // the round before left behind.
    for (const int blocksPlayed : { 5, 20, 30 }) // stopped on step 0, 1 and 2
    {
        SCOPED_TRACE (blocksPlayed);
        host.playHead.ppq = 0.0;
        host.playHead.playing = true;
        host.render (blocksPlayed);
        host.playHead.playing = false;
        // The stop lasts just four blocks, and the position is set back to zero only after them,
        // right before playing resumes.
        host.render (4);

        host.playHead.ppq = 0.0;
        host.playHead.playing = true;
        const auto start = host.position();
        const auto ons = host.render (2).noteOns();
        ASSERT_EQ (ons.size(), 1u);
        EXPECT_EQ (ons[0].sample, start);
        EXPECT_EQ (ons[0].message.getNoteNumber(), 36);
    }
}

TEST (Vst3Playback, SendsOnlyTheTenVoiceNotes)
{
    HostedTindrel host;
    ASSERT_TRUE (host.isLoaded());
    // Every lane plays, each with its own rhythm and ratchets.
    std::vector<juce::String> lanes;
    // The pattern depends on v % 4. Lane 6 gets a repeat count of 2 for the first cell, followed
    // by an accent cell whose second field is 1 + 2 = 3.
    for (int v = 0; v < 10; ++v)
        lanes.push_back (repeatedSteps ("0,1,1;", v % 4) + "3," + juce::String (1 + v % 4) + ",1;");
    restoreDocument (host.instance(), *grooveDocument (10, 0.5, lanes));

    const auto rendering = host.render (200);
    std::set<int> notes;
    for (const auto& e : rendering.midi)
    {
        ASSERT_TRUE (e.message.isNoteOnOrOff()) << e.message.getDescription();
        notes.insert (e.message.getNoteNumber());
    }
    // Comparing whole sets works both ways: a note outside the table fails, and so does a voice
    // that never played.
    EXPECT_EQ (notes, std::set<int> (std::begin (kVoiceNotes), std::end (kVoiceNotes)));
}

TEST (Vst3Playback, InputNoteOnsPlayTheirVoiceAndEchoAtTheirSampleWithTheirVelocity)
{
    HostedTindrel host;
    ASSERT_TRUE (host.isLoaded());
    // Without effects: one of them adds an offset that sounds on its own.
    auto document = grooveDocument (10, 0.0, {});
    for (int slot = 0; slot < 4; ++slot)
    {
        auto* fx = document->createNewChildElement ("FxSlot");
        fx->setAttribute ("index", slot);
        fx->setAttribute ("enabled", 0);
    }
    restoreDocument (host.instance(), *document);
    // With the transport stopped the sequencer adds no notes, so each note-on in the output has to
    // come from the input.
    host.playHead.playing = false;

    // Every velocity once, each in its own block, at a different sample of it.
    std::vector<TimedMidi> input, expected;
    // Velocity 0 is left out because a MIDI note-on with velocity 0 counts as a note-off.
    for (int velocity = 1; velocity <= 127; ++velocity)
    {
        const int note = kVoiceNotes[velocity % 10];
        // The remainder keeps the offset inside the block numbered by the velocity. Velocity 1
        // lands 37 samples into block 1, which leaves block 0 empty for the silence check.
        const juce::int64 at = (juce::int64)velocity * kBlockSize + (velocity * 37) % kBlockSize;
        // Input channels run through 1 to 16, while the expected echo is on channel 1 throughout.
        input.push_back ({ at, juce::MidiMessage::noteOn (1 + velocity % 16, note, (juce::uint8)velocity) });
        expected.push_back ({ at, juce::MidiMessage::noteOn (1, note, (juce::uint8)velocity) });
    }
    // The last note falls in block 127, so 130 blocks hold all of them with two to spare.
    const auto rendering = host.render (130, input);

    const auto ons = rendering.noteOns();
    ASSERT_EQ (ons.size(), expected.size());
    for (size_t i = 0; i < ons.size(); ++i)
    {
        SCOPED_TRACE (expected[i].message.getDescription());
        EXPECT_EQ (ons[i].sample, expected[i].sample);
        EXPECT_EQ (ons[i].message.getChannel(), 1);
        EXPECT_EQ (ons[i].message.getNoteNumber(), expected[i].message.getNoteNumber());
        EXPECT_EQ (ons[i].message.getVelocity(), expected[i].message.getVelocity());
    }

    // Silence until the first note, sound after it.
    const auto first = (size_t)input.front().sample;
    // Highest absolute sample of both channels over the half-open range from..to, so the range
    // that ends at the first note does not include that note's own sample.
    const auto peak = [&] (size_t from, size_t to)
    {
        float p = 0.0f;
        for (size_t i = from; i < to; ++i)
            p = std::max ({ p, std::abs (rendering.left[i]), std::abs (rendering.right[i]) });
        return p;
    };
    // Exact zero is meant here: before the first note not even a tiny residue may come out.
    EXPECT_EQ (peak (0, first), 0.0f);
    EXPECT_GT (peak (first, first + 4800), 1.0e-3f);
}

TEST (Vst3Playback, InputNotesOutsideTheVoiceTableFollowTheSlotNumberOrAreIgnored)
{
    struct Case
    {
        int voices, note, expectedNote; // 0: no hit
    };
    // The table is searched first, and only a note missing there is read as slot number plus 36.
    // Note 45 shows the order: the table gives slot 3, whereas 45 - 36 = 9 would have sounded as
    // 55.
    const Case cases[] = {
        { 6, 38, 38 },                               // table match, slot 1
        { 6, 37, 38 },                               // 37 - 36, slot 1
        { 6, 41, 49 },                               // 41 - 36, slot 5
        { 6, 55, 0 },                                // slot 9 is not active
        { 6, 35, 0 },  { 6, 60, 0 }, { 10, 45, 45 }, // the table before the slot number
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.voices) + " voices, note " + juce::String (c.note));
        // A new instance for each case keeps the voices and note-offs of one case out of the next.
        HostedTindrel host;
        ASSERT_TRUE (host.isLoaded());
        restoreDocument (host.instance(), *grooveDocument (c.voices, 0.0, {}));
        host.playHead.playing = false;

        const auto ons = host.render (2, { { 700, juce::MidiMessage::noteOn (1, c.note, (juce::uint8)90) } }).noteOns();
        if (c.expectedNote == 0)
            EXPECT_TRUE (ons.empty());
        else
        {
            ASSERT_EQ (ons.size(), 1u);
            EXPECT_EQ (ons[0].sample, 700);
            EXPECT_EQ (ons[0].message.getNoteNumber(), c.expectedNote);
        }
    }
}

TEST (Vst3Playback, FreshInstancesGivenTheSameStateAndInputSoundTheSame)
{
    std::vector<juce::String> lanes;
    for (int v = 0; v < 6; ++v)
        lanes.push_back (repeatedSteps ("0,1,1;", v) + "3,2,0.6;2,1,1;1,3,0.8;");
    // The state is built once and handed to both instances, so a difference in sound cannot come
    // from the state.
    const auto state = hostStateForDocument (*grooveDocument (6, 0.44, lanes));
    const std::vector<TimedMidi> input = { { 3000, juce::MidiMessage::noteOn (1, 46, (juce::uint8)77) },
                                           { 25000, juce::MidiMessage::noteOn (1, 36, (juce::uint8)120) } };

    Rendering renderings[2];
    for (auto& rendering : renderings)
    {
        // Declared inside the loop, so the first instance is gone before the second is created.
        HostedTindrel host;
        ASSERT_TRUE (host.isLoaded());
        restoreHostState (host.instance(), state);
        rendering = host.render (150, input);
    }
    // The vectors are compared sample by sample without a tolerance, so even a last-bit difference
    // fails.
    EXPECT_EQ (renderings[0].left, renderings[1].left);
    EXPECT_EQ (renderings[0].right, renderings[1].right);
    EXPECT_EQ (renderings[0].describeMidi(), renderings[1].describeMidi());
    // Two empty renderings would be equal too, so this makes sure that something was played.
    EXPECT_FALSE (renderings[0].midi.empty());
}
