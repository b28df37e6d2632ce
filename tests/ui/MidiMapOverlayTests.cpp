/*
 * Checks how the MIDI map overlay turns clicks, keys and menu answers into changes of a shared
 * mapper, what it draws and which clicks it lets through. The fixture builds a session, hands its
 * mapper to the overlay and supplies the control rectangles through a provider callback, so the
 * tests act on the overlay and read the result back from the mapper. A counter on the state
 * callback shows which actions the overlay reports. Menus are flattened to plain rows before they
 * are compared. The badge geometry is a static calculation, tested from a table without the
 * fixture.
 */
#include "plugin/MidiMapTestSupport.h"
#include "support/OverlayTestSupport.h"
#include "ui/overlays/MidiMapOverlay.h"

#include <gtest/gtest.h>

using namespace Tindrel;
using namespace Tindrel::MidiMapTest;
using namespace TindrelTest;
using TargetItem = MidiMapOverlay::TargetItem;

namespace
{
const MidiTarget kTempo = makeMidiTarget (MidiTargetKind::TempoBpm);
const MidiTarget kPlay = makeMidiTarget (MidiTargetKind::PlayStop);
const MidiTarget kPad = makeMidiTarget (MidiTargetKind::PadTrigger, 2);

// The menu as (id, text, enabled, ticked) rows; headers and separators as id 0 with their text.
struct MenuRow
{
    int id;
    juce::String text;
    bool enabled;
    bool ticked;
};

// The iterator stands before the first item until next() succeeds, so getItem() is read inside the
// loop. Separators get --- as text so that a comparison can tell them from headers, which share id
// 0.
std::vector<MenuRow> rowsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuRow> rows;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        rows.push_back ({ item.itemID, item.isSeparator ? juce::String ("---") : item.text, item.isEnabled, item.isTicked });
    }
    return rows;
}

std::vector<int> idsOf (const juce::PopupMenu& menu)
{
    std::vector<int> ids;
    for (const auto& row : rowsOf (menu))
        ids.push_back (row.id);
    return ids;
}

class MidiMapOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        overlay.setSize (1240, 780);
        overlay.setVisible (true);
        mapper().mapMode = true;
        // The lambda returns a copy of items made at the time of the call, so a test can add a
        // control later and the overlay finds it at its next query.
        overlay.targetProvider = [this] { return items; };
        overlay.onStateChanged = [this] { ++stateChanges; };
    }

    TindrelMidiMapper& mapper() { return session.mapper; }

    // Calls mouseDown directly, without hitTest() and without a release, so an effect seen after
    // click() comes from the press alone.
    void click (juce::Point<float> position, juce::ModifierKeys modifiers = {})
    {
        overlay.mouseDown (mouseEventAt (overlay, position, modifiers));
    }

    // The reference points into items and must not be kept across a push_back, which may move the
    // elements.
    const TargetItem& tempoItem() const { return items[0]; }

    // Declared before the overlay, whose constructor takes the mapper: members are built in
    // declaration order.
    MappedSession session;
    MidiMapOverlay overlay{ session.mapper };
    std::vector<TargetItem> items{
        { { 100.0f, 100.0f, 60.0f, 40.0f }, kTempo, "Tempo", 6.0f, false },
        { { 200.0f, 100.0f, 40.0f, 24.0f }, kPlay, "Play", 6.0f, true },
        { { 300.0f, 100.0f, 6.0f, 6.0f }, kPad, "Tiny Pad", 2.0f, true },
    };
    int stateChanges = 0;
};

TEST_F (MidiMapOverlayTest, ClickArmsALearnAndASecondClickCancelsItKeepingTheSelection)
{
    click ({ 120.0f, 110.0f });
    EXPECT_TRUE (mapper().isLearnArmed());
    EXPECT_EQ (mapper().getLearnTarget(), kTempo);
    EXPECT_EQ (mapper().getSelectedTarget(), kTempo);

    // Another point of the same rectangle: the control under the pointer makes this a second
    // click, not the exact position.
    click ({ 130.0f, 120.0f });
    EXPECT_FALSE (mapper().isLearnArmed());
    EXPECT_EQ (mapper().getSelectedTarget(), kTempo);
    EXPECT_EQ (stateChanges, 2);

    click ({ 203.0f, 103.0f });
    EXPECT_EQ (mapper().getLearnTarget(), kPlay) << "clicking another control moves the learn";
}

TEST_F (MidiMapOverlayTest, EmptySpaceCancelsTheLearnButKeepsTheSelectionQuietly)
{
    click ({ 120.0f, 110.0f });
    // No item covers this point. The cancel shows in the mapper but not in stateChanges, which
    // stays at the 1 from arming.
    click ({ 600.0f, 600.0f });
    EXPECT_FALSE (mapper().isLearnArmed());
    EXPECT_EQ (mapper().getSelectedTarget(), kTempo);
    EXPECT_EQ (stateChanges, 1);
}

TEST_F (MidiMapOverlayTest, ItemEdgesAndTinyItemsFollowHalfOpenRectangles)
{
    click ({ 160.0f, 110.0f }); // the right edge belongs to no item
    EXPECT_FALSE (mapper().isLearnArmed());

    click ({ 303.0f, 103.0f }); // too small to draw, still clickable
    EXPECT_EQ (mapper().getLearnTarget(), kPad);
}

TEST_F (MidiMapOverlayTest, MenuOfAnUnmappedControlOffersLearnAndClearAllOnlyWhenSomethingIsMapped)
{
    EXPECT_EQ (idsOf (overlay.buildTargetMenu (tempoItem())), (std::vector<int>{ 0, MidiMapOverlay::learnItem }));
    EXPECT_EQ (rowsOf (overlay.buildTargetMenu (tempoItem()))[0].text, "MIDI Map: Tempo");
    EXPECT_EQ (rowsOf (overlay.buildTargetMenu (tempoItem()))[1].text, "Learn MIDI Control...");

    // The mapping belongs to Play, yet it adds a row to the menu of Tempo, because clearing
    // concerns the whole mapper.
    session.learn (kPlay, cc (20, 127));
    EXPECT_EQ (idsOf (overlay.buildTargetMenu (tempoItem())),
               (std::vector<int>{ 0, MidiMapOverlay::learnItem, 0, MidiMapOverlay::clearAllItem }));
}

TEST_F (MidiMapOverlayTest, MenuOfAMappedControlShowsItsSourceAndOffersInvertOnlyForContinuousTargets)
{
    session.learn (kTempo, cc (7, 64));
    session.learn (kPlay, note (36, 100));

    const auto tempoRows = rowsOf (overlay.buildTargetMenu (tempoItem()));
    // Header, source, learn, invert, separator, remove, separator, clear all: 8 rows. The count is
    // an ASSERT because the fixed indexes below would read past the end of a shorter vector.
    ASSERT_EQ (tempoRows.size(), 8u);
    EXPECT_EQ (tempoRows[1].id, MidiMapOverlay::assignedItem);
    EXPECT_EQ (tempoRows[1].text, "Assigned: Any Ch CC 7");
    EXPECT_FALSE (tempoRows[1].enabled);
    EXPECT_TRUE (tempoRows[1].ticked);
    EXPECT_EQ (tempoRows[2].text, "Re-Learn MIDI Control...");
    EXPECT_EQ (tempoRows[3].id, MidiMapOverlay::invertItem);
    EXPECT_FALSE (tempoRows[3].ticked);
    EXPECT_EQ (tempoRows[5].id, MidiMapOverlay::removeItem);

    EXPECT_EQ (idsOf (overlay.buildTargetMenu (items[1])),
               (std::vector<int>{ 0, MidiMapOverlay::assignedItem, MidiMapOverlay::learnItem, 0, MidiMapOverlay::removeItem, 0,
                                  MidiMapOverlay::clearAllItem }));

    overlay.handleMenuResult (MidiMapOverlay::invertItem, kTempo);
    EXPECT_TRUE (rowsOf (overlay.buildTargetMenu (tempoItem()))[3].ticked);
}

TEST_F (MidiMapOverlayTest, MenuResultsLearnRemoveAndClearAndEveryAnswerReports)
{
    session.learn (kTempo, cc (7, 64));
    session.learn (kPlay, cc (8, 127));
    // Read after both learns, so a later difference comes from a menu answer. Learning through the
    // session leaves stateChanges at 0.
    const auto revision = mapper().mappingRevision.load();

    // JUCE returns 0 when a menu is dismissed. Neither this nor the disabled source row touches a
    // mapping, but both are reported, hence 2.
    overlay.handleMenuResult (0, kTempo);
    overlay.handleMenuResult (MidiMapOverlay::assignedItem, kTempo);
    EXPECT_EQ (mapper().mappingRevision.load(), revision);
    EXPECT_EQ (stateChanges, 2);

    overlay.handleMenuResult (MidiMapOverlay::learnItem, kTempo);
    EXPECT_TRUE (mapper().isLearnArmed());
    EXPECT_EQ (mapper().getLearnTarget(), kTempo);

    overlay.handleMenuResult (MidiMapOverlay::removeItem, kTempo);
    EXPECT_FALSE (mapper().findEntryFor (kTempo).has_value());
    EXPECT_TRUE (mapper().findEntryFor (kPlay).has_value());

    // Called with kPlay, but it empties the whole mapper and also ends the learn armed for kTempo
    // above.
    overlay.handleMenuResult (MidiMapOverlay::clearAllItem, kPlay);
    EXPECT_EQ (mapper().countActiveEntries(), 0);
    EXPECT_FALSE (mapper().isLearnArmed());
    EXPECT_EQ (mapper().getSelectedTarget(), MidiTarget{});
    EXPECT_GT (mapper().mappingRevision.load(), revision);
    EXPECT_EQ (stateChanges, 5);
}

TEST_F (MidiMapOverlayTest, DeleteRemovesTheSelectedControlsMappingsAndIsAlwaysConsumed)
{
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (stateChanges, 0) << "nothing selected: no change";

    session.learn (kTempo, cc (7, 64));
    session.learn (kPlay, cc (8, 127));
    // Set on the mapper and not by a click, so the single report counted below belongs to the key.
    mapper().selectTarget (kTempo);

    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey)));
    EXPECT_FALSE (mapper().findEntryFor (kTempo).has_value());
    EXPECT_EQ (mapper().countActiveEntries(), 1);
    EXPECT_EQ (stateChanges, 1);
    EXPECT_FALSE (overlay.keyPressed (juce::KeyPress ('a')));
}

TEST_F (MidiMapOverlayTest, EscapeLeavesMapModeAndClearsLearnAndSelection)
{
    click ({ 120.0f, 110.0f });
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (mapper().mapMode.load());
    EXPECT_FALSE (mapper().isLearnArmed());
    EXPECT_EQ (mapper().getSelectedTarget(), MidiTarget{});
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (stateChanges, 2);
}

TEST_F (MidiMapOverlayTest, ClicksFallThroughOutsideMapModeAndOnPassThroughAreas)
{
    // There is no control at this point. In map mode the overlay takes clicks on empty space too,
    // which is how such a click can cancel a learn.
    EXPECT_TRUE (overlay.hitTest (10, 10));
    overlay.passThroughProvider = [] { return std::vector<juce::Rectangle<int>>{ { 0, 0, 50, 20 } }; };
    EXPECT_FALSE (overlay.hitTest (10, 10));
    EXPECT_TRUE (overlay.hitTest (60, 10));

    // (60, 10) was accepted just above, so each refusal below is due to the one condition that
    // changed.
    mapper().mapMode = false;
    EXPECT_FALSE (overlay.hitTest (60, 10));
    mapper().mapMode = true;
    overlay.setVisible (false);
    EXPECT_FALSE (overlay.hitTest (60, 10));
}

TEST (MidiMapBadge, SitsTopRightOnTallItemsAndCentredOnSmallOnes)
{
    struct Case
    {
        TargetItem item;
        const char* text;
        juce::Rectangle<float> expected;
    };
    // The positions follow from the sizes. LEARN: 80 - 36.5 - 1.5 = 42. PB: 2 x 5.7 + 8 = 19.4 is
    // raised to 22, and 80 - 22 - 1.5 = 56.5. C16:CC127: 10 + (40 - 38) / 2 = 11 and 10 + (20 -
    // 12.5) / 2 = 13.75. LRN: (60 - 23.6) / 2 = 18.2, where 23.6 is less than the 25.1 of the tall
    // formula, so small items measure their text narrower.
    const Case cases[] = {
        // 5 chars x 5.7 + 8 = 36.5 wide, top-right of a 40 px tall item
        { { { 0.0f, 0.0f, 80.0f, 40.0f }, {}, {}, 6.0f, false }, "LEARN", { 42.0f, 1.5f, 36.5f, 14.0f } },
        // short texts get the 22 px minimum
        { { { 0.0f, 0.0f, 80.0f, 40.0f }, {}, {}, 6.0f, false }, "PB", { 56.5f, 1.5f, 22.0f, 14.0f } },
        // a compact 20 px item, channel 16 controller 127: centred, 12.5 tall, limited to the item width - 2
        { { { 10.0f, 10.0f, 40.0f, 20.0f }, {}, {}, 6.0f, true }, "C16:CC127", { 11.0f, 13.75f, 38.0f, 12.5f } },
        // lower than the badge: height limited to item height - 2
        { { { 0.0f, 0.0f, 60.0f, 10.0f }, {}, {}, 6.0f, true }, "LRN", { 18.2f, 1.0f, 23.6f, 8.0f } },
    };
    for (const auto& testCase : cases)
    {
        const auto badge = MidiMapOverlay::getBadgeBounds (testCase.item, testCase.text);
        EXPECT_NEAR (badge.getX(), testCase.expected.getX(), 1.0e-4f) << testCase.text;
        EXPECT_NEAR (badge.getY(), testCase.expected.getY(), 1.0e-4f) << testCase.text;
        EXPECT_NEAR (badge.getWidth(), testCase.expected.getWidth(), 1.0e-4f) << testCase.text;
        EXPECT_NEAR (badge.getHeight(), testCase.expected.getHeight(), 1.0e-4f) << testCase.text;
    }
}

TEST_F (MidiMapOverlayTest, PaintsMappedSelectedAndLearningItemsAndRendersAScreenshot)
{
    session.learn (kPlay, cc (127, 127));
    items.push_back ({ { 400.0f, 200.0f, 120.0f, 60.0f }, makeMidiTarget (MidiTargetKind::MorphSignal), "Signal", 12.0f, false });
    session.learn (items.back().target, bend (9000));
    // Armed after both learns, so that Tempo is still waiting for its input when the overlay is
    // painted.
    mapper().armLearn (kTempo);

    const auto image = paintAtSizes (overlay, { { 0, 0 }, { 5, 5 }, { 640, 400 } });
    saveScreenshotIfAsked (image, "tindrel_midi_map_overlay.png");

    mapper().mapMode = false;
    const auto hidden = paintAtSizes (overlay, { { 64, 64 } });
    EXPECT_EQ (hidden.getPixelAt (32, 32).getAlpha(), 0) << "outside map mode nothing is drawn";
}
} // namespace
