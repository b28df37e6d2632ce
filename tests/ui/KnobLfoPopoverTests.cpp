/*
 * Opens the LFO popover on a knob, works its controls with synthetic clicks and slider values, and
 * checks the result in the processor's stored configuration as well as in the widgets. The fixture
 * joins a real processor to the overlay, whose two callbacks feed counters, so a test can tell a
 * reported change or close from a silent one. Opening comes first in the interactive tests because
 * it loads the stored settings into the controls and may itself switch the LFO on. Two tests
 * outside the fixture check static helpers that turn a live value into a bar length and a depth
 * into text.
 */
#include "plugin/PluginProcessor.h"
#include "support/OverlayTestSupport.h"
#include "ui/overlays/KnobLfoPopoverOverlay.h"
#include "ui/theme/TindrelLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tindrel;
using namespace TindrelTest;

namespace
{
constexpr int kKnob = 12;

// The processor is declared before the popover because the popover is constructed from it and must
// be destroyed first. The callbacks capture the fixture, so both counters start at zero for each
// test.
class KnobLfoPopover : public ::testing::Test
{
protected:
    void SetUp() override
    {
        popover.setSize (1240, 780);
        popover.onConfigChanged = [this] { ++configChanges; };
        popover.onClose = [this] { ++closes; };
    }

    // Reads the processor afresh on each call, so an expectation sees what was really written and
    // not what a widget displays.
    KnobLfoConfig config() const { return processor.getKnobLfoConfig (kKnob); }

    void openOn (int knob = kKnob)
    {
        // The title holds bytes beyond ASCII, which juce::String accepts only through
        // CharPointer_UTF8. The rectangle is the knob's place in the editor, from which the card
        // position is worked out.
        popover.openForKnob (knob, juce::String (juce::CharPointer_UTF8 ("Mass \xc2\xb7 Tone")), { 600, 300, 60, 70 });
    }

    TindrelAudioProcessor processor;
    KnobLfoPopoverOverlay popover{ processor };
    int configChanges = 0;
    int closes = 0;
};

TEST_F (KnobLfoPopover, OpeningSwitchesAnOffLfoOnWithItsStoredSettings)
{
    auto stored = config();
    stored.shape = 3;
    stored.rate = 1;
    stored.depth = -0.5f;
    processor.setKnobLfoConfig (kKnob, stored);

    openOn();

    EXPECT_TRUE (popover.isVisible());
    // Switching the LFO on counts as one configuration change; the stored shape, rate and depth
    // must come through it untouched.
    EXPECT_EQ (configChanges, 1);
    stored.enabled = true;
    EXPECT_EQ (config(), stored);
    EXPECT_TRUE (popover.powerButton.getToggleState());
    EXPECT_TRUE (popover.shapePills[3]->selected);
    // Combo box ids are the stored index plus one, because JUCE reserves id 0 for no selection:
    // rate 1 appears as id 2.
    EXPECT_EQ (popover.rateBox.getSelectedId(), 2);
    EXPECT_DOUBLE_EQ (popover.depthKnob->slider.getValue(), -0.5);
    EXPECT_TRUE (popover.depthKnob->isEnabled());
    EXPECT_EQ (popover.title, juce::String (juce::CharPointer_UTF8 ("MASS \xc2\xb7 TONE")));

    popover.setVisible (false);
    openOn();
    EXPECT_EQ (configChanges, 1) << "an enabled LFO is opened unchanged";
}

TEST_F (KnobLfoPopover, IndicesOutsideTheKnobTableOpenNothing)
{
    // The whole table is compared, not one entry, so a bad index that wrote to some other knob
    // would show up too.
    const auto before = processor.getKnobLfoState();
    for (const auto knob : { -1, 105, 1000 })
    {
        popover.openForKnob (knob, "Nowhere", {});
        EXPECT_FALSE (popover.isVisible());
    }
    EXPECT_EQ (configChanges, 0);
    EXPECT_EQ (processor.getKnobLfoState(), before);
}

TEST_F (KnobLfoPopover, EveryControlSwitchesTheLfoOnAndWritesItsValue)
{
    struct Case
    {
        const char* control;
        std::function<void (KnobLfoPopoverOverlay&)> use;
        std::function<bool (const KnobLfoConfig&)> wrote;
    };
    // Each case pairs a user action with a test of the one field it should write. Rate id 8 must
    // arrive as index 7, and one polarity click must give unipolar, which relies on the cleared
    // configuration being bipolar.
    const std::vector<Case> cases{
        { "shape pill",
          [] (auto& p) {
              p.shapePills[2]->mouseDown (mouseEventAt (*p.shapePills[2], { 4.0f, 4.0f }));
          },
          [] (const KnobLfoConfig& c) { return c.shape == 2; } },
        { "rate box", [] (auto& p) { p.rateBox.setSelectedId (8, juce::sendNotificationSync); },
          [] (const KnobLfoConfig& c) { return c.rate == 7; } },
        { "polarity", [] (auto& p) { clickButton (p.bipolarButton); }, [] (const KnobLfoConfig& c) { return !c.bipolar; } },
        { "depth", [] (auto& p) { p.depthKnob->slider.setValue (-0.2, juce::sendNotificationSync); },
          [] (const KnobLfoConfig& c) { return std::abs (c.depth + 0.2f) < 1.0e-6f; } },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.control);
        openOn();
        // Opening has just switched the LFO on, so this click switches it off. Without it the
        // later check for an enabled LFO would pass whatever the control did.
        clickButton (popover.powerButton);
        ASSERT_FALSE (config().enabled);
        const auto changesBefore = configChanges;

        testCase.use (popover);

        EXPECT_TRUE (config().enabled);
        EXPECT_TRUE (testCase.wrote (config()));
        EXPECT_TRUE (popover.powerButton.getToggleState());
        EXPECT_GT (configChanges, changesBefore);
        // Back to the cleared configuration, so the next case starts from the same polarity, rate,
        // shape and depth instead of the values left by this one.
        processor.setKnobLfoConfig (kKnob, KnobLfoConfig{});
        popover.setVisible (false);
    }
}

TEST_F (KnobLfoPopover, PowerOffKeepsTheSettingsButDisablesDepthAndDeselectsTheShape)
{
    openOn();
    popover.depthKnob->slider.setValue (0.8, juce::sendNotificationSync);

    clickButton (popover.powerButton);

    EXPECT_FALSE (config().enabled);
    // Power only clears the enabled flag: the depth of 0.8 survives for the next time the LFO is
    // switched on.
    EXPECT_FLOAT_EQ (config().depth, 0.8f);
    EXPECT_FALSE (popover.depthKnob->isEnabled());
    for (const auto& pill : popover.shapePills)
        EXPECT_FALSE (pill->selected);
    EXPECT_TRUE (popover.isVisible());

    // Choosing a rate switches the LFO on again, so the polarity click below acts on a running
    // LFO.
    popover.rateBox.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_TRUE (popover.bipolarButton.getToggleState());
    EXPECT_EQ (popover.bipolarButton.getButtonText(), "BIPOLAR");
    clickButton (popover.bipolarButton);
    EXPECT_EQ (popover.bipolarButton.getButtonText(), "UNIPOLAR");
}

TEST_F (KnobLfoPopover, ClearLfoRestoresTheClearedConfigurationAndCloses)
{
    openOn();
    popover.shapePills[4]->mouseDown (mouseEventAt (*popover.shapePills[4], { 2.0f, 2.0f }));
    popover.depthKnob->slider.setValue (1.0, juce::sendNotificationSync);

    clickButton (popover.clearButton);

    EXPECT_EQ (config(), KnobLfoConfig{});
    EXPECT_FALSE (popover.isVisible());
    EXPECT_EQ (closes, 1);
}

TEST_F (KnobLfoPopover, EscapeTheCloseKeyAndOutsideClicksCloseWithoutTouchingTheConfig)
{
    openOn();
    // Taken after opening, since the first opening changes the enabled flag; taken earlier it
    // would differ at the end.
    const auto opened = config();

    // A key the popover has no use for returns false, which lets JUCE offer it to the parent
    // components.
    EXPECT_FALSE (popover.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_TRUE (popover.isVisible());
    EXPECT_TRUE (popover.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (popover.isVisible());

    openOn();
    clickButton (popover.closeButton);
    EXPECT_FALSE (popover.isVisible());

    openOn();
    popover.mouseDown (mouseEventAt (popover, popover.cardBounds.getCentre().toFloat()));
    EXPECT_TRUE (popover.isVisible()) << "a click on the card's empty space does nothing";
    popover.mouseDown (mouseEventAt (popover, { 2.0f, 2.0f }));
    EXPECT_FALSE (popover.isVisible());

    EXPECT_EQ (closes, 3);
    EXPECT_EQ (config(), opened);
}

TEST_F (KnobLfoPopover, CardHangsUnderTheKnobAndStaysInsideTheWindow)
{
    struct Case
    {
        juce::Rectangle<int> knob;
        juce::Point<int> editorSize;
        juce::Point<int> expectedCardTopLeft;
    };
    // The card is 304 wide and keeps 12 px from the window edges. The first knob has its centre at
    // x = 630, so left is 630 - 152 = 478 and top is 370 + 8 = 378. On the right, 1240 - 12 - 304
    // = 924 is the limit. Near the bottom the card would start at 678 and overrun, so it ends 8 px
    // above the knob: 592 less its height of 226 gives 366.
    const Case cases[] = {
        { { 600, 300, 60, 70 }, { 1240, 780 }, { 478, 378 } },  // centred on the knob, 8 px below it
        { { 10, 300, 60, 70 }, { 1240, 780 }, { 12, 378 } },    // near the left edge
        { { 1200, 300, 40, 70 }, { 1240, 780 }, { 924, 378 } }, // near the right edge
        { { 600, 600, 60, 70 }, { 1240, 780 }, { 478, 366 } },  // near the bottom: above the knob
        { { 600, 100, 60, 70 }, { 200, 200 }, { 12, 12 } },     // a window smaller than the card
    };

    for (const auto& testCase : cases)
    {
        // The size is set before opening because the card is placed within the current bounds.
        popover.setSize (testCase.editorSize.x, testCase.editorSize.y);
        popover.openForKnob (kKnob, "Tone", testCase.knob);
        EXPECT_EQ (popover.cardBounds.getTopLeft(), testCase.expectedCardTopLeft) << testCase.knob.toString();
        EXPECT_EQ (popover.cardBounds.getWidth(), 304);
        // The preview is inset by 14 px on both sides: 304 - 28 = 276.
        EXPECT_EQ (popover.previewBounds, popover.cardBounds.withTrimmedLeft (14).withTrimmedTop (38).withSize (276, 44));
    }
}

TEST (KnobLfoPopoverPreview, LiveBarIsClampedToFortyTwoPercentAndNeverShorterThanTwoPixels)
{
    struct Case
    {
        float live;
        float expected;
    };
    // The live value is doubled and capped at 1 before scaling, so 0.5 already reaches 0.42 * 44 =
    // 18.48, while 0.1 gives 3.696. The sign sets the direction, the 2 px minimum keeps it, and
    // zero and NaN both give the positive minimum.
    const Case cases[] = { { 0.5f, 18.48f }, { 2.0f, 18.48f },   { -0.75f, -18.48f },     { 0.1f, 0.2f * 0.42f * 44.0f },
                           { 0.0f, 2.0f },   { -0.001f, -2.0f }, { std::nanf (""), 2.0f } };
    for (const auto& testCase : cases)
        EXPECT_NEAR (KnobLfoPopoverOverlay::previewBarLength (testCase.live, 44.0f), testCase.expected, 1.0e-4f) << testCase.live;
}

TEST (KnobLfoPopoverDepthText, ShowsSignedWholePercent)
{
    EXPECT_EQ (KnobLfoPopoverOverlay::formatDepth (0.35), "+35%");
    EXPECT_EQ (KnobLfoPopoverOverlay::formatDepth (0.0), "0%");
    // A depth that rounds to zero loses its sign, so no "-0%" appears.
    EXPECT_EQ (KnobLfoPopoverOverlay::formatDepth (-0.001), "0%");
    EXPECT_EQ (KnobLfoPopoverOverlay::formatDepth (-0.2), "-20%");
    EXPECT_EQ (KnobLfoPopoverOverlay::formatDepth (-1.0), "-100%");
}

TEST_F (KnobLfoPopover, PaintsAtOddSizesAndRendersAScreenshot)
{
    Theme::TindrelLookAndFeel lookAndFeel;
    popover.setLookAndFeel (&lookAndFeel);
    openOn();
    const auto image = paintAtSizes (popover, { { 0, 0 }, { 3, 500 }, { 320, 240 }, { 900, 520 } });
    saveScreenshotIfAsked (image, "tindrel_knob_lfo_popover.png");
    // The look and feel is local and dies before the fixture's popover, which must not keep
    // pointing to it.
    popover.setLookAndFeel (nullptr);
}
} // namespace
