/*
 * Runs user presets, favourites and factory programs through the processor and PresetLibrary
 * against real files. What the tests share is the library folder on disk, which the fixture wipes
 * around each one. Whole sessions are compared as serialized blocks, while undo, the current
 * preset and the favourites are checked separately. Many tests first change the session on
 * purpose, so that a load which wrongly does nothing, or a failed one which wrongly changes
 * something, shows up.
 */
#include "LoopExportTestSupport.h"
#include "plugin/PluginProcessor.h"
#include "session/PresetLibrary.h"

#include <gtest/gtest.h>

using namespace Tindrel;

namespace
{
// Every test starts with an empty library in the private test home.
class PresetManagement : public ::testing::Test
{
protected:
    // Deletes the whole library root, so it must point at a test folder. Clearing before as well
    // as after covers an earlier run that stopped before its TearDown.
    void SetUp() override { PresetLibrary::getLibraryRootDir().deleteRecursively(); }
    void TearDown() override { PresetLibrary::getLibraryRootDir().deleteRecursively(); }

    // Built by hand: getChildFile would take a name starting with '~' for a home folder.
    static juce::File presetFile (const juce::String& name)
    {
        // The name goes in as it stands, without any cleaning, so callers pass the name expected
        // on disk without its extension.
        return juce::File (juce::File::addTrailingSeparator (PresetLibrary::getUserPresetsDir().getFullPathName()) + name +
                           ".tlpreset");
    }
};

// Gives the serialized session as one value, so a single comparison covers everything the
// processor saves.
juce::MemoryBlock stateOf (TindrelAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}
} // namespace

TEST_F (PresetManagement, SavedPresetLoadsBackTheWholeSession)
{
    TindrelAudioProcessor p;
    p.loadPreset (17);
    p.mutateAll();
    // A lock and a MIDI mapping are added so that the session holds more than sounds and patterns;
    // a load that dropped either would fail below.
    auto locks = p.getLockState();
    locks.vK[2][5] = true;
    p.setLockState (locks);
    juce::ValueTree map ("TindrelMidiMap");
    map.appendChild (
        juce::ValueTree ("Map",
                         { { "srcKind", 0 }, { "ch", 0 }, { "num", 21 }, { "inv", false }, { "tKind", 3 }, { "tSub", 0 } }),
        nullptr);
    p.getMidiMapper().fromValueTree (map);
    // Taken before the save, while no user preset is current. The loaded session must match it
    // byte for byte, so the block may not depend on which user preset is active.
    const auto saved = stateOf (p);

    ASSERT_TRUE (p.saveCurrentAsUserPreset ("  Night Drive  "));
    EXPECT_TRUE (presetFile ("Night Drive").existsAsFile());
    EXPECT_EQ (p.getCurrentPresetDisplayName(), "Night Drive");
    EXPECT_EQ (p.getCurrentPresetFavoriteKey(), "user:Night Drive");
    EXPECT_FALSE (p.isSessionModified());

    // The file is indented XML text with CR LF line ends.
    const auto text = presetFile ("Night Drive").loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_TRUE (text.contains ("\r\n  <"));

    TindrelAudioProcessor other;
    // Gives the second processor a different session, so that matching bytes and the empty undo
    // history can only come from the load.
    other.mutateSounds();
    ASSERT_TRUE (other.loadUserPreset ("Night Drive"));
    EXPECT_EQ (stateOf (other), saved);
    EXPECT_EQ (other.getCurrentProgram(), 17);
    EXPECT_TRUE (other.isUserPresetActive());
    EXPECT_FALSE (other.canUndo());
    EXPECT_EQ (other.getMidiMapper().countActiveEntries(), 1);
}

TEST_F (PresetManagement, NamesStayOnOneLineInsideTheUserPresetFolder)
{
    struct Case
    {
        const char* name;
        const char* expectedFile; // nullptr: refused
    };
    // Path separators and leading dots are dropped, while line breaks and tabs turn into spaces. A
    // name with nothing left after that is refused, and no file is made for it.
    const Case cases[] = {
        { "../escape", "escape" }, { "a/b\\c", "abc" }, { "line\nbreak\ttab", "line break tab" },
        { "~Night", "~Night" },    { "   ", nullptr },  { "..", nullptr },
        { "", nullptr },
    };
    TindrelAudioProcessor p;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const bool saved = p.saveCurrentAsUserPreset (c.name);
        EXPECT_EQ (saved, c.expectedFile != nullptr);
        if (c.expectedFile != nullptr)
        {
            EXPECT_TRUE (presetFile (c.expectedFile).existsAsFile());
            EXPECT_TRUE (p.loadUserPreset (c.expectedFile));
            EXPECT_EQ (p.getCurrentPresetDisplayName(), c.expectedFile);
        }
    }
    // Nothing was written outside the folder.
    EXPECT_FALSE (PresetLibrary::getLibraryRootDir().getChildFile ("escape.tlpreset").exists());
    juce::StringArray listed;
    for (const auto& entry : p.getPresetLibrary().listUserPresets())
    {
        EXPECT_TRUE (entry.file.isAChildOf (PresetLibrary::getUserPresetsDir()));
        listed.add (entry.name);
    }
    // StringArray equality includes the order, so this also checks that the list comes back
    // sorted.
    EXPECT_EQ (listed, juce::StringArray ({ "abc", "escape", "line break tab", "~Night" }));
    // Each listed name must work as it stands as the argument for deleting.
    for (const auto& name : listed)
        EXPECT_TRUE (p.deleteUserPreset (name)) << name;
    EXPECT_TRUE (p.getPresetLibrary().listUserPresets().empty());
}

TEST_F (PresetManagement, FilesThatAreNotSessionsAreListedButNeverLoad)
{
    TindrelAudioProcessor p;
    ASSERT_TRUE (p.saveCurrentAsUserPreset ("Good"));
    // Cut off inside the first tag, so it is not well-formed; the next file is well-formed but has
    // the wrong root element.
    presetFile ("Broken").replaceWithText ("<TindrelStateV2 bpm=");
    presetFile ("Foreign").replaceWithText ("<Other/>");
    // A fixed seed makes the noise the same on every run.
    juce::Random random (99);
    juce::MemoryBlock noise (4096);
    random.fillBitsRandomly (noise.getData(), noise.getSize());
    presetFile ("Noise").replaceWithData (noise.getData(), noise.getSize());
    // A whole session, but far larger than any we write: never read in.
    const auto good = presetFile ("Good").loadFileAsString();
    presetFile ("Huge").replaceWithText (good.replaceFirstOccurrenceOf (
        "<TindrelStateV2", "<!--" + juce::String::repeatedString ("x", 5 << 20) + "-->\n<TindrelStateV2"));
    // Shows that the huge file would parse as a session, so its refusal below comes from its size
    // and not from the added comment.
    ASSERT_NE (PresetLibrary::parseSessionDocument (presetFile ("Huge").loadFileAsString()), nullptr);
    // Small, but nested deeper than the parser's recursion survives.
    presetFile ("Deep").replaceWithText (
        good.replaceFirstOccurrenceOf ("<TindrelStateV2", juce::String::repeatedString ("<a>", 200000) + "<TindrelStateV2"));

    // Every file is listed, so the user sees it and no generated name takes it.
    juce::StringArray listed;
    for (const auto& entry : p.getPresetLibrary().listUserPresets())
        listed.add (entry.name);
    EXPECT_EQ (listed, juce::StringArray ({ "Broken", "Deep", "Foreign", "Good", "Huge", "Noise" }));

    // Moves off the preset saved above and leaves an undo step behind. A failed load that cleared
    // the history or marked a user preset as active would then be noticed.
    p.loadPreset (3);
    p.mutateSounds();
    const auto before = stateOf (p);
    // "Missing" has no file at all and must fail in the same way as the damaged ones.
    for (const char* name : { "Broken", "Foreign", "Noise", "Huge", "Deep", "Missing" })
    {
        EXPECT_FALSE (p.loadUserPreset (name)) << name;
        EXPECT_EQ (stateOf (p), before) << name;
        EXPECT_TRUE (p.canUndo()) << name;
        EXPECT_FALSE (p.isUserPresetActive()) << name;
    }
}

TEST_F (PresetManagement, DeleteReportsWhetherAFileWentAndDropsItsFavourite)
{
    TindrelAudioProcessor p;
    ASSERT_TRUE (p.saveCurrentAsUserPreset ("Kit"));
    // Favourite keys carry a "user:" or "factory:" prefix before the name, so deleting the preset
    // has to remove this key as well as the file.
    p.getPresetLibrary().addFavorite ("user:Kit");
    EXPECT_TRUE (p.deleteUserPreset ("Kit"));
    EXPECT_FALSE (presetFile ("Kit").exists());
    EXPECT_FALSE (p.getPresetLibrary().isFavorite ("user:Kit"));
    EXPECT_FALSE (p.isUserPresetActive());
    // With its file gone, the current preset falls back to the name of the factory program it was
    // based on.
    EXPECT_EQ (p.getCurrentPresetDisplayName(), p.getProgramName (p.getCurrentProgram()));
    // The file has already gone, so a second delete reports false, as does a name that is blank
    // after trimming.
    EXPECT_FALSE (p.deleteUserPreset ("Kit"));
    EXPECT_FALSE (p.deleteUserPreset ("   "));
}

// Typed names lose characters such as commas, but a file renamed by hand keeps
// them: its row must still load, show as current and delete.
TEST_F (PresetManagement, FileRenamedByHandLoadsAndDeletesUnderItsListedName)
{
    TindrelAudioProcessor p;
    p.loadPreset (5);
    ASSERT_TRUE (p.saveCurrentAsUserPreset ("Kick Snare"));
    const auto saved = presetFile ("Kick Snare").loadFileAsString();
    // Writing the text under the new name and deleting the old file stands in for a rename by
    // hand.
    ASSERT_TRUE (presetFile ("Kick, Snare").replaceWithText (saved));
    ASSERT_TRUE (presetFile ("Kick Snare").deleteFile());

    const auto entries = p.getPresetLibrary().listUserPresets();
    ASSERT_EQ (entries.size(), 1u);
    ASSERT_EQ (entries[0].name, "Kick, Snare");

    // Switches to another program first, so that finding program 5 again proves the file was read.
    p.loadPreset (9);
    ASSERT_TRUE (p.loadUserPreset (entries[0].name));
    EXPECT_EQ (p.getCurrentProgram(), 5);
    // The key keeps the comma of the listed name. A cleaned name would point at "Kick Snare",
    // which no longer exists.
    EXPECT_EQ (p.getCurrentPresetFavoriteKey(), "user:Kick, Snare");

    p.getPresetLibrary().addFavorite ("user:Kick, Snare");
    EXPECT_TRUE (p.deleteUserPreset (entries[0].name));
    EXPECT_FALSE (presetFile ("Kick, Snare").exists());
    EXPECT_FALSE (p.getPresetLibrary().isFavorite ("user:Kick, Snare"));
    EXPECT_FALSE (p.isUserPresetActive());
}

// A write that fails part way (a full disk) must neither pass for a save nor
// leave a cut-off file in place of the one it was replacing.
TEST_F (PresetManagement, AFailedWriteKeepsThePresetAndFavouritesFilesItWouldReplace)
{
    TindrelAudioProcessor p;
    ASSERT_TRUE (p.saveCurrentAsUserPreset ("Kit"));
    auto& library = p.getPresetLibrary();
    // With their CR LF ends these four lines take 54 bytes, well over the limit of 16 set below,
    // so rewriting the favourites cannot succeed there.
    for (const char* key : { "factory:Alpha", "factory:Beta", "factory:Gamma", "user:Kit" })
        library.toggleFavorite (key);
    const auto favouritesFile = PresetLibrary::getLibraryRootDir().getChildFile ("favorites.txt");
    const auto presetText = presetFile ("Kit").loadFileAsString();
    const auto favouritesText = favouritesFile.loadFileAsString();
    // Changes the session, so a save that did go through would put different text in the file.
    p.loadPreset (7);
    p.mutateSounds();

    {
        // The limit lasts as long as this object, so the inner braces end it before the files are
        // checked.
        const LoopExportTest::FileSizeLimit limit (16);
        EXPECT_FALSE (p.saveCurrentAsUserPreset ("Kit"));
        // An empty name is how a failed snapshot is reported.
        EXPECT_TRUE (p.saveMutatedSnapshot (false).isEmpty());
        library.toggleFavorite ("factory:Delta");
    }
    EXPECT_EQ (presetFile ("Kit").loadFileAsString(), presetText);
    EXPECT_EQ (favouritesFile.loadFileAsString(), favouritesText);
    EXPECT_FALSE (p.isUserPresetActive());
    EXPECT_TRUE (p.isSessionModified());
    // Only the first preset may remain: no partial file and no numbered snapshot.
    EXPECT_EQ (LoopExportTest::countFilesIn (PresetLibrary::getUserPresetsDir()), 1);
}

TEST_F (PresetManagement, FavouritesFileHoldsSortedKeysWithCarriageReturns)
{
    PresetLibrary library;
    library.loadFavorites();
    // The result is the key's new state, true when it has just become a favourite. Each toggle
    // also writes the file, with no separate save call.
    EXPECT_TRUE (library.toggleFavorite ("user:b"));
    EXPECT_TRUE (library.toggleFavorite ("factory:Zed"));
    EXPECT_TRUE (library.toggleFavorite ("factory:Alpha"));
    EXPECT_FALSE (library.toggleFavorite (""));
    const auto file = PresetLibrary::getLibraryRootDir().getChildFile ("favorites.txt");
    // The keys are held in a std::set, so they come out in sorted order and not in the order they
    // were added. The last line has its line end too.
    EXPECT_EQ (file.loadFileAsString(), "factory:Alpha\r\nfactory:Zed\r\nuser:b\r\n");

    EXPECT_FALSE (library.toggleFavorite ("factory:Zed"));
    EXPECT_TRUE (library.toggleFavorite ("factory:Zed"));
    EXPECT_EQ (file.loadFileAsString(), "factory:Alpha\r\nfactory:Zed\r\nuser:b\r\n");

    // Reading accepts bare LF, trims the spaces around a key and skips blank lines. The keys read
    // replace those in memory, so the three from before are gone.
    file.replaceWithText ("\r\n   factory:Beta  \n\nuser:c\n   \n");
    library.loadFavorites();
    EXPECT_EQ (library.favorites, (std::set<juce::String>{ "factory:Beta", "user:c" }));
}

// Files renamed by hand may carry names a favourites line cannot hold; marking
// one must not leave a favourite that reads back as another key, or as two.
TEST_F (PresetManagement, FavouritesReadBackAsTheyWereMarked)
{
    PresetLibrary library;
    library.loadFavorites();
    // Since reading trims lines, "user:Kick " would come back as "user:Kick", and the name with a
    // line feed would split into "user:Line" and "Break".
    for (const char* name : { "Kick, Snare", " Lead", "Kick ", "Line\nBreak", "Carriage\rReturn" })
        library.toggleFavorite (juce::String ("user:") + name);

    PresetLibrary reread;
    reread.loadFavorites();
    // Holds whether such a key is refused or stored in another form; the two checks below require
    // that the comma and the leading space are accepted.
    EXPECT_EQ (reread.favorites, library.favorites);
    EXPECT_TRUE (library.isFavorite ("user:Kick, Snare"));
    EXPECT_TRUE (library.isFavorite ("user: Lead"));
}

TEST_F (PresetManagement, MutationNamesCountUpIgnoringCase)
{
    TindrelAudioProcessor p;
    const auto factoryName = p.getCurrentPresetDisplayName();
    EXPECT_EQ (p.suggestNextMutationName(), factoryName + " (Mut 1)");

    ASSERT_TRUE (p.saveCurrentAsUserPreset ("Kick Set (Mut 1)"));
    ASSERT_TRUE (p.saveCurrentAsUserPreset ("kick set (mut 2)"));
    ASSERT_TRUE (p.saveCurrentAsUserPreset ("Kick Set (Mut 2)"));
    // The current name already ends in "(Mut 2)". That suffix is replaced, not extended, and the
    // lower-case file counts as taking number 2, so the next free one is 3.
    EXPECT_EQ (p.suggestNextMutationName(), "Kick Set (Mut 3)");

    // The header heart on a modified session: a new numbered preset, also a favourite.
    p.loadPreset (0);
    p.mutateSounds();
    // Numbers are counted for each base name, so the "Kick Set" files do not affect the factory
    // name and 1 is still free.
    const auto name = p.saveMutatedSnapshot (true);
    EXPECT_EQ (name, factoryName + " (Mut 1)");
    EXPECT_TRUE (p.getPresetLibrary().isFavorite ("user:" + name));
    EXPECT_EQ (p.getCurrentPresetDisplayName(), name);
}

// An unreadable file still holds someone's work: a generated name must pass it by.
TEST_F (PresetManagement, MutationSavesNeverOverwriteAnUnreadableFile)
{
    TindrelAudioProcessor p;
    const auto factoryName = p.getCurrentPresetDisplayName();
    const auto unreadable = presetFile (factoryName + " (Mut 1)");
    ASSERT_TRUE (unreadable.replaceWithText ("<TindrelStateV2 bpm="));
    // A folder with the preset's file name also takes up its number, which leaves 3 as the first
    // free one.
    ASSERT_TRUE (presetFile (factoryName + " (Mut 2)").createDirectory());

    p.mutateSounds();
    EXPECT_EQ (p.saveMutatedSnapshot (false), factoryName + " (Mut 3)");
    EXPECT_EQ (unreadable.loadFileAsString(), "<TindrelStateV2 bpm=");
    EXPECT_TRUE (presetFile (factoryName + " (Mut 3)").existsAsFile());
}

TEST_F (PresetManagement, FactoryProgramsLoadAndClampTheirIndex)
{
    TindrelAudioProcessor p;
    EXPECT_EQ (p.getNumPrograms(), 180);
    // Valid indices run from 0 to 179, so 180 is the first without a program and gives an empty
    // name.
    EXPECT_EQ (p.getProgramName (180), "");
    p.mutateAll();
    // An index that is too high loads the last program. As with any program load here, the undo
    // step and the modified mark left by mutateAll must go.
    p.setCurrentProgram (999);
    EXPECT_EQ (p.getCurrentProgram(), 179);
    EXPECT_FALSE (p.canUndo());
    EXPECT_FALSE (p.isSessionModified());
    p.loadPreset (-1);
    EXPECT_EQ (p.getCurrentProgram(), 0);

    auto g = p.getGlobalParams();
    g.bpm = 77.0f;
    // With the tempo locked, loading a program must keep both the 77 BPM and the lock itself.
    g.bpmLocked = true;
    p.setGlobalParams (g);
    p.loadPreset (42);
    EXPECT_FLOAT_EQ (p.getGlobalParams().bpm, 77.0f);
    EXPECT_TRUE (p.getGlobalParams().bpmLocked);
    EXPECT_EQ (p.getProgramName (42), p.getFactoryPresets()[42].name);
}

TEST_F (PresetManagement, DamagedPresetFilesNeverCrashAndNeverHalfLoad)
{
    TindrelAudioProcessor p;
    p.mutateAll();
    ASSERT_TRUE (p.saveCurrentAsUserPreset ("Source"));
    const auto original = presetFile ("Source").loadFileAsString();

    // The fixed seed makes a failing trial number repeatable.
    juce::Random random (20261218);
    for (int trial = 0; trial < 150; ++trial)
    {
        auto damaged = original;
        // Even trials cut the text short, possibly to nothing, as nextInt stays below the length.
        // Odd ones overwrite eight random places with printable ASCII, codes 32 to 126; places may
        // repeat, or get the character they already had.
        if (trial % 2 == 0)
            damaged = damaged.substring (0, random.nextInt (damaged.length()));
        else
            for (int flips = 0; flips < 8; ++flips)
            {
                const int at = random.nextInt (damaged.length());
                damaged =
                    damaged.replaceSection (at, 1, juce::String::charToString ((juce::juce_wchar) (32 + random.nextInt (95))));
            }
        presetFile ("Damaged").replaceWithText (damaged);
        // The result is ignored, since listing only has to survive the damaged file.
        p.getPresetLibrary().listUserPresets();

        // A load either takes a whole, well-formed document or changes nothing.
        juce::MemoryBlock before;
        p.getStateInformation (before);
        const bool loaded = p.loadUserPreset ("Damaged");
        juce::MemoryBlock after;
        p.getStateInformation (after);
        // A successful load is allowed, because a changed character inside a value can leave the
        // document well-formed. The session then carries over, which is why the snapshot is taken
        // anew in each trial.
        if (!loaded)
            EXPECT_EQ (before, after) << "trial " << trial;
    }
}
