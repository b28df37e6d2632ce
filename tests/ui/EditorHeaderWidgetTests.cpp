/*
 * Drives the header's tempo readout and preset pill through synthetic mouse events and direct
 * calls to their callbacks, then checks the functions that decide where a finished recording ends
 * up. The widget tests count callback hits in local variables, so a call that fires twice or not
 * at all shows as a wrong number. The recording tests work on real files in a scratch folder. A
 * take is consumed when it is saved or cancelled, so it is written again before the next scenario,
 * and file contents as well as names are compared to prove which data survived.
 */
#include "EditorTestSupport.h"
#include "support/SyntheticMouseEvent.h"

#include "plugin/LoopExportTestSupport.h"
#include "ui/header/BpmReadout.h"
#include "ui/header/PresetPillButton.h"
#include "ui/header/RecordedTake.h"

#include <sys/stat.h>

using namespace EditorTesting;

namespace
{
// Passes the same point as both positions, so the event carries no movement between them and reads
// as a plain hover or click.
juce::MouseEvent mouseAt (juce::Component& component, float x, float y)
{
    return TindrelTest::syntheticMouseEvent (component, { x, y }, {}, { x, y });
}

TEST (BpmReadoutTyping, TypedTempoIsClampedAndAnEmptyEntryChangesNothing)
{
    BpmReadout readout;
    readout.setSize (32, 28);
    std::vector<float> sent;
    int finished = 0;
    readout.onBpmChanged = [&] (float bpm) { sent.push_back (bpm); };
    readout.onEditFinished = [&] { ++finished; };

    // 999 comes down to 400, 5 goes up to 20 and 133 passes unchanged. Committing ends the edit,
    // so each round has to begin a new one.
    for (const auto& [typed, expected] : std::vector<std::pair<const char*, int>>{ { "999", 400 }, { "5", 20 }, { "133", 133 } })
    {
        readout.beginEdit();
        ASSERT_TRUE (readout.isEditing());
        readout.digitsEditor.setText (typed);
        readout.commitEdit();
        EXPECT_FALSE (readout.isEditing());
        EXPECT_EQ (readout.bpm, expected) << typed;
        EXPECT_FLOAT_EQ (sent.back(), (float)expected);
    }

    // The loop left three sent values and a tempo of 133. An empty entry must add no fourth value
    // and must not be read as 0, which clamping would turn into 20.
    readout.beginEdit();
    readout.digitsEditor.setText ("");
    readout.commitEdit();
    EXPECT_EQ (sent.size(), 3u);
    EXPECT_EQ (readout.bpm, 133);

    readout.beginEdit();
    readout.digitsEditor.setText ("77");
    readout.digitsEditor.onEscapeKey();
    EXPECT_EQ (readout.bpm, 133);
    // Three typed commits, the empty commit and the Escape make five: the finish callback runs
    // however an edit ends, even when the tempo stays as it was.
    EXPECT_EQ (finished, 5);
}

TEST (BpmReadoutTyping, WheelNudgesByOneWithinTheRange)
{
    BpmReadout readout;
    std::vector<float> sent;
    readout.onBpmChanged = [&] (float bpm) { sent.push_back (bpm); };
    juce::MouseWheelDetails up{ 0.0f, 0.2f, false, false, false };
    auto down = up;
    down.deltaY = -0.2f;

    // Already at the upper limit, an upward turn has to stay silent rather than send 400 again.
    // The 399 from the downward turn is therefore the first entry in the list.
    readout.bpm = 400;
    readout.mouseWheelMove (mouseAt (readout, 4, 4), up);
    EXPECT_TRUE (sent.empty());
    readout.mouseWheelMove (mouseAt (readout, 4, 4), down);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_FLOAT_EQ (sent[0], 399.0f);
}

TEST (PresetPillZones, TooltipFollowsTheZoneAndClicksGoToTheirCallbacks)
{
    PresetPillButton pill;
    pill.setSize (300, 28);
    int heart = 0, save = 0, browse = 0;
    pill.onHeartClicked = [&] { ++heart; };
    pill.onSaveClicked = [&] { ++save; };
    pill.onOpenBrowser = [&] { ++browse; };

    pill.mouseEnter (mouseAt (pill, 10, 14));
    pill.mouseMove (mouseAt (pill, 10, 14));
    EXPECT_EQ (pill.getTooltip(), "Add to Favorites");
    // Leaving and entering again before the next zone shows that the first tooltip does not stick
    // to the pill.
    pill.mouseExit (mouseAt (pill, -5, 14));
    pill.mouseEnter (mouseAt (pill, 120, 14));
    pill.mouseMove (mouseAt (pill, 120, 14));
    EXPECT_EQ (pill.getTooltip(), "Open Preset Browser");

    // Comes to 268: 36 to the left of the right edge at 299, then 5 further in, which lands inside
    // the save zone.
    const float saveX = 1.0f + 298.0f - 36.0f + 5.0f;
    pill.mouseMove (mouseAt (pill, saveX, 14));
    EXPECT_EQ (pill.getTooltip(), "Save as new User Preset (Ctrl+S)");

    pill.mouseDown (mouseAt (pill, 10, 14));
    pill.mouseDown (mouseAt (pill, saveX, 14));
    pill.mouseDown (mouseAt (pill, 150, 14));
    // Comparing the three counts together also catches a click that reaches two callbacks, since
    // one of them would then stand at 2.
    EXPECT_EQ (std::tie (heart, save, browse), std::make_tuple (1, 1, 1));

    pill.openQuickSave ("Name");
    pill.mouseDown (mouseAt (pill, 10, 14)); // clicks are ignored while naming
    EXPECT_EQ (heart, 1);
}

using EditorPresetPill = EditorFixture;

TEST_F (EditorPresetPill, HeartOnAModifiedPresetSavesAFavouriteSnapshot)
{
    auto voice = processor.getVoiceParams (0);
    voice.tone = 0.91f;
    processor.setVoiceParams (0, voice);
    // Brings the changed voice into the header at once, so the pill knows it is modified without
    // waiting for a timer tick.
    editor->syncHeaderBar();
    auto& pill = widget<PresetPillButton>();
    ASSERT_TRUE (pill.isModified);

    // Asked for before the click, because the save takes this name and a suggestion made
    // afterwards could be a different one.
    const auto expectedName = processor.suggestNextMutationName();
    pill.onHeartClicked();
    EXPECT_TRUE (pill.savedFlashActive);
    EXPECT_EQ (pill.displayName, expectedName);
    EXPECT_TRUE (pill.isUserPreset);
    EXPECT_TRUE (pill.isFavourite);

    pill.onHeartClicked(); // not modified now: the heart only toggles the favourite
    EXPECT_FALSE (pill.isFavourite);
}

TEST_F (EditorPresetPill, NameZoneTogglesTheBrowserAndItsClosingReachesTheEditor)
{
    auto& pill = widget<PresetPillButton>();
    auto& browser = editor->getPresetBrowser();
    int closes = 0;
    countCloses (browser.onClose, closes);

    pill.onOpenBrowser();
    EXPECT_TRUE (browser.isVisible());
    EXPECT_EQ (closes, 0);
    pill.onOpenBrowser();
    EXPECT_FALSE (browser.isVisible());
    EXPECT_EQ (closes, 1);
}

TEST (RecordedTakeSave, CancelDeletesMovesAppendTheExtensionAndTheTakeIsNeverLost)
{
    LoopExportTest::ScratchFolder scratch;
    const auto& folder = scratch.folder;
    // Writes the take again under the same path, since the scenarios below move or delete it.
    const auto makeTake = [&]
    {
        auto take = folder.getChildFile ("take.wav");
        take.replaceWithText ("RIFF audio bytes");
        return take;
    };

    // An empty file as the answer means the dialog was cancelled: the take is deleted and an empty
    // file comes back.
    auto take = makeTake();
    EXPECT_EQ (finishRecordedTakeSave (take, {}), juce::File());
    EXPECT_FALSE (take.exists());

    take = makeTake();
    const auto chosen = folder.getChildFile ("Groove");
    const auto saved = finishRecordedTakeSave (take, chosen);
    EXPECT_EQ (saved, folder.getChildFile ("Groove.wav"));
    EXPECT_EQ (saved.loadFileAsString(), "RIFF audio bytes");
    EXPECT_FALSE (take.exists());

    // This time the full name with its extension was chosen, so the existing file is replaced
    // instead of being kept.
    take = makeTake();
    saved.replaceWithText ("older take");
    finishRecordedTakeSave (take, saved);
    EXPECT_EQ (saved.loadFileAsString(), "RIFF audio bytes");

    // Typed without the extension, the dialog warned about no file: one that
    // already has the full name is kept and the take goes beside it.
    saved.replaceWithText ("kept take");
    take = makeTake();
    EXPECT_EQ (finishRecordedTakeSave (take, chosen), folder.getChildFile ("Groove(2).wav"));
    EXPECT_EQ (saved.loadFileAsString(), "kept take");
    EXPECT_EQ (folder.getChildFile ("Groove(2).wav").loadFileAsString(), "RIFF audio bytes");

    take = makeTake();
    // Source and target are the same file here. Clearing the target before the move would destroy
    // the only copy.
    EXPECT_EQ (finishRecordedTakeSave (take, take), take); // choosing the take itself keeps it
    EXPECT_EQ (take.loadFileAsString(), "RIFF audio bytes");
}

TEST (RecordedTakeSave, ATakeWhoseDialogGoesUnansweredMovesIntoTheRecordingsFolderBesideWhatIsThere)
{
    LoopExportTest::ScratchFolder scratch;
    const auto takes = scratch.folder.getChildFile ("takes");
    const auto recordings = scratch.folder.getChildFile ("Recordings");
    ASSERT_TRUE (takes.createDirectory() && recordings.createDirectory());
    const auto makeTake = [&takes] (const char* audio)
    {
        auto take = takes.getChildFile ("Tindrel_Rec_1.wav");
        take.replaceWithText (audio);
        return take;
    };
    // Occupies the name the takes will ask for. The first take has to move on to the suffix _2 and
    // the second, finding that taken too, to _3.
    const auto usersFile = recordings.getChildFile ("Tindrel_Rec_1.wav");
    ASSERT_TRUE (usersFile.replaceWithText ("the user's own file"));

    for (const auto* audio : { "first take", "second take" })
    {
        const auto take = makeTake (audio);
        // The unnamed object is destroyed at the end of this statement, so its destructor has
        // already moved the take when the next line looks for it.
        PendingRecordedTake{ take, recordings }; // the dialog closed, or a later take replaced it
        EXPECT_FALSE (take.exists());
    }
    EXPECT_EQ (usersFile.loadFileAsString(), "the user's own file");
    EXPECT_EQ (recordings.getChildFile ("Tindrel_Rec_1_2.wav").loadFileAsString(), "first take");
    EXPECT_EQ (recordings.getChildFile ("Tindrel_Rec_1_3.wav").loadFileAsString(), "second take");

    // An answered dialog decides alone; a take that is gone leaves nothing behind.
    {
        // The answer deletes the take, and the destructor at the end of the block must then leave
        // the recordings folder alone.
        PendingRecordedTake cancelled{ makeTake ("cancelled"), recordings };
        EXPECT_EQ (cancelled.answer ({}), juce::File());
    }
    {
        PendingRecordedTake saved{ makeTake ("saved"), recordings };
        EXPECT_EQ (saved.answer (scratch.file ("Mine")), scratch.file ("Mine.wav"));
    }
    PendingRecordedTake{ takes.getChildFile ("missing.wav"), recordings };
    // The three are the user's own file and the takes ending in _2 and _3. The cancelled, saved
    // and missing takes added nothing.
    EXPECT_EQ (LoopExportTest::countFilesIn (recordings), 3);

    // Without a recordings folder to go to, the take stays where it is.
    const auto take = makeTake ("kept");
    PendingRecordedTake{ take, scratch.folder.getChildFile ("gone") };
    EXPECT_EQ (take.loadFileAsString(), "kept");
}

TEST (RecordedTakeSave, ATakeCopiedToAFullDiskIsKept)
{
    // Takes live in the temporary folder, often another file system than the
    // chosen folder, so saving one copies it; a disk that fills up during the
    // copy must neither pass for a saved take nor cost the take, nor the file
    // the take was to replace.
    LoopExportTest::ScratchFolder scratch;
    const juce::File otherDisk ("/dev/shm");
    // Gives the id of the file system a folder lies on, or -1 when the folder cannot be queried,
    // as on a system without that path.
    const auto deviceOf = [] (const juce::File& folder) -> long long
    {
        struct stat info
        {
        };
        return stat (folder.getFullPathName().toRawUTF8(), &info) == 0 ? (long long)info.st_dev : -1;
    };
    // Within one file system a move is a mere rename that writes no data, so the size limit below
    // would never be hit and the test would prove nothing.
    if (deviceOf (otherDisk) < 0 || deviceOf (otherDisk) == deviceOf (scratch.folder))
        GTEST_SKIP() << "needs /dev/shm on a file system of its own";

    const auto take = otherDisk.getChildFile ("RecordedTakeTest_" + juce::Uuid().toDashedString() + ".wav");
    juce::MemoryBlock audio (256 * 1024);
    // The pattern runs through all 256 byte values before it repeats, for example index 37 gives
    // 259, stored as 3. A truncated or shifted copy therefore differs from the original.
    for (size_t i = 0; i < audio.getSize(); ++i)
        audio[i] = (char)(i * 7);
    ASSERT_TRUE (take.replaceWithData (audio.getData(), audio.getSize()));
    const auto chosen = scratch.file ("Groove.wav");
    ASSERT_TRUE (chosen.replaceWithText ("older take"));

    {
        // The limit is a quarter of the 256 KB take, so the copy breaks off partway. It ends with
        // the block, which lets the second attempt below succeed.
        const LoopExportTest::FileSizeLimit limit (64 * 1024);
        EXPECT_EQ (finishRecordedTakeSave (take, chosen), take);
    }
    EXPECT_EQ (LoopExportTest::bytesOf (take), audio);
    EXPECT_EQ (chosen.loadFileAsString(), "older take");
    // The older take is the one file left, so the broken copy leaves no partial file behind.
    EXPECT_EQ (LoopExportTest::countFilesIn (scratch.folder), 1);

    EXPECT_EQ (finishRecordedTakeSave (take, chosen), chosen);
    EXPECT_EQ (LoopExportTest::bytesOf (chosen), audio);
    EXPECT_FALSE (take.exists());
    // The take lies outside the scratch folder, so it is removed here in case an expectation above
    // failed and left it.
    take.deleteFile();
}

TEST (RecordedTakeSave, OnlyTakesHoldingAudioAreOffered)
{
    LoopExportTest::ScratchFolder scratch;
    const auto& folder = scratch.folder;
    const auto header = folder.getChildFile ("header.wav");
    // 44 bytes is the length of a minimal WAV header, so a file of this size has no room for
    // samples.
    header.replaceWithData (std::string (44, 'x').data(), 44);
    EXPECT_FALSE (isRecordedTakeWorthSaving (header));
    EXPECT_FALSE (isRecordedTakeWorthSaving (folder.getChildFile ("missing.wav")));

    // Writes a real stereo WAV of the given length. The writer takes over the released stream and
    // is destroyed on return, which completes the header and closes the file before the caller
    // examines it.
    const auto writeWav = [&] (const char* name, int frames)
    {
        const auto file = folder.getChildFile (name);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (file.createOutputStream().release(), 48000.0, 2, 24, {}, 0));
        // Keeps at least one frame in the buffer even when none is asked for; the write itself is
        // then skipped, leaving a valid WAV without samples.
        juce::AudioBuffer<float> audio (2, juce::jmax (frames, 1));
        audio.clear();
        if (frames > 0)
            writer->writeFromAudioSampleBuffer (audio, 0, frames);
        return file;
    };
    EXPECT_FALSE (isRecordedTakeWorthSaving (writeWav ("empty.wav", 0)));
    // The ten frames are silent, so it is the presence of samples that counts and not their
    // loudness.
    EXPECT_TRUE (isRecordedTakeWorthSaving (writeWav ("short.wav", 10)));
}
} // namespace
