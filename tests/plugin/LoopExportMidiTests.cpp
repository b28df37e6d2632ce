/*
 * Checks the MIDI loop export by writing real files and parsing them back. The usual path is
 * exportMidi, which renders into a scratch folder and reads the file again, then notesOf, which
 * turns the track into plain notes to compare with worked values. At 480 ticks a quarter, a step
 * at speed 1 lasts 120 ticks and a bar of 16 steps 1920. Two tests call the exporter directly, to
 * see what a failed write does to the target and how temporary exports are named.
 */
#include "LoopExportTestSupport.h"
#include "dsp/audio/ChamberTelemetry.h"
#include "plugin/export/LoopExportSettings.h"
#include "plugin/export/LoopExporter.h"
#include "plugin/export/LoopMidiSequence.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Tindrel;
using namespace LoopExportTest;

namespace
{
struct ExportedMidi
{
    juce::MemoryBlock bytes;
    juce::MidiMessageSequence track;
};

// Copies the file into memory before the scratch folder is removed on return. A failed export
// gives empty bytes and no events, and a file that doesn't hold exactly one track leaves the track
// empty, so callers see missing events.
ExportedMidi exportMidi (const GlobalParams& g, const BankArray& banks, int bars, bool chain = true)
{
    const ScratchFolder scratch;
    const auto written = LoopExporter::renderMidiLoop (g, banks, bars, chain, "stem", scratch.file ("loop.mid"));
    ExportedMidi midi;
    if (written == juce::File())
        return midi;
    midi.bytes = bytesOf (written);
    juce::MemoryInputStream input (midi.bytes, false);
    juce::MidiFile file;
    if (file.readFrom (input) && file.getNumTracks() == 1)
        midi.track = *file.getTrack (0);
    // Links note-ons to their note-offs; notesOf reads the end ticks through these links.
    midi.track.updateMatchedPairs();
    return midi;
}

struct Note
{
    int number;
    int velocity;
    double onTick;
    double offTick;
};

// Keeps the track's time order, so lanes are mixed by onset. A note-on without a partner gets
// offTick -1, which fails a check that the end follows the start.
std::vector<Note> notesOf (const juce::MidiMessageSequence& track)
{
    std::vector<Note> notes;
    for (const auto* event : track)
        if (event->message.isNoteOn())
            notes.push_back ({ event->message.getNoteNumber(), (int)event->message.getVelocity(), event->message.getTimeStamp(),
                               event->noteOffObject != nullptr ? event->noteOffObject->message.getTimeStamp() : -1.0 });
    return notes;
}

double endOfTrackTick (const juce::MidiMessageSequence& track)
{
    for (const auto* event : track)
        if (event->message.isEndOfTrackMetaEvent())
            return event->message.getTimeStamp();
    return -1.0;
}

// With gravity at 0 there is no swing, so expected ticks are plain multiples of the step length.
GlobalParams straightGlobals (int speed = 1)
{
    GlobalParams g;
    g.gravity = 0.0f;
    g.speed = speed;
    return g;
}

BankArray oneHit (int lane, int step, const StepCell& cell)
{
    BankArray banks{};
    for (auto& bank : banks)
        bank.lanes[(size_t)lane].steps[(size_t)step] = cell;
    return banks;
}
} // namespace

TEST (LoopExportMidi, FileIsTypeOneWithOneTrackAt480TicksAndTheSessionTempo)
{
    // The expected value is 60,000,000 / BPM, rounded: 118 gives 508474.6, so 508475. Tempos of
    // 650 and 19 are held to 400 and 20 BPM, and an infinite one falls back to 118.
    const struct
    {
        float bpm;
        int microsecondsPerQuarter;
    } cases[] = { { 118.0f, 508475 },
                  { 400.0f, 150000 },
                  { 650.0f, 150000 },
                  { 19.0f, 3000000 },
                  { std::numeric_limits<float>::infinity(), 508475 } };

    for (const auto& c : cases)
    {
        auto g = straightGlobals (3); // the speed never changes the tempo
        g.bpm = c.bpm;
        const auto midi = exportMidi (g, makeGrooveBanks(), 1);
        ASSERT_GE (midi.bytes.getSize(), 14u);
        const auto* header = static_cast<const juce::uint8*> (midi.bytes.getData());
        EXPECT_EQ (std::memcmp (header, "MThd\0\0\0\6", 8), 0);
        EXPECT_EQ (header[8] << 8 | header[9], 1) << "file type";
        EXPECT_EQ (header[10] << 8 | header[11], 1) << "track count";
        EXPECT_EQ (header[12] << 8 | header[13], kMidiTicksPerQuarter);

        ASSERT_GT (midi.track.getNumEvents(), 0);
        const auto& tempo = midi.track.getEventPointer (0)->message;
        ASSERT_TRUE (tempo.isTempoMetaEvent());
        EXPECT_EQ (tempo.getTimeStamp(), 0.0);
        EXPECT_NEAR (tempo.getTempoSecondsPerQuarterNote() * 1.0e6, c.microsecondsPerQuarter, 0.01) << c.bpm;
    }
}

TEST (LoopExportMidi, EachActiveLaneSoundsItsVoiceNote)
{
    // Lane n hits on step n, so the notes come out in lane order and index n of the result belongs
    // to lane n. A lane from index 7 up holds a hit too, yet must stay out because
    // activeVoiceCount is 7.
    BankArray banks{};
    for (int lane = 0; lane < kNumVoices; ++lane)
        banks[0].lanes[(size_t)lane].steps[(size_t)lane] = hit (StepLevel::Normal);
    auto g = straightGlobals();
    g.chainMode = (int)PatternChainMode::Lock;
    g.activeVoiceCount = 7;

    const auto notes = notesOf (exportMidi (g, banks, 1, false).track);
    ASSERT_EQ (notes.size(), 7u);
    for (int lane = 0; lane < 7; ++lane)
    {
        EXPECT_EQ (notes[(size_t)lane].number, kVoiceMidiNotes[(size_t)lane]);
        EXPECT_EQ (notes[(size_t)lane].onTick, lane * 120.0);
        EXPECT_EQ (notes[(size_t)lane].velocity, 96);
    }
}

TEST (LoopExportMidi, StepLengthFollowsTheSpeedAndTheTrackEndsAtTheLoopEnd)
{
    // An unknown speed such as 11 plays as speed 1. At speed 2 the hit on step 2 lands at tick
    // 160, its repeat one bar later at 18 x 80 = 1440, and the two-bar loop ends at 32 x 80 =
    // 2560.
    const struct
    {
        int speed;
        int ticksPerStep;
    } cases[] = { { 0, 240 }, { 1, 120 }, { 2, 80 }, { 3, 60 }, { 11, 120 } };

    for (const auto& c : cases)
    {
        // Only the first bar has a hit, so the last bar of the loop is silent.
        const auto midi = exportMidi (straightGlobals (c.speed), oneHit (0, 2, hit (StepLevel::Normal)), 2, false);
        const auto notes = notesOf (midi.track);
        ASSERT_EQ (notes.size(), 2u) << c.speed; // the lane loops every bar
        EXPECT_EQ (notes[0].onTick, 2.0 * c.ticksPerStep);
        EXPECT_EQ (notes[1].onTick, 18.0 * c.ticksPerStep);
        EXPECT_EQ (endOfTrackTick (midi.track), 32.0 * c.ticksPerStep);
        EXPECT_EQ (midi.track.getEndTime(), 32.0 * c.ticksPerStep);
    }

    // With its hit removed, bank 1 gives a chained second bar nothing to play. The end-of-track
    // event must still sit at 2 x 1920 = 3840, or a loop taken from the file's length would come
    // round early.
    auto silentLastBar = oneHit (0, 0, hit (StepLevel::Accent));
    for (auto& bank : silentLastBar)
        bank.lanes[0].length = kNumSteps;
    silentLastBar[1].lanes[0].steps[0] = {};
    EXPECT_EQ (endOfTrackTick (exportMidi (straightGlobals(), silentLastBar, 2).track), 3840.0);
}

TEST (LoopExportMidi, RatchetRepeatsLoseVelocityDownToTheFloor)
{
    // A repeat is 14 weaker than the one before, with 28 as the floor: Ghost runs 52, 38, then 24
    // and 10, which are both lifted to 28.
    const struct
    {
        StepLevel level;
        std::vector<int> velocities;
    } cases[] = { { StepLevel::Accent, { 122, 108, 94, 80 } },
                  { StepLevel::Normal, { 96, 82, 68, 54 } },
                  { StepLevel::Ghost, { 52, 38, 28, 28 } } };

    for (const auto& c : cases)
    {
        const auto notes = notesOf (exportMidi (straightGlobals(), oneHit (1, 4, hit (c.level, 4)), 1, false).track);
        ASSERT_EQ (notes.size(), 4u);
        for (size_t k = 0; k < 4; ++k)
        {
            EXPECT_EQ (notes[k].velocity, c.velocities[k]);
            EXPECT_EQ (notes[k].onTick, 480.0 + 30.0 * (double)k);
            EXPECT_EQ (notes[k].offTick, notes[k].onTick + 20.0); // 0.65 of the 30-tick spacing, rounded
        }
    }
}

TEST (LoopExportMidi, OverlappingRepeatsStayPairedAndNothingPassesTheLoopEnd)
{
    // At 2x a four-fold ratchet repeats every 15 ticks with 18-tick notes; with
    // full swing the last step's repeats run past the end of the loop.
    auto g = straightGlobals (3);
    g.gravity = 1.0f;
    BankArray banks{};
    for (auto& bank : banks)
        for (int step = 0; step < kNumSteps; ++step)
            bank.lanes[0].steps[(size_t)step] = hit (StepLevel::Accent, 4);

    const auto midi = exportMidi (g, banks, 1);
    const auto notes = notesOf (midi.track);
    // Sixteen steps of four repeats make 64 notes. With the 0.28 step delay that lane 0 shows in
    // the swing test, the last step's repeats fall at 916.8, 931.8, 946.8 and 961.8; the fourth is
    // past 960 and is dropped.
    const double loopEnd = 16 * 60.0;
    int noteOffs = 0;
    // While pairing, JUCE inserts a note-off when the same note starts again before its own off.
    // An overlap left in the file would therefore show up as more note-offs than notes.
    for (const auto* event : midi.track)
        noteOffs += event->message.isNoteOff() ? 1 : 0;
    EXPECT_EQ ((int)notes.size(), noteOffs);
    EXPECT_EQ (notes.size(), 63u); // the last step's fourth repeat starts after the loop's end

    for (size_t i = 0; i < notes.size(); ++i)
    {
        EXPECT_GT (notes[i].offTick, notes[i].onTick) << i;
        EXPECT_LE (notes[i].offTick, loopEnd) << i;
        if (i + 1 < notes.size())
        {
            EXPECT_LE (notes[i].offTick, notes[i + 1].onTick) << i;
        }
    }
    EXPECT_EQ (midi.track.getEndTime(), loopEnd);
    EXPECT_TRUE (midi.track.getEventPointer (midi.track.getNumEvents() - 1)->message.isEndOfTrackMetaEvent());
}

TEST (LoopExportMidi, SwingAndMicroOffsetsMoveTheHits)
{
    auto g = straightGlobals();
    g.gravity = 0.5f;
    // The odd steps are swung, while step 6 moves by its offset alone. Positions are rounded to
    // whole ticks: step 9 plays at 9 + 0.17 + 0.2 = 9.37 steps, or 1124.4 ticks, read back as
    // 1124. Step 0 would land 36 ticks before the loop and is held at 0.
    BankArray banks{};
    banks[0].lanes[0].steps[0] = hit (StepLevel::Normal, 1, -0.3f); // early, but never before the loop's start
    banks[0].lanes[0].steps[1] = hit (StepLevel::Normal);           // 0.28 x 0.5 late
    banks[0].lanes[2].steps[3] = hit (StepLevel::Normal);           // 0.40 x 0.5 late
    banks[0].lanes[2].steps[6] = hit (StepLevel::Normal, 1, -0.25f);
    banks[0].lanes[1].steps[9] = hit (StepLevel::Normal, 1, 0.2f); // 0.34 x 0.5 swing plus the offset

    const auto notes = notesOf (exportMidi (g, banks, 1, false).track);
    ASSERT_EQ (notes.size(), 5u);
    EXPECT_EQ (notes[0].onTick, 0.0);
    EXPECT_EQ (notes[1].onTick, 137.0);  // 1.14 steps
    EXPECT_EQ (notes[2].onTick, 384.0);  // 3.2 steps
    EXPECT_EQ (notes[3].onTick, 690.0);  // 5.75 steps
    EXPECT_EQ (notes[4].onTick, 1124.0); // 9.37 steps
}

TEST (LoopExportMidi, ChainScopeDecidesTheBankOfEachBar)
{
    // Bank b has its only hit at step b, so each bar's first note names its bank.
    BankArray banks{};
    for (int b = 0; b < kNumBanks; ++b)
        banks[(size_t)b].lanes[0].steps[(size_t)b] = hit (StepLevel::Normal);

    // The chain flag decides the scope, not the mode: without it a Forward session stays on the
    // edited bank, and with it a Lock session walks the banks like Forward. PingPong turns round
    // without repeating the end banks. Random, Drunk and the unknown mode 17 hold the edited bank,
    // which keeps the export repeatable.
    const struct
    {
        bool chain;
        PatternChainMode mode;
        int editPattern;
        std::vector<int> banksByBar;
    } cases[] = {
        { false, PatternChainMode::Forward, 2, { 2, 2, 2, 2, 2, 2, 2, 2 } },
        { true, PatternChainMode::Lock, 2, { 0, 1, 2, 3, 0, 1, 2, 3 } },
        { true, PatternChainMode::Forward, 1, { 0, 1, 2, 3, 0, 1, 2, 3 } },
        { true, PatternChainMode::Reverse, 0, { 3, 2, 1, 0, 3, 2, 1, 0 } },
        { true, PatternChainMode::PingPong, 0, { 0, 1, 2, 3, 2, 1, 0, 1 } },
        { true, PatternChainMode::Random, 1, { 1, 1, 1, 1, 1, 1, 1, 1 } },
        { true, PatternChainMode::Drunk, 3, { 3, 3, 3, 3, 3, 3, 3, 3 } },
        { true, static_cast<PatternChainMode> (17), 2, { 2, 2, 2, 2, 2, 2, 2, 2 } },
    };

    for (const auto& c : cases)
    {
        auto g = straightGlobals();
        g.chainMode = (int)c.mode;
        g.editPattern = c.editPattern;
        const auto notes = notesOf (exportMidi (g, banks, 8, c.chain).track);
        std::vector<int> played;
        // Evaluated left to right: first the position within the bar, then the step. Bank 2 in the
        // third bar starts at 3840 + 240 = 4080, which gives 240 and then 2.
        for (const auto& note : notes)
            played.push_back ((int)note.onTick % 1920 / 120);
        EXPECT_EQ (played, c.banksByBar) << "mode " << (int)c.mode << " chain " << c.chain;
    }
}

TEST (LoopExportMidi, LoopLengthsOutsideTheChoicesAreGuarded)
{
    // Lengths round down to the nearest of 1, 2, 4 and 8, and anything below 1 becomes 1. The
    // exporter gets the raw count, so it has to apply the guard itself.
    const struct
    {
        int asked;
        int used;
    } cases[] = { { -3, 1 }, { 0, 1 }, { 1, 1 }, { 3, 2 }, { 5, 4 }, { 7, 4 }, { 8, 8 }, { 1000, 8 } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (sanitizeExportBars (c.asked), c.used) << c.asked;
        EXPECT_EQ (endOfTrackTick (exportMidi (straightGlobals(), makeGrooveBanks(), c.asked).track), c.used * 1920.0) << c.asked;
    }
}

TEST (LoopExportMidi, FailedMidiWritesLeaveTheChosenFileAsItWas)
{
    BankArray dense{};
    for (auto& bank : dense)
        for (auto& lane : bank.lanes)
            for (auto& cell : lane.steps)
                cell = hit (StepLevel::Accent, 4);
    auto g = straightGlobals();
    g.activeVoiceCount = kNumVoices;

    // A small file goes out in one buffered write that is cut short without an
    // error; a large one fails while it is written.
    const struct
    {
        BankArray banks;
        int bars;
        rlim_t sizeLimit;
    } cases[] = { { makeGrooveBanks(), 1, 64 }, { dense, 8, 1024 } };

    for (const auto& c : cases)
    {
        const ScratchFolder scratch;
        const auto target = scratch.file ("keep.mid");
        ASSERT_TRUE (target.replaceWithText ("the pattern the user already has"));
        const auto before = bytesOf (target);
        {
            // The limit covers the whole process, so its scope holds just the export; the checks
            // and the second attempt run after it is lifted.
            const FileSizeLimit limit (c.sizeLimit);
            EXPECT_EQ (LoopExporter::renderMidiLoop (g, c.banks, c.bars, true, "stem", target), juce::File()) << c.bars;
        }
        EXPECT_EQ (bytesOf (target), before);
        EXPECT_EQ (countFilesIn (scratch.folder), 1);

        // The same call succeeds without the limit, and a result larger than the limit shows that
        // the size is what stopped the first attempt.
        EXPECT_EQ (LoopExporter::renderMidiLoop (g, c.banks, c.bars, true, "stem", target), target);
        EXPECT_GT (target.getSize(), (juce::int64)c.sizeLimit);
    }
}

TEST (LoopExportMidi, TemporaryMidiExportsGetTheirOwnNames)
{
    const auto first = LoopExporter::renderMidiLoop (straightGlobals(), makeGrooveBanks(), 2, true, "", {});
    const auto second = LoopExporter::renderMidiLoop (straightGlobals(), makeGrooveBanks(), 2, true, "", {});
    ASSERT_TRUE (first.existsAsFile());
    ASSERT_TRUE (second.existsAsFile());
    EXPECT_NE (first, second);
    EXPECT_TRUE (first.getFileName().startsWith ("Orvan_Tindrel_2bar_")) << first.getFileName();
    EXPECT_TRUE (first.hasFileExtension ("mid"));
    // Equal bytes mean that nothing in the file depends on its name or on the moment of export.
    EXPECT_EQ (bytesOf (first), bytesOf (second));
    first.deleteFile();
    second.deleteFile();
}
