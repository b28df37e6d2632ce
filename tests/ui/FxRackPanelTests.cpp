/*
 * Tests the effect rack from its metadata table up to the whole panel. A user action on a card or
 * the panel writes to the processor and reports through onChanged, which the fixture counts; lock
 * changes write without reporting. The other way round, a test that changes the processor directly
 * has to call syncFromProcessor before the cards show it. Private handlers and knob callbacks are
 * called directly where a menu or a gesture would be needed.
 */
#include "plugin/PluginProcessor.h"
#include "session/FxRackPresets.h"
#include "support/ScreenshotSupport.h"
#include "ui/panels/FxMetadata.h"
#include "ui/panels/FxRackPanelComponent.h"
#include "ui/panels/FxSlotCard.h"

#include <gtest/gtest.h>

using namespace Tindrel;

namespace
{
// The MIDI map overlay's item record, field for field.
struct RecordedTarget
{
    // collectMidiTargets is a template over the item type, so these fields have to stay compatible
    // with what it fills in.
    juce::Rectangle<float> bounds;
    MidiTarget target;
    juce::String label;
    float cornerRadius;
    bool compact;
};

class FxRackPanel : public ::testing::Test
{
protected:
    FxRackPanel()
    {
        panel.setBounds (0, 0, 1100, 430);
        panel.onChanged = [this] { ++changes; };
    }

    FxRackPanelComponent::FxSlotCard& card (int slot) { return *panel.slotCards[(size_t)slot]; }
    FxSlotParams slot (int index) const { return processor.getMasterFxParams().slots[(size_t)index]; }

    // Prepares a slot behind the panel's back and then syncs. Neither step adds to changes, so the
    // counts in the tests cover only the actions under test.
    void storeSlot (int index, FxType type, bool enabled)
    {
        auto p = slot (index);
        p.type = static_cast<int> (type);
        p.enabled = enabled;
        processor.setFxSlotParams (index, p);
        panel.syncFromProcessor();
    }

    // Edits a copy of the whole lock state, so locks that the callback leaves alone keep their
    // values.
    void setLocks (const std::function<void (LockState&)>& edit)
    {
        auto locks = processor.getLockState();
        edit (locks);
        processor.setLockState (locks);
        panel.syncFromProcessor();
    }

    // Has to be declared before the panel, which is constructed with it and must be destroyed
    // first.
    TindrelAudioProcessor processor;
    FxRackPanelComponent panel{ processor };
    int changes = 0;
};
} // namespace

TEST (FxMetadataTable, NamesCategoriesAndKnobCaptionsFollowTheEffectType)
{
    EXPECT_STREQ (getFxMetadata (FxType::Empty).name, "EMPTY / BYPASS");
    EXPECT_STREQ (getFxMetadata (FxType::PulseGate).paramLabels[3], "DEPTH");
    EXPECT_STREQ (getFxMetadata (FxType::NoirSpace).category, "Space & Air");
    // The position in the table has to equal the enum value: 0 is the empty slot and 13 the last
    // effect.
    for (int type = 0; type <= 13; ++type)
        EXPECT_EQ (static_cast<int> (getFxMetadata (static_cast<FxType> (type)).type), type);

    // Stored types may hold anything; readers clamp them onto the table.
    EXPECT_STREQ (getFxMetadataForSlotType (99).name, "TRANSIENT SNAP");
    EXPECT_STREQ (getFxMetadataForSlotType (-4).name, "EMPTY / BYPASS");
    // The two lookups treat bad values differently: the slot version clamps, so 99 becomes 13 and
    // -4 becomes 0, while this one falls back to the empty entry even for 40.
    EXPECT_STREQ (getFxMetadata (static_cast<FxType> (40)).name, "EMPTY / BYPASS");
}

TEST_F (FxRackPanel, StepArrowsCycleTheThirteenEffectsAndSwitchTheSlotOn)
{
    struct Case
    {
        FxType from;
        int direction;
        FxType expected;
    };
    // The cycle runs over 1 to 13 and leaves out the empty type: a step forward from 13 goes to 1,
    // a step back from 1 goes to 13, and an empty slot enters at either end.
    const Case cases[] = {
        { FxType::Empty, +1, FxType::MicroChop },           { FxType::Empty, -1, FxType::TransientSnap },
        { FxType::TransientSnap, +1, FxType::MicroChop },   { FxType::MicroChop, -1, FxType::TransientSnap },
        { FxType::BounceDelay, +1, FxType::CombResonator },
    };
    for (const auto& c : cases)
    {
        // Stored as switched off each time, so the enabled flag checked below can only come from
        // the step.
        storeSlot (2, c.from, false);
        card (2).stepEffect (c.direction);
        EXPECT_EQ (slot (2).type, static_cast<int> (c.expected)) << static_cast<int> (c.from) << " by " << c.direction;
        EXPECT_TRUE (slot (2).enabled);
        EXPECT_EQ (card (2).params, slot (2));
    }
    EXPECT_EQ (changes, 5);

    // A corrupt stored type steps from the last effect, not past the table.
    storeSlot (2, static_cast<FxType> (77), true);
    // 77 is first clamped to 13, and one step on from there wraps to 1.
    card (2).stepEffect (+1);
    EXPECT_EQ (slot (2).type, static_cast<int> (FxType::MicroChop));
}

TEST_F (FxRackPanel, EffectMenuListsCategoriesAndItsResultSetsTypeAndPower)
{
    storeSlot (0, FxType::StepFilter, true);
    const auto menu = card (0).buildEffectMenu();
    juce::StringArray topLevel;
    juce::Array<int> rhythmicIds;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        topLevel.add (item.isSeparator ? juce::String ("-") : item.text);
        if (item.text == "Rhythmic")
            for (juce::PopupMenu::MenuItemIterator sub (*item.subMenu); sub.next();)
            {
                rhythmicIds.add (sub.getItem().itemID);
                // Item ids are the effect type plus one, because JUCE keeps 0 for a dismissed
                // menu. The step filter, type 7, is therefore item 8 and the one with the tick.
                EXPECT_EQ (sub.getItem().isTicked, sub.getItem().itemID == 8);
            }
    }
    EXPECT_EQ (topLevel.joinIntoString ("|"),
               "Empty / Bypass|-|Chop & Glitch|Rhythmic|Resonance|Texture|Space & Air|Motion|TRANSIENT SNAP");
    EXPECT_EQ (rhythmicIds, juce::Array<int> ({ 6, 8 }));

    // Result 0 means the menu was dismissed, so neither the slot nor the change count may move.
    card (0).handleEffectMenuResult (0);
    EXPECT_EQ (slot (0).type, static_cast<int> (FxType::StepFilter));
    EXPECT_EQ (changes, 0);

    // Item 1 is type 0: choosing it empties the slot and also switches it off.
    card (0).handleEffectMenuResult (1);
    EXPECT_EQ (slot (0).type, 0);
    EXPECT_FALSE (slot (0).enabled);

    // Item 14 is type 13. Choosing an effect switches the slot on again, although the step before
    // left it off.
    card (0).handleEffectMenuResult (14);
    EXPECT_EQ (slot (0).type, static_cast<int> (FxType::TransientSnap));
    EXPECT_TRUE (slot (0).enabled);
    EXPECT_EQ (card (0).nameButton.getButtonText(), "1  TRANSIENT SNAP");
    EXPECT_EQ (changes, 2);
}

TEST_F (FxRackPanel, PowerKeyFillsAnEmptySlotAndKeepsTheTypeWhenSwitchedOff)
{
    // The stored flag says on although there is no effect, so the card has to look at the type as
    // well as the flag.
    storeSlot (1, FxType::Empty, true);
    EXPECT_FALSE (card (1).powerButton.getToggleState()) << "an empty slot never shows as on";
    EXPECT_FALSE (card (1).knobs[0]->slider.isEnabled());
    EXPECT_EQ (card (1).knobs[0]->name, "PARAM 1");

    card (1).powerButton.triggerClick();
    // triggerClick only posts a message, so the loop has to run before the click takes effect. The
    // same wait follows the other triggerClick calls in these tests.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    // An empty slot has nothing to switch on, so the key puts in the first effect, type 1.
    EXPECT_EQ (slot (1).type, static_cast<int> (FxType::MicroChop));
    EXPECT_TRUE (slot (1).enabled);
    EXPECT_TRUE (card (1).knobs[0]->slider.isEnabled());
    EXPECT_EQ (card (1).knobs[0]->name, "RATE");

    card (1).powerButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (slot (1).type, static_cast<int> (FxType::MicroChop));
    EXPECT_FALSE (slot (1).enabled);
    EXPECT_EQ (changes, 2);
}

TEST_F (FxRackPanel, LocksDisableTheMatchingDiceAndKnobLocksOnlyWriteTheirFlag)
{
    setLocks ([] (LockState& l) { l.fxRack = true; });
    EXPECT_FALSE (panel.randomizeButton.isEnabled());
    // The rack lock covers the dice of all slots, while the slot lock further down disables only
    // the dice on its own card.
    for (int s = 0; s < kNumFxSlots; ++s)
        EXPECT_FALSE (card (s).diceButton.isEnabled());
    EXPECT_TRUE (panel.rackLock.getToggleState());

    panel.rackLock.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (processor.getLockState().fxRack);
    EXPECT_TRUE (panel.randomizeButton.isEnabled());

    card (3).slotLock.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (processor.getLockState().fxSlot[3]);
    EXPECT_FALSE (card (3).diceButton.isEnabled());
    EXPECT_TRUE (card (2).diceButton.isEnabled());

    const auto before = processor.getLockState();
    card (0).knobs[2]->onLockToggled (true);
    // Comparing the whole lock state, and not just the one flag, shows that the knob lock touched
    // nothing else. The lock set on slot 3 above is part of it.
    auto expected = before;
    expected.fxK[0][2] = true;
    EXPECT_EQ (processor.getLockState(), expected);
    EXPECT_EQ (changes, 0) << "lock changes report nothing";
}

TEST_F (FxRackPanel, DiceAndRackRandomizerReRollUnlockedSlotsAndClearThePresetChoice)
{
    // Box ids start at 1, since 0 means no selection in a JUCE combo box, so id 4 is the preset at
    // index 3. The synchronous notification applies it before the next line.
    panel.presetBox.setSelectedId (4, juce::sendNotificationSync);
    const auto& rack = getFxRackPresets()[3];
    for (int s = 0; s < kNumFxSlots; ++s)
        EXPECT_EQ (slot (s), rack.slots[(size_t)s]);
    EXPECT_TRUE (processor.canUndo());
    EXPECT_EQ (card (0).params, rack.slots[0]);

    const auto beforeDice = processor.getMasterFxParams();
    card (1).diceButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_NE (slot (1), beforeDice.slots[1]);
    // The dice re-rolls only its own card; the neighbouring slot has to stay as it was.
    EXPECT_EQ (slot (0), beforeDice.slots[0]);
    EXPECT_EQ (card (1).params, slot (1));

    setLocks ([] (LockState& l) { l.fxSlot[2] = true; });
    const auto beforeRack = processor.getMasterFxParams();
    panel.randomizeButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    // The locked slot keeps its contents while the rack as a whole changes.
    EXPECT_EQ (slot (2), beforeRack.slots[2]);
    EXPECT_NE (processor.getMasterFxParams(), beforeRack);
    // The rack no longer matches the preset, so the box goes back to id 0 and shows no name.
    EXPECT_EQ (panel.presetBox.getSelectedId(), 0);
    EXPECT_EQ (panel.presetBox.getText(), "");
    // The preset, the dice and the rack randomizer count once each; setting the lock in between
    // does not.
    EXPECT_EQ (changes, 3);
}

TEST_F (FxRackPanel, DryKnobAndSlotKnobsWriteTheSession)
{
    panel.drySlider.setValue (0.02, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.getMasterFxParams().dryLevel, 0.02f);

    storeSlot (0, FxType::WornTape, true);
    // The fourth knob is the mix, not a fourth parameter; the second and third knobs are p2 and
    // p3.
    card (0).knobs[3]->slider.setValue (0.25, juce::sendNotificationSync);
    card (0).knobs[1]->slider.setValue (0.75, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (slot (0).mix, 0.25f);
    EXPECT_FLOAT_EQ (slot (0).p2, 0.75f);
    EXPECT_EQ (changes, 3);

    auto p = slot (0);
    p.p3 = 0.9f;
    processor.setFxSlotParams (0, p);
    panel.syncFromProcessor();
    // The stored value is a float and the slider holds a double, so 0.9 does not come back
    // exactly.
    EXPECT_NEAR (card (0).knobs[2]->slider.getValue(), 0.9, 1.0e-6);
    EXPECT_EQ (changes, 3) << "a sync never reports a change";
}

TEST_F (FxRackPanel, KnobRequestsCarryTheSlotKnobIndexTargetAndCaption)
{
    storeSlot (1, FxType::PulseGate, true);
    int lfoIndex = -1;
    juce::String lfoTitle;
    MidiTarget learned;
    panel.onKnobLfoRequest = [&] (int index, const juce::String& title, Theme::OrvanKnob&)
    {
        lfoIndex = index;
        lfoTitle = title;
    };
    panel.onMidiLearnTarget = [&] (MidiTarget t) { learned = t; };

    card (1).knobs[3]->onLfoRequested (*card (1).knobs[3]);
    card (1).knobs[3]->onMidiLearnRequested();
    // Knob LFO indexes run on at four per slot: this is slot 1, knob 3, and 89 + 1 * 4 + 3 = 96.
    // The MIDI index below uses the same count without the offset: 1 * 4 + 3 = 7.
    EXPECT_EQ (lfoIndex, 96);
    EXPECT_EQ (lfoTitle, juce::String::fromUTF8 ("FX 2 \xc2\xb7 DEPTH"));
    EXPECT_EQ (learned, makeMidiTarget (MidiTargetKind::FxSlotParam, 7));
}

TEST_F (FxRackPanel, KnobLfoVisualsFollowTheKnobLfoSettings)
{
    KnobLfoConfig config;
    config.enabled = true;
    config.shape = 3;
    // By the same count 90 is slot 0, knob 1, so the knob beside it has to stay inactive.
    processor.setKnobLfoConfig (90, config);
    for (const auto& c : panel.slotCards)
        c->updateKnobLfoVisuals();
    EXPECT_TRUE (card (0).knobs[1]->lfoActive);
    EXPECT_EQ (card (0).knobs[1]->lfoShape, 3);
    EXPECT_FALSE (card (0).knobs[0]->lfoActive);
}

TEST_F (FxRackPanel, MidiTargetsListPanelThenCardControlsInOverlayCoordinates)
{
    juce::Component overlay;
    overlay.setBounds (0, 0, 1200, 900);
    // A JUCE component starts out hidden, and a hidden panel lists no targets, as the end of this
    // test checks.
    overlay.addAndMakeVisible (panel);
    panel.setTopLeftPosition (12, 400);
    storeSlot (1, FxType::BounceDelay, true);

    std::vector<RecordedTarget> items;
    panel.collectMidiTargets (&overlay, items);
    // Two panel controls come first, then six for each of the four cards, so slot 1 starts at 2 +
    // 6 = 8.
    ASSERT_EQ (items.size(), 2u + 4u * 6u);
    EXPECT_EQ (items[0].label, "FX Rack Dry Level");
    EXPECT_EQ (items[0].bounds, panel.drySlider.getBounds().getUnion (panel.dryLabelBounds).translated (12, 400).toFloat());
    EXPECT_EQ (items[1].target, makeMidiTarget (MidiTargetKind::RandomizeFxRack));
    EXPECT_EQ (items[1].label, "Randomize FX Rack");
    EXPECT_EQ (items[8].label, "FX 2 Randomize");
    EXPECT_TRUE (items[8].compact);
    // Item 12 is the fifth of slot 1. The knobs take the last four places on a card, which makes
    // this knob 2, with MIDI index 1 * 4 + 2 = 6.
    EXPECT_EQ (items[12].label, "FX 2 FEEDBACK");
    EXPECT_EQ (items[12].target, makeMidiTarget (MidiTargetKind::FxSlotParam, 6));
    EXPECT_EQ (items[12].cornerRadius, 6.0f);
    // The knob's bounds are relative to its card and the card's position to the panel, so both
    // offsets are added before the panel's place in the overlay.
    const auto knob = card (1).knobs[2]->getBounds() + card (1).getPosition() + juce::Point<int> (12, 400);
    EXPECT_EQ (items[12].bounds, knob.toFloat());

    // The list is not cleared between the two calls, so one check covers both the missing overlay
    // and the hidden panel.
    items.clear();
    panel.collectMidiTargets<RecordedTarget> (nullptr, items);
    panel.setVisible (false);
    panel.collectMidiTargets (&overlay, items);
    EXPECT_TRUE (items.empty());
}

TEST_F (FxRackPanel, PaintsAtOddSizesAndRendersAScreenshot)
{
    // One filled and one empty slot, so both kinds of card are painted.
    storeSlot (0, FxType::MicroChop, true);
    storeSlot (3, FxType::Empty, false);
    panel.drySlider.setValue (0.02, juce::sendNotificationSync);
    for (const auto size :
         { juce::Point<int> (1100, 430), juce::Point<int> (0, 0), juce::Point<int> (7, 3), juce::Point<int> (300, 60) })
    {
        panel.setSize (size.x, size.y);
        EXPECT_NO_THROW (
            panel.createComponentSnapshot (panel.getLocalBounds().withSize (std::max (size.x, 1), std::max (size.y, 1))));
    }

    // The loop ends at 300 x 60, so the full size is restored before the screenshot.
    panel.setSize (1100, 430);
    const auto image = panel.createComponentSnapshot (panel.getLocalBounds());
    TindrelTest::saveScreenshotIfAsked (image, "fxrack_panel.png");
}
