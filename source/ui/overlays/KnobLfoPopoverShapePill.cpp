/*
 * Paints one shape key and reports a press through onClick. Nothing here changes `selected`: a
 * press alters the look only once the flag is set from outside and the key is repainted, while
 * `hovered` follows the pointer.
 */
#include "KnobLfoPopoverOverlay.h"

#include "ui/theme/HardwareSurfaces.h"
#include "ui/theme/ThemeIcons.h"
#include "ui/theme/ThemePalette.h"

namespace Tindrel
{
KnobLfoPopoverOverlay::ShapePill::ShapePill (LfoShape shapeToShow) : shape (shapeToShow)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
}

void KnobLfoPopoverOverlay::ShapePill::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void KnobLfoPopoverOverlay::ShapePill::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void KnobLfoPopoverOverlay::ShapePill::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void KnobLfoPopoverOverlay::ShapePill::paint (juce::Graphics& g)
{
    const auto key = getLocalBounds().toFloat().reduced (0.5f);
    Theme::drawHardwareButton (g, key, selected, hovered, Theme::accentSapphire, 5.5f, true);

    // Selection outranks hover, so a selected key keeps its white glyph under the pointer.
    const auto glyphColour = selected ? juce::Colours::white : (hovered ? Theme::textPrimary : Theme::textMuted);
    Theme::drawWaveShapeGlyph (g, key.reduced (10.0f, 5.5f), shape, glyphColour, 1.4f);
}
} // namespace Tindrel
