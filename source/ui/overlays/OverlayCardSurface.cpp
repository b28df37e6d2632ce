/*
 * Paints the card from back to front: shadow, body gradient, noise grain, dark outline, light
 * inner line. Each layer lies over the ones before it, so the order matters.
 */
#include "OverlayCardSurface.h"

#include "ui/theme/AnodizedNoise.h"

namespace Tindrel
{
void paintOverlayCard (juce::Graphics& g, juce::Rectangle<float> card, const OverlayCardStyle& style)
{
    const auto corner = style.cornerRadius;

    juce::Path cardPath;
    cardPath.addRoundedRectangle (card, corner);
    Theme::drawDropShadow (g, cardPath, style.shadows);

    g.setGradientFill (
        juce::ColourGradient::vertical (juce::Colour (0xff23242a), card.getY(), style.bodyBottom, card.getBottom()));
    g.fillPath (cardPath);

    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.setTiledImageFill (Theme::getAnodizedNoiseTile(), 0, 0, 0.2025f);
        // Inset by 1 px with a corner 1 px smaller, so the grain follows the body's curve and
        // leaves its rim plain.
        g.fillRoundedRectangle (card.reduced (1.0f), corner - 1.0f);
    }

    g.setColour (juce::Colour (0xec09090c));
    g.drawRoundedRectangle (card.reduced (0.5f), corner, style.outlineThickness);
    g.setColour (juce::Colour (0x28ffffff));
    g.drawRoundedRectangle (card.reduced (1.5f), corner - 1.0f, 0.9f);
}
} // namespace Tindrel
