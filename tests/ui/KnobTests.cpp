/*
 * Exercises a rotary knob component from its number formatting up to its mouse, wheel and menu
 * behaviour. Synthetic mouse events go straight to the knob or its inner slider, and a fixture
 * records the values passed to the change callback, so tests can compare what the slider holds
 * with what its owner was told. Values are prepared without notification to keep that record free
 * of setup noise. Badge and menu tests show that features appear once the owner connects their
 * callbacks, and painting is checked on rendered images.
 */
#include "ThemeTestSupport.h"
#include "support/SyntheticMouseEvent.h"

#include "ui/theme/EditorKnobTable.h"
#include "ui/theme/KnobValueFormat.h"
#include "ui/theme/OrvanKnob.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

using namespace Tindrel::Theme;

namespace
{
// Builds an event whose time lies 100 ms further ahead per call, so two events made within the
// same clock tick still differ. The down position is separate from the current one, which lets a
// drag or release refer back to where the press began.
juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods,
                             juce::Point<float> downPosition, int clicks = 1)
{
    // Every event gets its own time stamp: sliders ignore repeated wheel events of the same instant.
    static juce::int64 eventCounter = 0;
    const auto now = juce::Time::getCurrentTime() + juce::RelativeTime::milliseconds (100 * ++eventCounter);
    return TindrelTest::syntheticMouseEvent (target, position, mods, downPosition, clicks, false, now);
}

// For presses, wheel turns and hovering: the down position equals the current one, so the event
// carries no drag distance.
juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods)
{
    return mouseEvent (target, position, mods, position);
}

const auto leftButton = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

struct MenuEntry
{
    int id;
    juce::String text;
    bool ticked, separator, header;
};

// Copies the fields out of the menu, because callers pass the temporary returned by
// buildContextMenu() and keep the entries after it is gone. The iterator has to be advanced with
// next() before the first item can be read.
std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back ({ item.itemID, item.text, item.isTicked, item.isSeparator, item.isSectionHeader });
    }
    return entries;
}
} // namespace

TEST (KnobValueFormat, CaptionsRoundHalvesAwayFromZero)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        KnobValueFormat format;
        double value;
        const char* caption;
    };
    for (const auto& c : {
             Case{ KnobValueFormat::Percent, 0.3, "30%" },
             Case{ KnobValueFormat::Percent, 0.125, "13%" },
             Case{ KnobValueFormat::Percent, -0.125, "-13%" },
             Case{ KnobValueFormat::Percent, 1.2, "120%" },
             Case{ KnobValueFormat::Percent, nan, "0%" },
             Case{ KnobValueFormat::Semitones, 12.0, "+12st" },
             Case{ KnobValueFormat::Semitones, 12.4, "+12st" },
             Case{ KnobValueFormat::Semitones, 0.0, "0st" },
             Case{ KnobValueFormat::Semitones, -0.4, "0st" },
             Case{ KnobValueFormat::Semitones, -5.0, "-5st" },
             Case{ KnobValueFormat::Semitones, 2.5, "+3st" },
             Case{ KnobValueFormat::Pan, -1.0, "L50" },
             Case{ KnobValueFormat::Pan, 0.02, "C" },
             Case{ KnobValueFormat::Pan, -0.02, "C" },
             Case{ KnobValueFormat::Pan, 0.5, "R25" },
             Case{ KnobValueFormat::Pan, 0.03, "R2" },
             Case{ KnobValueFormat::Pan, -0.03, "L2" },
         })
        EXPECT_EQ (makeKnobFormatter (c.format) (c.value), c.caption) << c.value;
}

// Runs over the whole voice table, so a new entry with a default outside its range, or one the
// 0.001 interval cannot represent, fails here.
TEST (OrvanKnob, BuildsItsSliderFromTheKnobTable)
{
    for (const auto& spec : kVoiceKnobSpecs)
    {
        OrvanKnob knob (spec.name, spec.minimum, spec.maximum, spec.defaultValue, makeKnobFormatter (spec.format));
        EXPECT_EQ (knob.slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (knob.slider.getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_DOUBLE_EQ (knob.slider.getMinimum(), spec.minimum);
        EXPECT_DOUBLE_EQ (knob.slider.getMaximum(), spec.maximum);
        EXPECT_DOUBLE_EQ (knob.slider.getInterval(), 0.001);
        EXPECT_DOUBLE_EQ (knob.slider.getValue(), spec.defaultValue);
        EXPECT_DOUBLE_EQ (knob.slider.getDoubleClickReturnValue(), spec.defaultValue);
        EXPECT_FALSE (knob.slider.getWantsKeyboardFocus());
        EXPECT_FALSE (knob.isLocked || knob.lfoActive);
    }
}

TEST (OrvanKnob, ShowsFormattedValueOrRoundedPercent)
{
    OrvanKnob pitch ("PITCH", -24.0, 24.0, 0.0, formatSemitones);
    pitch.slider.setValue (12.4, juce::dontSendNotification);
    // Only the caption is rounded to whole semitones; the slider's own interval is 0.001, so it
    // still holds 12.4.
    EXPECT_EQ (pitch.getValueText(), "+12st");
    pitch.slider.setValue (-0.4, juce::dontSendNotification);
    EXPECT_EQ (pitch.getValueText(), "0st");

    // An empty formatter falls back to a rounded percentage: 0.456 gives 46%.
    OrvanKnob plain ("MIX", 0.0, 1.0, 0.456, {});
    EXPECT_EQ (plain.getValueText(), "46%");
}

TEST (OrvanKnob, DegenerateRangeStillGivesAWorkingSlider)
{
    // Equal limits and a NaN default would leave the slider without a usable range or position.
    // The constructor has to widen the range and pick a finite value before JUCE works with them.
    OrvanKnob knob ("ODD", 1.0, 1.0, std::numeric_limits<double>::quiet_NaN(), {});
    EXPECT_LT (knob.slider.getMinimum(), knob.slider.getMaximum());
    EXPECT_TRUE (std::isfinite (knob.slider.getValue()));
    knob.setBounds (0, 0, 60, 100);
    knob.setLfoIndicator (true, 9, 0.5f);
    EXPECT_TRUE (ThemeTest::render (60, 100, [&] (juce::Graphics& g) { knob.paintEntireComponent (g, false); }).isValid());
}

// The captions take 26 px of the height, and the slider is the largest square centred in what
// remains. At 60 x 100 that leaves 74 px, so the side is 60 and the top (74 - 60) / 2 = 7. At 80 x
// 60 the side is 34 and the left edge (80 - 34) / 2 = 23. At 40 x 20 nothing remains, so the side
// is held at zero instead of going negative.
TEST (OrvanKnob, SliderIsTheSquareAboveTheCaptions)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> slider;
    };
    for (const auto& c :
         { Case{ 60, 100, { 0, 7, 60, 60 } }, Case{ 80, 60, { 23, 0, 34, 34 } }, Case{ 40, 20, { 20, 0, 0, 0 } } })
    {
        OrvanKnob knob ("TONE", 0.0, 1.0, 0.55, formatPercent);
        knob.setBounds (0, 0, c.w, c.h);
        EXPECT_EQ (knob.slider.getBounds(), c.slider) << c.w << " x " << c.h;
    }
}

// Gives the knob a size, because the slider and badge positions come from its layout, and logs
// reported values in order. The pan range is symmetrical, with its default of 0 in the middle.
class OrvanKnobEvents : public ::testing::Test
{
protected:
    OrvanKnobEvents()
    {
        knob.setBounds (0, 0, 60, 100);
        knob.onValueChange = [this] (double v) { values.push_back (v); };
    }

    OrvanKnob knob{ "PAN", -1.0, 1.0, 0.0, formatPan };
    std::vector<double> values;
};

// Right and up both count as positive and are added together. With a range of 2, 50 px give 50 /
// 250 * 2 = 0.4, and so do 25 px right plus 25 px up. Going 400 px down would reach -3.2 and is
// held at -1.
TEST_F (OrvanKnobEvents, DragUpOrRightMovesTheValueByTheDragDistance)
{
    struct Case
    {
        juce::Point<float> delta;
        double value;
    };
    // A full sweep of the range takes 250 pixels.
    for (const auto& c : { Case{ { 0.0f, -50.0f }, 0.4 }, Case{ { 50.0f, 0.0f }, 0.4 }, Case{ { 25.0f, -25.0f }, 0.4 },
                           Case{ { 0.0f, 400.0f }, -1.0 } })
    {
        // Each case starts from the middle again, silently, so the list of reports grows through
        // the drags alone.
        knob.slider.setValue (0.0, juce::dontSendNotification);
        const juce::Point<float> start (30.0f, 30.0f);
        knob.slider.mouseDown (mouseEvent (knob.slider, start, leftButton));
        knob.slider.mouseDrag (mouseEvent (knob.slider, start + c.delta, leftButton, start));
        // The release carries no button flags, as the button is already up by then.
        knob.slider.mouseUp (mouseEvent (knob.slider, start + c.delta, {}, start));
        EXPECT_NEAR (knob.slider.getValue(), c.value, 1.0e-9) << c.delta.toString();
        // The list is not emptied between cases and a drag may report more than once, so only the
        // last report is compared.
        ASSERT_FALSE (values.empty());
        EXPECT_DOUBLE_EQ (values.back(), knob.slider.getValue());
    }
}

TEST_F (OrvanKnobEvents, WheelTurnsTheKnobAndReportsIt)
{
    juce::MouseWheelDetails wheel{ 0.0f, 0.5f, false, false, false };
    knob.slider.mouseWheelMove (mouseEvent (knob.slider, { 30.0f, 30.0f }, {}), wheel);
    EXPECT_GT (knob.slider.getValue(), 0.0);
    // One wheel event gives one report; the loop below checks the lower limit and leaves the count
    // alone.
    ASSERT_EQ (values.size(), 1u);
    wheel.deltaY = -2.0f;
    for (int i = 0; i < 20; ++i)
        knob.slider.mouseWheelMove (mouseEvent (knob.slider, { 30.0f, 30.0f }, {}), wheel);
    EXPECT_DOUBLE_EQ (knob.slider.getValue(), -1.0);
}

// Both gestures have to report the reset as well as perform it. The silent setValue calls add
// nothing, so the list holds just the two zeros.
TEST_F (OrvanKnobEvents, DoubleClickAndAltClickRestoreTheDefault)
{
    knob.slider.setValue (0.7, juce::dontSendNotification);
    knob.slider.mouseDoubleClick (mouseEvent (knob.slider, { 30.0f, 30.0f }, leftButton));
    EXPECT_DOUBLE_EQ (knob.slider.getValue(), 0.0);

    knob.slider.setValue (-0.6, juce::dontSendNotification);
    knob.slider.mouseDown (mouseEvent (knob.slider, { 30.0f, 30.0f }, leftButton.withFlags (juce::ModifierKeys::altModifier)));
    EXPECT_DOUBLE_EQ (knob.slider.getValue(), 0.0);
    EXPECT_EQ (values, (std::vector<double>{ 0.0, 0.0 }));
}

TEST_F (OrvanKnobEvents, BadgeClicksNeedTheLfoCallbackAndCountTwoPixelsAround)
{
    OrvanKnob* requested = nullptr;
    const auto badge = knob.getLfoBadgeBounds();
    // The badge ends at x = 14 and y = 19.5. With 2 px added around it the hit area ends at 16 and
    // 21.5, so a press at (15.9, 21.4) counts and one at x = 16 does not.
    EXPECT_EQ (badge, juce::Rectangle<float> (-2.0f, 8.0f, 16.0f, 11.5f));

    knob.setLfoIndicator (true, 2, 0.0f);
    knob.mouseDown (mouseEvent (knob, badge.getCentre(), leftButton));
    EXPECT_EQ (requested, nullptr); // no callback, no badge

    knob.onLfoRequested = [&] (OrvanKnob& k) { requested = &k; };
    knob.mouseDown (mouseEvent (knob, { badge.getRight() + 1.9f, badge.getBottom() + 1.9f }, leftButton));
    EXPECT_EQ (requested, &knob);

    requested = nullptr;
    knob.mouseDown (mouseEvent (knob, { badge.getRight() + 2.0f, badge.getCentreY() }, leftButton));
    EXPECT_EQ (requested, nullptr); // right edge of the hit area is outside

    knob.setLfoIndicator (false, 0, 0.0f);
    knob.mouseDown (mouseEvent (knob, badge.getCentre(), leftButton));
    // With a callback connected the badge still needs a reason to show: a running LFO, or the
    // pointer over the knob, which mouseEnter supplies below.
    EXPECT_EQ (requested, nullptr); // idle knob without the pointer on it
    knob.mouseEnter (mouseEvent (knob, badge.getCentre(), {}));
    knob.mouseDown (mouseEvent (knob, badge.getCentre(), leftButton));
    EXPECT_EQ (requested, &knob);
}

// A step of 0.0015 is dropped and one of 0.003 is taken. The comparison is with the stored offset,
// not the last one passed in: 0.103 is only 0.0015 from 0.1015 but 0.003 from 0.1, so slow drifts
// still get through. A new shape is taken even when the offset stays the same.
TEST_F (OrvanKnobEvents, LfoIndicatorIgnoresTinyOffsetChanges)
{
    knob.setLfoIndicator (true, 1, 0.1f);
    knob.setLfoIndicator (true, 1, 0.1015f);
    EXPECT_FLOAT_EQ (knob.lfoOffset, 0.1f);
    knob.setLfoIndicator (true, 1, 0.103f);
    EXPECT_FLOAT_EQ (knob.lfoOffset, 0.103f);
    knob.setLfoIndicator (true, 3, 0.103f);
    EXPECT_EQ (knob.lfoShape, 3);
}

// The title, a separator and the reset are there without any callback; the other three entries
// each depend on their own.
TEST_F (OrvanKnobEvents, MenuOffersOnlyWhatTheOwnerConnected)
{
    const auto texts = [this]
    {
        std::vector<juce::String> result;
        for (const auto& entry : entriesOf (knob.buildContextMenu()))
            result.push_back (entry.separator ? "---" : entry.text);
        return result;
    };
    EXPECT_EQ (texts(), (std::vector<juce::String>{ "PAN", "---", "Reset to Default" }));

    knob.onLfoRequested = [] (OrvanKnob&) {};
    knob.onLockToggled = [] (bool) {};
    knob.onMidiLearnRequested = [] {};
    EXPECT_EQ (texts(), (std::vector<juce::String>{ "PAN", "Modulate with LFO...", "Lock from Randomize", "Learn MIDI Control...",
                                                    "---", "Reset to Default" }));

    // State changes the wording and the tick but not the order: 0 is the header, 1 to 3 the
    // optional entries, 4 the separator and 5 the reset.
    knob.setLocked (true);
    knob.setLfoIndicator (true, 0, 0.0f);
    const auto entries = entriesOf (knob.buildContextMenu());
    ASSERT_EQ (entries.size(), 6u);
    EXPECT_TRUE (entries[0].header);
    EXPECT_EQ (entries[1].text, "Edit Knob LFO...");
    EXPECT_EQ (entries[1].id, OrvanKnob::lfoItem);
    EXPECT_TRUE (entries[1].ticked);
    EXPECT_EQ (entries[2].text, "Unlock from Randomize");
    EXPECT_EQ (entries[2].id, OrvanKnob::lockItem);
    EXPECT_TRUE (entries[2].ticked);
    EXPECT_EQ (entries[3].id, OrvanKnob::midiLearnItem);
    EXPECT_EQ (entries[5].id, OrvanKnob::resetItem);
}

TEST_F (OrvanKnobEvents, MenuResultsReachTheOwner)
{
    // An optional tells a report of false from no report at all: comparing an empty one with false
    // fails.
    std::optional<bool> lockReport;
    int learnRequests = 0, lfoRequests = 0;
    knob.onLockToggled = [&] (bool locked) { lockReport = locked; };
    knob.onMidiLearnRequested = [&] { ++learnRequests; };
    knob.onLfoRequested = [&] (OrvanKnob&) { ++lfoRequests; };
    knob.setLocked (true);

    knob.handleContextMenuResult (OrvanKnob::lockItem);
    // The menu flips the lock set above and passes on the new state, so the owner does not need to
    // read the knob.
    EXPECT_EQ (lockReport, false);
    EXPECT_FALSE (knob.isLocked);

    knob.handleContextMenuResult (OrvanKnob::midiLearnItem);
    knob.handleContextMenuResult (OrvanKnob::lfoItem);
    EXPECT_EQ (learnRequests, 1);
    EXPECT_EQ (lfoRequests, 1);

    knob.slider.setValue (-0.8, juce::dontSendNotification);
    // JUCE gives 0 when a menu is dismissed without a choice. That and an unknown id must leave
    // the value at -0.8 and report nothing.
    knob.handleContextMenuResult (0);
    knob.handleContextMenuResult (99);
    EXPECT_TRUE (values.empty());
    knob.handleContextMenuResult (OrvanKnob::resetItem);
    EXPECT_EQ (values, std::vector<double>{ 0.0 });
    EXPECT_EQ (knob.getValueText(), "C");
}

TEST_F (OrvanKnobEvents, RightClickAndControlClickOpenTheMenu)
{
    ThemeTest::ignoreXErrors();
    for (const auto mods : { juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                             leftButton.withFlags (juce::ModifierKeys::ctrlModifier) })
    {
        knob.mouseDown (mouseEvent (knob, { 30.0f, 30.0f }, mods));
        // Returns true only if a menu was open, which makes it both the check and the clean-up.
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
        // Lets the messages left by the dismissal be handled before the next press, so the two
        // cases stay apart.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    knob.mouseDown (mouseEvent (knob, { 30.0f, 30.0f }, leftButton));
    // A plain left press away from the badge opens no menu.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_TRUE (values.empty()); // a dismissed menu changes nothing
}

// The default of 0.9 plus an offset of 0.3 would be 1.2, so the dot stops at 1.0, the end of the
// sweep. With -0.4 it moves back to 0.5, the top of the ring, and so reaches into the upper left
// quarter. An inactive LFO draws nothing at all over the children.
TEST_F (OrvanKnobEvents, ModulationArcIsClampedToTheSweep)
{
    OrvanKnob level ("LEVEL", 0.0, 1.0, 0.9, formatPercent);
    level.setBounds (0, 0, 60, 100);
    const auto arcImage = [&] (float offset, bool active = true)
    {
        level.setLfoIndicator (active, 0, offset);
        return ThemeTest::render (60, 100, [&] (juce::Graphics& g) { level.paintOverChildren (g); });
    };
    // Live dot at the end of the sweep: slider (0, 7, 60, 60), radius 0.36 * 60 + 3.2 = 24.8, angle 3pi/4.
    const auto end = juce::Point<float> (30.0f + 24.8f * 0.7071f, 37.0f + 24.8f * 0.7071f);
    EXPECT_GT (arcImage (0.3f).getPixelAt ((int)end.x, (int)end.y).getBrightness(), 0.8f);
    EXPECT_TRUE (ThemeTest::hasInkInside (arcImage (-0.4f), { 0, 0, 30, 30 })); // arc reaches back over the top
    EXPECT_FALSE (ThemeTest::hasInkInside (arcImage (0.0f, false), { 0, 0, 60, 100 }));
}
