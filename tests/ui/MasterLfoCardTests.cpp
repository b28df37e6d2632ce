/*
 * Tests the card that edits one of the two master LFOs, checking that edits in its widgets reach
 * the processor and that processor state reaches the widgets. Data flows to the card through
 * syncLfo, which must not fire the change handlers, and back through clicks, combo boxes and the
 * depth knob, which write to the processor and call onChanged. Locking takes a path of its own and
 * is not counted as a change. Button clicks arrive through the message queue, so the loop has to
 * run before their effect is checked.
 */
#include "SculptTestSupport.h"
#include "plugin/PluginProcessor.h"
#include "ui/panels/MasterLfoCard.h"

#include <gtest/gtest.h>

using namespace Tindrel;
using namespace Tindrel::SculptTest;
using Card = SculptPanelComponent::LfoCard;

namespace
{
// Works on index 1, the second LFO, so code that used index 0 by mistake would be noticed. The
// processor comes before the card because the card is built from it.
struct LfoCardFixture : ::testing::Test
{
    TindrelAudioProcessor processor;
    Card card{ processor, 1 };
    int changes = 0;

    LfoCardFixture()
    {
        card.setBounds (0, 0, 300, 150);
        card.onChanged = [this] { ++changes; };
        // The parameters are edited in a local variable and take effect only when they are set
        // again. The card is not told about it, so tests that need matching widgets call sync()
        // first.
        auto master = processor.getMasterFxParams();
        master.lfos[1].enabled = false; // the factory preset loaded at start may run it
        processor.setMasterFxParams (master);
    }

    MasterLfoParams lfo() const { return processor.getMasterFxParams().lfos[1]; }
    bool locked() const { return processor.getLockState().lfo[1]; }
    void sync() { card.syncLfo (lfo(), locked()); }
};
} // namespace

TEST_F (LfoCardFixture, SyncShowsTheLfoWithoutRunningHandlers)
{
    const MasterLfoParams shown{ true, 2, 7, 5, -0.2f };
    card.syncLfo (shown, true);
    EXPECT_EQ (changes, 0);
    EXPECT_EQ (lfo(), processor.getMasterFxParams().lfos[1]); // nothing written
    EXPECT_TRUE (card.lfoPower.getToggleState());
    EXPECT_TRUE (card.lfoLock.getToggleState());
    // A lock disables the dice but not the depth knob, which follows the enabled flag, as the
    // second sync shows.
    EXPECT_FALSE (card.lfoDice.isEnabled());
    EXPECT_EQ (card.shapeBox.getText(), "Saw Down");
    EXPECT_EQ (card.rateBox.getText(), "8 Bars");
    EXPECT_EQ (card.targetBox.getText(), "FX Bus Mix");
    EXPECT_NEAR (card.depthKnob.slider.getValue(), -0.2, 1e-3);
    EXPECT_TRUE (card.depthKnob.slider.isEnabled());
    EXPECT_TRUE (card.depthKnob.isLocked);

    card.syncLfo ({ false, 0, 0, 0, 0.0f }, false);
    EXPECT_FALSE (card.depthKnob.slider.isEnabled());
    EXPECT_TRUE (card.lfoDice.isEnabled());
}

TEST_F (LfoCardFixture, PowerAndBoxesWriteOneFieldEach)
{
    sync();
    // Kept to prove that writing one LFO leaves its neighbour alone, although both are stored in
    // the same master parameters.
    const auto otherLfo = processor.getMasterFxParams().lfos[0];
    card.lfoPower.triggerClick();
    // triggerClick only posts the click; until the loop has run, the LFO is still off.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (lfo().enabled);
    EXPECT_TRUE (card.params.enabled);
    EXPECT_TRUE (card.depthKnob.slider.isEnabled());

    const auto before = lfo();
    // Ids are the stored index plus one, so 5, 1 and 3 arrive as 4, 0 and 2. JUCE reports only
    // real changes, so the count of four below needs starting values that differ from these.
    card.shapeBox.setSelectedId (5, juce::sendNotificationSync);
    card.rateBox.setSelectedId (1, juce::sendNotificationSync);
    card.targetBox.setSelectedId (3, juce::sendNotificationSync);
    const auto after = lfo();
    EXPECT_EQ (after.shape, 4);
    EXPECT_EQ (after.rate, 0);
    EXPECT_EQ (after.target, 2);
    EXPECT_EQ (after.depth, before.depth);
    EXPECT_EQ (processor.getMasterFxParams().lfos[0], otherLfo);
    EXPECT_EQ (changes, 4);

    // An emptied box is no choice and writes no -1.
    card.rateBox.setSelectedId (0, juce::sendNotificationSync);
    EXPECT_EQ (lfo().rate, 0);
    EXPECT_EQ (changes, 4);
}

TEST_F (LfoCardFixture, DepthKnobWritesDepthAndShowsSignedPercent)
{
    // Calls the handler directly, which tests the card's wiring without the slider's rounding or
    // notification.
    card.depthKnob.onValueChange (-0.5);
    EXPECT_FLOAT_EQ (lfo().depth, -0.5f);
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (card.depthKnob.formatter (0.35), "+35%");
    EXPECT_EQ (card.depthKnob.formatter (0.0), "0%");
    EXPECT_EQ (card.depthKnob.formatter (-0.2), "-20%");
    EXPECT_EQ (card.depthKnob.formatter (-0.001), "0%");
    // Without this callback the knob offers neither a badge nor a menu entry for an LFO of its
    // own.
    EXPECT_FALSE (static_cast<bool> (card.depthKnob.onLfoRequested));
}

TEST_F (LfoCardFixture, KnobLockIsTheCardLockButTheKeyLeavesThePadlockUntilSync)
{
    // Only the callback runs here, so the knob's own isLocked flag stays false; syncLfo is what
    // sets it.
    card.depthKnob.onLockToggled (true);
    EXPECT_TRUE (locked());
    EXPECT_TRUE (card.lfoLock.getToggleState());
    EXPECT_FALSE (card.lfoDice.isEnabled());

    // The lock key is on at this point, so the click releases it.
    card.lfoLock.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (locked());
    EXPECT_TRUE (card.lfoDice.isEnabled());
    EXPECT_FALSE (card.depthKnob.isLocked); // never set by the key
    EXPECT_EQ (changes, 0);
}

TEST_F (LfoCardFixture, DiceRandomizesAndReadsTheLfoBack)
{
    const auto before = lfo();
    card.lfoDice.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_NE (lfo(), before);
    // The dice changes the processor first and the card then reads the result back, so its copy
    // must match. The step can be undone and counts as one change.
    EXPECT_EQ (card.params, lfo());
    EXPECT_TRUE (processor.canUndo());
    EXPECT_EQ (changes, 1);
}

// Bounds are given in the overlay's coordinates, so a null overlay yields no targets. With the
// card at (40, 30), the dice rectangle is shifted by that amount. Labels count from one while the
// target index counts from zero: "LFO 2" goes with index 1.
TEST_F (LfoCardFixture, MidiTargetsNameTheLfoNumber)
{
    std::vector<RecordedTarget> items;
    card.collectMidiTargets (nullptr, items);
    EXPECT_TRUE (items.empty());

    juce::Component overlay;
    overlay.setBounds (0, 0, 800, 600);
    overlay.addAndMakeVisible (card);
    card.setTopLeftPosition (40, 30);
    card.collectMidiTargets (&overlay, items);

    ASSERT_EQ (items.size(), 4u);
    const char* labels[] = { "LFO 2 Randomize", "LFO 2 Power", "LFO 2 Rate", "LFO 2 Depth" };
    const MidiTargetKind kinds[] = { MidiTargetKind::LfoRandomize, MidiTargetKind::LfoPower, MidiTargetKind::LfoRate,
                                     MidiTargetKind::LfoDepth };
    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ (items[i].label, labels[i]);
        EXPECT_EQ (items[i].target, makeMidiTarget (kinds[i], 1));
        // The first three targets are small keys or boxes with tighter corners; only the depth
        // knob gets the large form.
        EXPECT_EQ (items[i].compact, i < 3);
        EXPECT_FLOAT_EQ (items[i].cornerRadius, i < 3 ? 5.0f : 6.0f);
    }
    EXPECT_EQ (items[0].bounds, card.lfoDice.getBounds().translated (40, 30).toFloat());
}

// The index is used to address the LFO array, so it is held to 0 or 1 on construction: 7 becomes 1
// and -3 becomes 0.
TEST (LfoCard, IndexOutsideTheTwoLfosIsHeldToTheNearest)
{
    TindrelAudioProcessor processor;
    EXPECT_EQ (Card (processor, 7).lfoIndex, 1);
    EXPECT_EQ (Card (processor, -3).lfoIndex, 0);
}

TEST_F (LfoCardFixture, MeterAndCardPaintAtOddSizes)
{
    card.syncLfo ({ true, 0, 6, 0, 0.35f }, false);
    // The live value may lie outside -1 to 1 or be NaN, and the card may be too small for its
    // contents; painting has to cope with every combination of the two.
    for (float live : { 0.0f, -1.0f, 3.0f, std::numeric_limits<float>::quiet_NaN() })
        for (auto size :
             { juce::Point<int> (0, 0), juce::Point<int> (9, 7), juce::Point<int> (60, 40), juce::Point<int> (330, 150) })
        {
            card.liveValue = live;
            card.setSize (size.x, size.y);
            paintToImage (card);
        }
    // Keys first from the right, the meter 92 x 10 before them.
    card.setSize (330, 150);
    // The right margin is 10 px: 330 - 10 - 22 = 298 for the power key and 330 - 10 - 76 = 244 for
    // the knob.
    EXPECT_EQ (card.lfoPower.getBounds(), juce::Rectangle<int> (298, 8, 22, 22));
    EXPECT_EQ (card.meterBounds, juce::Rectangle<int> (146, 14, 92, 10));
    EXPECT_EQ (card.depthKnob.getBounds(), juce::Rectangle<int> (244, 38, 76, 104));
}
