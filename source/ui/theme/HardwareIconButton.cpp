/*
 * Paints an icon key in two steps: the shared key face first, then the icon picked by kind, sized
 * from the space left inside. The look is worked out afresh in each paint from the button's
 * toggle, press, hover and enabled state. The public kind and accent fields are read there too, so
 * changing one shows at the next repaint.
 */
#include "HardwareIconButton.h"

#include "HardwareSurfaces.h"
#include "ThemeIcons.h"
#include "ThemePalette.h"

namespace Tindrel::Theme
{
namespace
{
    void drawDiceIcon (juce::Graphics& g, juce::Point<float> centre, float m, juce::Colour colour)
    {
        const auto q = 0.72f * m;
        g.setColour (colour);
        g.drawRoundedRectangle (juce::Rectangle<float> (q, q).withCentre (centre), 0.22f * q, 1.25f);
        // This is a radius, held at 1 px or more so the pips stay visible. The floor takes over
        // once q drops below about 10.5, which is an m of about 14.6.
        const auto pip = std::max (0.095f * q, 1.0f);
        const auto offset = 0.24f * q;
        for (const auto& [dx, dy] :
             { std::pair{ -1, -1 }, std::pair{ 1, -1 }, std::pair{ 0, 0 }, std::pair{ -1, 1 }, std::pair{ 1, 1 } })
            g.fillEllipse (juce::Rectangle<float> (2.0f * pip, 2.0f * pip)
                               .withCentre ({ centre.x + (float)dx * offset, centre.y + (float)dy * offset }));
    }

    // Draws in whatever colour is current, so the caller sets it first; half is the reach from the
    // centre along each axis.
    void drawCross (juce::Graphics& g, juce::Point<float> centre, float half, float thickness)
    {
        g.drawLine (centre.x - half, centre.y - half, centre.x + half, centre.y + half, thickness);
        g.drawLine (centre.x + half, centre.y - half, centre.x - half, centre.y + half, thickness);
    }
} // namespace

HardwareIconButton::HardwareIconButton (const juce::String& buttonName, IconKind iconKind)
    : juce::Button (buttonName), kind (iconKind), accent (accentSapphire)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

HardwareIconButton::~HardwareIconButton() = default;

void HardwareIconButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The key face paints a rim 1 px outside the area it is given, so this inset keeps the rim
    // within the component.
    const auto r = getLocalBounds().toFloat().reduced (1.0f);
    const auto on = getToggleState() || shouldDrawButtonAsDown;
    drawHardwareButton (g, r, on, shouldDrawButtonAsHighlighted, accent, 6.0f, isEnabled());

    const auto iconColour = shouldDrawButtonAsHighlighted || on ? textPrimary : textMuted;
    const auto iconArea = r.reduced (4.0f);
    const auto m = std::min (iconArea.getWidth(), iconArea.getHeight());
    const auto centre = iconArea.getCentre();
    // The two insets take 10 px from each dimension, so a key 10 px wide or high or smaller shows
    // its face without an icon.
    if (m <= 0.0f)
        return;

    switch (kind)
    {
        case IconKind::Dice:
            drawDiceIcon (g, centre, m, iconColour);
            break;
        case IconKind::Power:
            drawPowerIcon (g, iconArea, on ? accentGlacier : textMuted);
            break;
        case IconKind::Gear:
            drawGearIcon (g, iconArea, iconColour);
            break;
        case IconKind::Plus:
            g.setColour (iconColour);
            g.drawLine (centre.x - 0.34f * m, centre.y, centre.x + 0.34f * m, centre.y, 1.5f);
            g.drawLine (centre.x, centre.y - 0.34f * m, centre.x, centre.y + 0.34f * m, 1.5f);
            break;
        case IconKind::Close:
            // The cross ignores the on state and reacts to hover alone.
            g.setColour (shouldDrawButtonAsHighlighted ? accentRed : textDim);
            drawCross (g, centre, 0.28f * m, 1.35f);
            break;
        case IconKind::Lock:
            // A press turns the icon white, but the last argument follows the toggle state alone,
            // so holding the key down does not yet show a changed lock.
            drawLockIcon (g, iconArea, on ? juce::Colours::white : iconColour, getToggleState());
            break;
        default:
            break;
    }
}
} // namespace Tindrel::Theme
