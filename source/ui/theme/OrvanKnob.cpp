/*
 * A rotary slider with a name and value caption below it, an optional LFO badge and a lock mark.
 * The slider holds the value; each change repaints the knob and then reaches the owner through
 * onValueChange. The knob also listens to the slider's mouse events, so hover, badge clicks and
 * the context menu work over the slider as well as around it. The optional callbacks decide which
 * features appear: without its callback, a badge or menu item is not offered. Captions and badge
 * are painted behind the slider, the modulation ring in front of it.
 */
#include "OrvanKnob.h"

#include "EditorMenus.h"
#include "EnclosingEditor.h"
#include "KnobValueFormat.h"
#include "ThemeFont.h"
#include "ThemeGeometry.h"
#include "ThemeIcons.h"
#include "ThemePalette.h"

namespace Tindrel::Theme
{
namespace
{
    // Space that resized() keeps free under the slider for two caption lines. paint() places them
    // 26 and 13 px from the bottom with its own numbers, so change these together.
    constexpr int kCaptionLinesHeight = 26;
    constexpr int kCaptionLineHeight = 13;

    // The knob's pointer sweep in JUCE's arc convention (clockwise from twelve o'clock).
    float sweepAngle (double proportion)
    {
        // Covers 270 degrees: 0 gives -135 degrees, 0.5 points straight up and 1 gives 135
        // degrees.
        return (float)proportion * 1.5f * juce::MathConstants<float>::pi - 0.75f * juce::MathConstants<float>::pi;
    }

    void drawBadgeBody (juce::Graphics& g, juce::Rectangle<float> badge, juce::Colour fill, juce::Colour outline,
                        float outlineThickness)
    {
        g.setColour (fill);
        g.fillRoundedRectangle (badge, 3.8f);
        g.setColour (outline);
        g.drawRoundedRectangle (badge.reduced (0.4f), 3.8f, outlineThickness);
    }
} // namespace

OrvanKnob::OrvanKnob (const juce::String& knobName, double minimum, double maximum, double initialValue,
                      std::function<juce::String (double)> valueFormatter)
    : name (knobName), defaultValue (initialValue), formatter (std::move (valueFormatter))
{
    // A slider needs a non-empty range; a degenerate one gets a unit range rather than a broken control.
    if (!std::isfinite (minimum))
        minimum = 0.0;
    // NaN fails the comparison too, so it needs the finite test. A range of 2 to 2 becomes 2 to 3.
    // The minimum has to be repaired first, as both the maximum and the default may be derived
    // from it.
    if (!std::isfinite (maximum) || maximum <= minimum)
        maximum = minimum + 1.0;
    if (!std::isfinite (defaultValue))
        defaultValue = minimum;

    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange (minimum, maximum, 0.001);
    // Set without notification and before the callback is attached, so construction reports no
    // value change.
    slider.setValue (defaultValue, juce::dontSendNotification);
    // A double click restores the default, and so does a single click with Alt held.
    slider.setDoubleClickReturnValue (true, defaultValue, juce::ModifierKeys::altModifier);
    slider.setWantsKeyboardFocus (false);
    slider.onValueChange = [this] { sliderValueChanged(); };
    // Sends the slider's mouse events to this knob's handlers as well. Their positions are
    // relative to the slider, which is why the handlers convert them with getEventRelativeTo.
    slider.addMouseListener (this, false);
    addAndMakeVisible (slider);
}

OrvanKnob::~OrvanKnob()
{
    slider.removeMouseListener (this);
}

void OrvanKnob::sliderValueChanged()
{
    // The slider repaints itself, but the value caption and the ring belong to this component.
    repaint();
    if (onValueChange)
        onValueChange (slider.getValue());
}

juce::String OrvanKnob::getValueText() const
{
    const auto value = slider.getValue();
    return formatter ? formatter (value) : formatPercent (value);
}

juce::Rectangle<float> OrvanKnob::getLfoBadgeBounds() const
{
    const auto s = slider.getBounds().toFloat();
    // Hangs over the slider's top left corner, sticking out 2 px to the left.
    return { s.getX() - 2.0f, s.getY() + 1.0f, 16.0f, 11.5f };
}

juce::Rectangle<float> OrvanKnob::getLfoBadgeHitArea() const
{
    // Widens the target by 2 px on each side, to 20 by 15.5 px, without changing what is drawn.
    return getLfoBadgeBounds().expanded (2.0f);
}

void OrvanKnob::resized()
{
    const auto w = getWidth();
    const auto knobAreaHeight = std::max (getHeight() - kCaptionLinesHeight, 0);
    // The largest square that fits above the captions, centred: a knob 60 wide and 90 high leaves
    // 64, so the slider is 60 square at (0, 2).
    const auto side = std::min (knobAreaHeight, w);
    slider.setBounds ((w - side) / 2, (knobAreaHeight - side) / 2, side, side);
}

void OrvanKnob::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void OrvanKnob::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    // No further move event would clear this once the pointer has left.
    badgeHovered = false;
    repaint();
}

void OrvanKnob::mouseMove (const juce::MouseEvent& e)
{
    if (!onLfoRequested)
        return;
    const auto overBadge = getLfoBadgeHitArea().contains (e.getEventRelativeTo (this).position);
    // Repaints on entering or leaving the badge, not on each mouse move.
    if (overBadge != badgeHovered)
    {
        badgeHovered = overBadge;
        repaint();
    }
}

void OrvanKnob::mouseDown (const juce::MouseEvent& e)
{
    // Checked before the badge, so a right click or Ctrl click on the badge opens the menu instead
    // of the LFO request.
    if (e.mods.isRightButtonDown() || e.mods.isCtrlDown())
    {
        openContextMenu();
        return;
    }
    // Matches when the badge shows: with modulation on, or under the pointer.
    if (onLfoRequested && (lfoActive || hovered) && getLfoBadgeHitArea().contains (e.getEventRelativeTo (this).position))
        onLfoRequested (*this);
}

void OrvanKnob::paint (juce::Graphics& g)
{
    // Reads the slider's enabled state, which is also false when the knob itself or a parent is
    // disabled.
    const auto a = slider.isEnabled() ? 1.0f : 0.42f;
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();

    g.setFont (makeFont (9.0f, true));
    // The lock colour wins when a knob is both locked and modulated.
    g.setColour (isLocked    ? accentAmber.withAlpha (0.94f * a)
                 : lfoActive ? accentGlacier.withAlpha (0.92f * a)
                             : textMuted.withAlpha (a));
    g.drawText (name, juce::Rectangle<float> (0.0f, h - 26.0f, w, (float)kCaptionLineHeight), juce::Justification::centred,
                false);

    g.setFont (makeFont (9.5f, false));
    g.setColour (textRow.withAlpha (0.85f * a));
    g.drawText (getValueText(), juce::Rectangle<float> (0.0f, h - 13.0f, w, (float)kCaptionLineHeight),
                juce::Justification::centred, false);

    const auto s = slider.getBounds().toFloat();
    if (isLocked)
        drawLockIcon (g, { s.getRight() - 9.0f, s.getY() + 1.0f, 11.0f, 11.0f }, accentAmber, true);

    // Without the callback no badge is drawn, even while lfoActive is set.
    if (!onLfoRequested || !(lfoActive || hovered || slider.isMouseOver()))
        return;

    const auto badge = getLfoBadgeBounds();
    if (lfoActive)
    {
        drawBadgeBody (g, badge, juce::Colour (0xff212227).interpolatedWith (accentSapphire, 0.24f).withAlpha (a),
                       accentGlacier.withAlpha (0.55f * a), 0.85f);
        drawWaveShapeGlyph (g, { badge.getX() + 2.6f, badge.getY() + 2.2f, 10.8f, 7.1f }, (LfoShape)lfoShape,
                            juce::Colours::white.withAlpha (a), 1.25f);
        return;
    }
    if (badgeHovered)
        drawBadgeBody (g, badge, juce::Colour (0xff262830), textMuted.withAlpha (0.55f), 0.8f);
    // While modulation is off the badge shows a sine as a general sign, not the stored lfoShape.
    drawWaveShapeGlyph (g, { badge.getX() + 2.8f, badge.getY() + 2.4f, 10.4f, 6.7f }, LfoShape::Sine,
                        (badgeHovered ? textPrimary : textMuted).withAlpha (0.85f * a), 1.15f);
}

// JUCE calls this after the slider has painted; in paint() the slider would cover the ring.
void OrvanKnob::paintOverChildren (juce::Graphics& g)
{
    if (!lfoActive)
        return;

    const auto s = slider.getBounds().toFloat();
    const auto centre = s.getCentre();
    const auto radius = 0.36f * std::min (s.getWidth(), s.getHeight()) + 3.2f;
    // Keeps the division below away from zero.
    const auto range = std::max (slider.getMaximum() - slider.getMinimum(), 1.0e-6);
    const auto base = (slider.getValue() - slider.getMinimum()) / range;
    // lfoOffset is a share of the full range, not a value in knob units. On a -24 to 24 knob at 0,
    // base is 0.5; an offset of 0.25 gives 0.75, the place of +12, at 67.5 degrees. The ring stops
    // at the ends of the range.
    const auto live = juce::jlimit (0.0, 1.0, base + (std::isfinite (lfoOffset) ? (double)lfoOffset : 0.0));
    const auto baseAngle = sweepAngle (base);
    const auto liveAngle = sweepAngle (live);

    // Below about 0.9 degrees the arc is left out and the dot stands alone.
    if (std::abs (liveAngle - baseAngle) > 0.015f)
    {
        juce::Path arc;
        // Ordered by size because the offset may be negative, with the live angle before the base.
        arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, std::min (baseAngle, liveAngle),
                           std::max (baseAngle, liveAngle), true);
        g.setColour (accentSapphire.withAlpha (0.32f));
        g.strokePath (arc, roundedStroke (4.2f));
        g.setColour (accentGlacier.withAlpha (0.95f));
        g.strokePath (arc, roundedStroke (1.9f));
    }

    // Angles run clockwise from twelve o'clock and y grows downwards, hence sine for x and minus
    // cosine for y: angle 0 puts the dot at the top.
    const juce::Point<float> dot (centre.x + radius * std::sin (liveAngle), centre.y - radius * std::cos (liveAngle));
    g.setColour (accentGlacier.withAlpha (0.4f));
    g.fillEllipse (juce::Rectangle<float> (8.4f, 8.4f).withCentre (dot));
    g.setColour (juce::Colours::white);
    g.fillEllipse (juce::Rectangle<float> (3.8f, 3.8f).withCentre (dot));
}

juce::PopupMenu OrvanKnob::buildContextMenu() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader (name);
    // Items appear only for callbacks that are set, and their ids come back to
    // handleContextMenuResult.
    if (onLfoRequested)
        menu.addItem (lfoItem, lfoActive ? "Edit Knob LFO..." : "Modulate with LFO...", true, lfoActive);
    if (onLockToggled)
        menu.addItem (lockItem, isLocked ? "Unlock from Randomize" : "Lock from Randomize", true, isLocked);
    if (onMidiLearnRequested)
        menu.addItem (midiLearnItem, "Learn MIDI Control...");
    menu.addSeparator();
    menu.addItem (resetItem, "Reset to Default");
    return menu;
}

void OrvanKnob::openContextMenu()
{
    auto options = juce::PopupMenu::Options().withTargetComponent (this);
    if (auto* editor = findEnclosingEditor (*this))
        options = options.withParentComponent (editor);

    // The menu is asynchronous and the knob may be deleted while it is open, so the callback holds
    // a SafePointer and does nothing once that turns null.
    showMenuInParent (buildContextMenu(), options,
                      [safeThis = juce::Component::SafePointer<OrvanKnob> (this)] (int result)
                      {
                          if (safeThis != nullptr)
                              safeThis->handleContextMenuResult (result);
                      });
}

void OrvanKnob::handleContextMenuResult (int result)
{
    // A menu closed without a choice returns 0 and ends in the default case. The callbacks are
    // tested again here because they may have changed while the menu was open.
    switch (result)
    {
        case lockItem:
            if (onLockToggled)
            {
                // Flipped before the callback, so the owner is told the new state and also finds
                // it in isLocked.
                isLocked = !isLocked;
                onLockToggled (isLocked);
                repaint();
            }
            break;
        case midiLearnItem:
            if (onMidiLearnRequested)
                onMidiLearnRequested();
            break;
        case resetItem:
            // Goes through sliderValueChanged like a user's drag, so onValueChange has run by the
            // time this returns. If the value is already the default, no notification is sent.
            slider.setValue (defaultValue, juce::sendNotificationSync);
            break;
        case lfoItem:
            if (onLfoRequested)
                onLfoRequested (*this);
            break;
        default:
            break;
    }
}
} // namespace Tindrel::Theme
