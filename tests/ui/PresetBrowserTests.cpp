/*
 * Drives the preset browser overlay against a real processor and a preset library on disk, through
 * its list canvas, keys, search box and buttons. A test typically changes the library or the
 * current preset through the processor, rebuilds the list, acts on the browser and then compares
 * the loaded preset, the rows and two callback counters. User rows come before factory rows, so
 * with n user presets factory preset i is on row n + i of the unfiltered list. Effects that JUCE
 * posts as messages appear after the message loop has run for a moment.
 */
#include "plugin/PluginProcessor.h"
#include "session/PresetLibrary.h"
#include "support/SyntheticMouseEvent.h"
#include "ui/overlays/PresetBrowserOverlay.h"

#include <gtest/gtest.h>

using namespace Tindrel;

namespace
{
// Every test starts with an empty preset library in the private test home.
class PresetBrowser : public ::testing::Test
{
protected:
    PresetBrowser()
    {
        browser.setBounds (0, 0, 1100, 760);
        browser.onPresetChanged = [this] { ++presetChanges; };
        browser.onClose = [this] { ++closes; };
    }

    // Runs after the constructor, so the processor and the browser already exist when the library
    // is emptied. It is emptied here as well as in TearDown because an aborted run can leave its
    // files behind.
    void SetUp() override { PresetLibrary::getLibraryRootDir().deleteRecursively(); }
    void TearDown() override { PresetLibrary::getLibraryRootDir().deleteRecursively(); }

    // Sets the text without a change message and rebuilds at once, so no message loop is needed.
    // Whatever the message of the box would trigger does not happen here.
    void search (const juce::String& text)
    {
        browser.searchBox.setText (text, false);
        browser.rebuildFilteredList();
    }

    // The keys have the form factory:Name or user:Name, so one list can check both kinds of row
    // and their order.
    juce::StringArray listedKeys() const
    {
        juce::StringArray keys;
        for (const auto& row : browser.rows)
            keys.add (row.favoriteKey);
        return keys;
    }

    int indexOfFactoryPreset (const juce::String& name) const
    {
        const auto& table = processor.getFactoryPresets();
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i].name == name)
                return (int)i;
        return -1;
    }

    // Runs the message loop for 20 ms so that posted work, such as a triggered button click or a
    // text change, is carried out before the next check.
    static void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

    TindrelAudioProcessor processor;
    PresetBrowserOverlay browser{ processor };
    int presetChanges = 0;
    int closes = 0;
};
} // namespace

TEST_F (PresetBrowser, SearchMatchesNameCategoryTagsOrBpmDigitsOfEachRow)
{
    ASSERT_TRUE (processor.saveCurrentAsUserPreset ("Night Drive"));
    ASSERT_TRUE (processor.saveCurrentAsUserPreset ("Glass"));
    // Saving through the processor does not refresh the rows, so the list is rebuilt by hand.
    browser.rebuildFilteredList();
    EXPECT_EQ (browser.rows.size(), processor.getFactoryPresets().size() + 2);
    EXPECT_TRUE (browser.rows[0].isUser) << "user rows come first";

    // Neither of the two names nor the text User Preset contains a 0, so a match can come from the
    // bpm alone.
    search ("0");
    int users = 0;
    for (const auto& row : browser.rows)
        users += row.isUser ? 1 : 0;
    EXPECT_EQ (users, 2) << "user rows match the digit 0 through their bpm";

    search ("saved");
    for (const auto& row : browser.rows)
        EXPECT_FALSE (row.isUser) << "user rows are searched as User Preset, not as shown";

    search ("BPM");
    for (const auto& row : browser.rows)
        EXPECT_TRUE ((row.name + row.category + row.tags).containsIgnoreCase ("bpm")) << "the BPM caption is not searched";

    // The blanks around the number must be ignored. The ASSERT keeps the loop below from passing
    // on an empty list.
    search ("  120 ");
    ASSERT_FALSE (browser.rows.empty());
    for (const auto& row : browser.rows)
        EXPECT_TRUE (row.bpm == 120 || (row.name + row.category + row.tags).contains ("120")) << row.name;
}

TEST_F (PresetBrowser, GroupsListTheirRowsAndCountIgnoringTheSearch)
{
    browser.filterGroup = FilterGroup::Signal;
    browser.rebuildFilteredList();
    EXPECT_EQ ((int)browser.rows.size(), 24);
    for (const auto& row : browser.rows)
        EXPECT_EQ (row.category, "Signal");
    EXPECT_STREQ (getFilterGroupCaption (FilterGroup::Signal), "Signal / Minimal");

    auto& library = processor.getPresetLibrary();
    library.toggleFavorite ("factory:" + processor.getFactoryPresets()[5].name);
    // A key without a preset is counted in the group but gives no row, so the count is 2 while the
    // list at the end has one entry.
    library.toggleFavorite ("factory:No Such Preset");
    search ("zzzz");
    EXPECT_EQ (browser.countForGroup (FilterGroup::Favorites), 2) << "stale favourite keys count";
    EXPECT_EQ (browser.countForGroup (FilterGroup::All), 180);
    EXPECT_EQ (browser.countForGroup (FilterGroup::Warp), 20);

    browser.filterGroup = FilterGroup::Favorites;
    search ({});
    EXPECT_EQ (listedKeys(), juce::StringArray ("factory:" + processor.getFactoryPresets()[5].name));
}

TEST_F (PresetBrowser, HeartColumnTogglesFavouritesAndRemovesRowsInTheFavouritesGroup)
{
    // x = 20 lies in the heart column and y = 60 in the second row. Without user presets that row
    // is factory preset 1, so a load by mistake would show as a change from program 0.
    browser.canvas.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 20.0f, 60.0f }, {}, 1.0f, 0,
                                                0, 0, 0, &browser.canvas, &browser.canvas, juce::Time(), {}, juce::Time(), 1,
                                                false));
    const auto key = browser.rows[1].favoriteKey;
    EXPECT_TRUE (processor.getPresetLibrary().isFavorite (key));
    EXPECT_EQ (presetChanges, 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0) << "the heart does not load";

    browser.filterGroup = FilterGroup::Favorites;
    browser.rebuildFilteredList();
    ASSERT_EQ (browser.rows.size(), 1u);
    // Without its heart the row no longer belongs to this group, so it goes at once, with no
    // separate rebuild.
    browser.toggleFavoriteOfRow (0);
    EXPECT_TRUE (browser.rows.empty());
    EXPECT_FALSE (processor.getPresetLibrary().isFavorite (key));
}

TEST_F (PresetBrowser, ClicksOnRowsLoadAndTheCrossDeletesUserPresets)
{
    ASSERT_TRUE (processor.saveCurrentAsUserPreset ("Keeper"));
    browser.rebuildFilteredList();
    // Sends a single event: for clicks == 2 that is the double-click without the press that comes
    // before it in real use. A later test covers the whole sequence with deliverDoubleClick().
    const auto click = [this] (float x, float y, int clicks)
    {
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, {}, 1.0f, 0, 0, 0, 0,
                                  &browser.canvas, &browser.canvas, juce::Time(), { x, y }, juce::Time(), clicks, false);
        if (clicks == 2)
            browser.canvas.mouseDoubleClick (e);
        else
            browser.canvas.mouseDown (e);
    };

    browser.setVisible (true);
    click (200.0f, 130.0f, 2); // row 2 = factory preset 1
    EXPECT_EQ (processor.getCurrentProgram(), 1);
    EXPECT_FALSE (browser.isVisible());
    EXPECT_EQ (closes, 1);

    // The browser is hidden by now. The event goes straight to the canvas, so the row still
    // reacts.
    click (200.0f, 10.0f, 1);
    EXPECT_TRUE (processor.isUserPresetActive());
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Keeper");

    click ((float)browser.canvas.getWidth() - 24.0f, 10.0f, 1);
    EXPECT_TRUE (processor.getPresetLibrary().listUserPresets().empty());
    EXPECT_FALSE (browser.rows[0].isUser);
    EXPECT_EQ (presetChanges, 3);
}

// An unreadable file is listed; choosing it says so and changes nothing, and
// stepping passes over it instead of stopping there.
TEST_F (PresetBrowser, AnUnreadableUserPresetSaysSoWhenChosenAndIsSteppedOver)
{
    ASSERT_TRUE (processor.saveCurrentAsUserPreset ("Good"));
    ASSERT_TRUE (PresetLibrary::getUserPresetsDir().getChildFile ("Broken.tlpreset").replaceWithText ("<TindrelStateV2 bpm="));
    processor.loadPreset (4);
    // Unsaved edits on top of preset 4 give a failed load something to lose. Comparing state,
    // program and modified flag shows that it touched none of them.
    processor.mutateSounds();
    juce::MemoryBlock before;
    processor.getStateInformation (before);
    browser.rebuildFilteredList();
    // Broken sorts before Good, so it is row 0 and lies in the way of the step back from Good at
    // the end of the test.
    ASSERT_EQ (listedKeys()[0], "user:Broken");
    // Listing does not mark the file; the row counts as unreadable once a load has failed.
    EXPECT_FALSE (browser.isUnreadableRow (browser.rows[0]));

    browser.setVisible (true);
    browser.selectRow (0, true);
    juce::MemoryBlock after;
    processor.getStateInformation (after);
    EXPECT_EQ (after, before);
    EXPECT_EQ (processor.getCurrentProgram(), 4);
    EXPECT_TRUE (processor.isSessionModified());
    EXPECT_TRUE (browser.isVisible()) << "the row stays in view with its message";
    EXPECT_TRUE (browser.isUnreadableRow (browser.rows[0]));
    EXPECT_TRUE (browser.getRowDetail (browser.rows[0]).startsWith ("Could not be loaded"));
    EXPECT_EQ (browser.getRowDetail (browser.rows[1]), "Saved User Preset");

    ASSERT_TRUE (processor.loadUserPreset ("Good"));
    browser.stepRelative (-1, true);
    EXPECT_EQ (processor.getCurrentProgram(), (int)processor.getFactoryPresets().size() - 1)
        << "the step passes Broken and wraps to the last row";
}

TEST_F (PresetBrowser, ADoubleClickActsOnceOnTheCrossAndTheHeartAndLoadsOnceElsewhere)
{
    for (const auto* name : { "First", "Second", "Third" })
        ASSERT_TRUE (processor.saveCurrentAsUserPreset (name));
    // A factory preset is current, so an active user preset later on would mean that a click had
    // loaded a row.
    processor.loadPreset (3);
    auto& library = processor.getPresetLibrary();
    for (const auto* key : { "user:First", "user:Second", "user:Third" })
        library.toggleFavorite (key);
    browser.setVisible (true);
    browser.rebuildFilteredList();
    const auto rowCentre = [] (int row) { return 10.0f + (float)(RowListCanvas::kRowHeight * row); };
    const auto userNames = [&library]
    {
        juce::StringArray names;
        for (const auto& entry : library.listUserPresets())
            names.add (entry.name);
        return names;
    };

    // The first press deletes First, and Second moves up under the pointer. The rest of the
    // double-click then falls on a different row and must do nothing.
    TindrelTest::deliverDoubleClick (browser.canvas, { (float)browser.canvas.getWidth() - 24.0f, rowCentre (0) });
    EXPECT_EQ (userNames(), juce::StringArray ("Second", "Third")) << "only the row under the pointer is deleted";
    EXPECT_TRUE (browser.isVisible());
    EXPECT_EQ (closes, 0);
    EXPECT_FALSE (processor.isUserPresetActive()) << "the row that moved up is not loaded";
    EXPECT_EQ (presetChanges, 1);

    browser.filterGroup = FilterGroup::Favorites;
    browser.rebuildFilteredList();
    TindrelTest::deliverDoubleClick (browser.canvas, { 20.0f, rowCentre (0) });
    EXPECT_FALSE (library.isFavorite ("user:Second"));
    EXPECT_TRUE (library.isFavorite ("user:Third")) << "the row that moved up keeps its heart";
    EXPECT_EQ (presetChanges, 2);

    browser.filterGroup = FilterGroup::All;
    browser.rebuildFilteredList();
    // Two user rows are left, so row 3 is factory preset 3 - 2 = 1.
    TindrelTest::deliverDoubleClick (browser.canvas, { 200.0f, rowCentre (3) });
    EXPECT_EQ (processor.getCurrentProgram(), 1) << "the double-clicked row is loaded";
    EXPECT_FALSE (browser.isVisible());
    EXPECT_EQ (closes, 1);
    EXPECT_EQ (presetChanges, 4) << "one load on the first press, one on the double-click";
}

TEST_F (PresetBrowser, TypingASearchScrollsToTheCurrentPresetOrToTheTop)
{
    // The current preset sits in the middle of its category's rows, with room to centre it.
    const auto& table = processor.getFactoryPresets();
    const auto category = table.back().category;
    std::vector<int> inCategory;
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].category == category)
            inCategory.push_back ((int)i);
    // Index 10 must exist and have rows below it, or the end of the list could stop the view short
    // of the centred position.
    ASSERT_GT (inCategory.size(), 16u);
    processor.loadPreset (inCategory[10]);
    // Sends the change message, unlike search(), because the scrolling under test is part of the
    // reaction to typing.
    const auto type = [this] (const juce::String& text)
    {
        browser.searchBox.setText (text, true);
        pump();
    };
    const auto listedIndexOf = [this] (const juce::String& key) { return listedKeys().indexOf (key); };

    browser.viewport.setViewPosition (0, 1234);
    type (category);
    // Looked up and not taken as 10, because the search text can also match names and tags of rows
    // in other categories.
    const int row = listedIndexOf (processor.getCurrentPresetFavoriteKey());
    ASSERT_GE (row, 10) << "the current preset is listed far down";
    // The top of the row minus half of the height that one row leaves free in the view. If the
    // view were 600 px high and a row 50 px, row 10 would give 500 - 275 = 225.
    const int centred = RowListCanvas::kRowHeight * row - (browser.viewport.getHeight() - RowListCanvas::kRowHeight) / 2;
    EXPECT_EQ (browser.viewport.getViewPositionY(), centred);

    browser.viewport.setViewPosition (0, 333);
    type ("Signal");
    ASSERT_LT (listedIndexOf (processor.getCurrentPresetFavoriteKey()), 0) << "the search hides the current preset";
    // The new list must be tall enough for offset 333 to stay valid; otherwise the viewport could
    // limit it by itself and the check for 0 would prove less.
    ASSERT_GT ((int)browser.rows.size() * RowListCanvas::kRowHeight, browser.viewport.getHeight() + 333);
    EXPECT_EQ (browser.viewport.getViewPositionY(), 0) << "the first row shows whole";
}

TEST_F (PresetBrowser, StepRelativeWrapsOnlyWhenAsked)
{
    browser.filterGroup = FilterGroup::Warp;
    browser.rebuildFilteredList();
    // Copied, since a step may rebuild the rows and references into them would dangle.
    const auto last = browser.rows.back();
    const auto first = browser.rows.front();
    processor.loadPreset (last.factoryIndex);

    // Without wrapping the step stays on the last row but still loads it, and it counts as one of
    // the 4 changes.
    browser.stepRelative (+1, false);
    EXPECT_EQ (processor.getCurrentProgram(), last.factoryIndex) << "the end row loads again";
    browser.stepRelative (+1, true);
    EXPECT_EQ (processor.getCurrentProgram(), first.factoryIndex);
    browser.stepRelative (-1, true);
    EXPECT_EQ (processor.getCurrentProgram(), last.factoryIndex);
    browser.stepRelative (-1, false);
    EXPECT_EQ (processor.getCurrentProgram(), browser.rows[browser.rows.size() - 2].factoryIndex);
    EXPECT_EQ (presetChanges, 4);
}

TEST_F (PresetBrowser, StepFromAnUnlistedPresetClearsTheSearchAndMovesToItsGroup)
{
    processor.loadPreset (30);
    search ("zzzz-no-match");
    // search() sends no change message, so the button is shown by hand to see that the step hides
    // it again.
    browser.clearSearchButton.setVisible (true);
    browser.stepRelative (+1, true);

    const auto& table = processor.getFactoryPresets();
    EXPECT_TRUE (browser.searchBox.isEmpty());
    EXPECT_FALSE (browser.clearSearchButton.isVisible());
    EXPECT_EQ (browser.filterGroup, getFilterGroupForCategory (table[30].category));
    EXPECT_EQ (processor.getFactoryPresets()[(size_t)processor.getCurrentProgram()].category, table[30].category);

    // A user preset whose file vanished is found nowhere: the last row of All loads.
    ASSERT_TRUE (processor.saveCurrentAsUserPreset ("Gone"));
    ASSERT_TRUE (processor.loadUserPreset ("Gone"));
    ASSERT_TRUE (PresetLibrary::getUserPresetsDir().getChildFile ("Gone.tlpreset").deleteFile());
    browser.filterGroup = FilterGroup::Favorites;
    browser.rebuildFilteredList();
    browser.stepRelative (-1, true);
    EXPECT_EQ (browser.filterGroup, FilterGroup::All);
    EXPECT_EQ (processor.getCurrentProgram(), (int)table.size() - 1);
}

// The header saves presets while the browser is hidden; the next step must
// start from the saved preset, not from the first row.
TEST_F (PresetBrowser, StepAfterASaveOutsideTheBrowserStartsFromTheSavedPreset)
{
    ASSERT_TRUE (processor.saveCurrentAsUserPreset ("Amber"));
    ASSERT_TRUE (processor.saveCurrentAsUserPreset ("Cobalt"));
    browser.rebuildFilteredList();
    // Saved after the rebuild, so the rows do not hold it yet. From Blue the step reaches Cobalt;
    // from the first row, Amber, it would reach Blue.
    ASSERT_TRUE (processor.saveCurrentAsUserPreset ("Blue"));

    browser.stepRelative (+1, true);
    EXPECT_EQ (browser.filterGroup, FilterGroup::User);
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Cobalt");
    EXPECT_EQ (listedKeys(), juce::StringArray ({ "user:Amber", "user:Blue", "user:Cobalt" }));
}

TEST_F (PresetBrowser, OpeningShowsTheGroupOfTheCurrentPreset)
{
    ASSERT_TRUE (processor.saveCurrentAsUserPreset ("Mine"));
    ASSERT_TRUE (processor.loadUserPreset ("Mine"));
    browser.filterGroup = FilterGroup::Foley;
    browser.open();
    EXPECT_TRUE (browser.isVisible());
    EXPECT_EQ (browser.filterGroup, FilterGroup::User);
    EXPECT_EQ (browser.findCurrentPresetRow(), 0);

    // A group that lists the current preset is kept.
    processor.loadPreset (indexOfFactoryPreset (processor.getFactoryPresets()[3].name));
    browser.filterGroup = FilterGroup::All;
    browser.open();
    EXPECT_EQ (browser.filterGroup, FilterGroup::All);
}

TEST_F (PresetBrowser, KeysCloseStepPlayAndStartTheSearch)
{
    browser.open();
    processor.loadPreset (0);

    EXPECT_TRUE (browser.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (processor.getCurrentProgram(), 1);

    EXPECT_TRUE (browser.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_TRUE (processor.isPlaying());

    // A letter with the command key is not taken as search text and is left unconsumed, so it can
    // still serve as a shortcut elsewhere.
    EXPECT_FALSE (browser.keyPressed (juce::KeyPress ('k', juce::ModifierKeys::commandModifier, 'k')));
    EXPECT_TRUE (browser.keyPressed (juce::KeyPress ('k', {}, 'k')));
    EXPECT_EQ (browser.searchBox.getText(), "k");
    // The clear button follows the change message of the search box, which is delivered here.
    pump();
    EXPECT_TRUE (browser.clearSearchButton.isVisible());

    EXPECT_TRUE (browser.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (browser.isVisible());
    EXPECT_EQ (closes, 1);
    EXPECT_EQ (browser.searchBox.getText(), "k") << "the search survives closing";
}

TEST_F (PresetBrowser, SearchBoxArrowsStepAndReturnCloses)
{
    browser.open();
    processor.loadPreset (4);
    EXPECT_TRUE (browser.searchBox.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (processor.getCurrentProgram(), 3);
    EXPECT_TRUE (browser.searchBox.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (browser.isVisible());

    // No callbacks are set on this one: the arrow key must still be consumed, without calling an
    // empty function.
    SearchTextEditor unhooked;
    EXPECT_TRUE (unhooked.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
}

TEST_F (PresetBrowser, SaveModeSavesUnderTheTypedNameAndShowsTheUserGroup)
{
    browser.open();
    browser.savePresetButton.triggerClick();
    // triggerClick() posts the click, so save mode starts when the message loop runs.
    pump();
    ASSERT_TRUE (browser.saveMode);
    EXPECT_TRUE (browser.nameBox.isVisible());
    EXPECT_EQ (browser.nameBox.getText(), processor.getCurrentPresetDisplayName() + " Copy");

    EXPECT_FALSE (browser.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey))) << "Space types in save mode";
    EXPECT_FALSE (browser.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (processor.isPlaying());

    browser.nameBox.setText ("   ", false);
    browser.commitSavePreset();
    EXPECT_TRUE (browser.saveMode) << "a blank name saves nothing";

    browser.nameBox.setText ("  Late Set ", false);
    browser.commitSavePreset();
    EXPECT_FALSE (browser.saveMode);
    EXPECT_FALSE (browser.nameBox.isVisible());
    EXPECT_EQ (browser.filterGroup, FilterGroup::User);
    EXPECT_EQ (listedKeys(), juce::StringArray ("user:Late Set"));
    // The one change comes from the save under the trimmed name; the blank attempt reported none.
    EXPECT_EQ (presetChanges, 1);
}

TEST_F (PresetBrowser, ClickOutsideTheCardClosesAndGroupClicksFilter)
{
    browser.open();
    // Without this paint groupBounds and currentPresetBounds would not hold the areas clicked
    // below.
    browser.createComponentSnapshot (browser.getLocalBounds()); // paints the sidebar's click areas
    const auto down = [this] (juce::Point<int> at)
    {
        browser.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), {}, 1.0f, 0, 0, 0,
                                             0, &browser, &browser, juce::Time(), at.toFloat(), juce::Time(), 1, false));
    };

    down (browser.groupBounds[static_cast<int> (FilterGroup::TechnoClub)].getCentre());
    EXPECT_EQ (browser.filterGroup, FilterGroup::TechnoClub);
    for (const auto& row : browser.rows)
        EXPECT_EQ (row.category, "Techno & Club");

    // Leaves Techno & Club for the group of the current preset, which is still preset 0 because
    // filtering loads nothing.
    down (browser.currentPresetBounds.getCentre());
    EXPECT_EQ (browser.filterGroup, getFilterGroupForCategory (processor.getFactoryPresets()[0].category));

    down ({ 2, 2 });
    EXPECT_FALSE (browser.isVisible());
    EXPECT_EQ (closes, 1);
}

TEST_F (PresetBrowser, PaintsAtOddSizesAndWithAnEmptyList)
{
    browser.filterGroup = FilterGroup::User;
    browser.rebuildFilteredList();
    // The first size is painted with the empty User list. The step then leaves it for the group of
    // the current preset, so the larger sizes paint rows.
    for (const auto size :
         { juce::Point<int> (1, 1), juce::Point<int> (40, 30), juce::Point<int> (300, 200), juce::Point<int> (2000, 1400) })
    {
        browser.setSize (size.x, size.y);
        EXPECT_NO_THROW (browser.createComponentSnapshot (browser.getLocalBounds()));
        browser.stepRelative (+1, true);
    }
}
