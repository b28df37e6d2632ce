/*
 * Paints the editor's surfaces as stacks of translucent and gradient layers, back to front, so the
 * order of the calls in each function is part of the look. The card, key and well first drop areas
 * that cannot be painted and clean up the corner radius, then fill the body and finish with the
 * outlines. No state is kept between calls. The colour or fill set last stays on the graphics
 * context, so callers set their own before drawing on.
 */
#include "HardwareSurfaces.h"

#include "AnodizedNoise.h"
#include "ShadowLayer.h"
#include "ThemeFont.h"
#include "ThemeGeometry.h"
#include "ThemePalette.h"
#include "TindrelBinaryData.h"

namespace Tindrel::Theme
{
namespace
{
    float safeRadius (float cornerRadius)
    {
        // A negative radius becomes 0, and so does an infinite one, which max alone would let
        // through.
        return std::isfinite (cornerRadius) ? std::max (0.0f, cornerRadius) : 0.0f;
    }

    juce::ColourGradient verticalGradient (juce::Colour top, juce::Colour bottom, juce::Rectangle<float> area)
    {
        // Both points share one x, so the colours change from top to bottom only; the final false
        // makes the gradient linear instead of radial.
        return { top, area.getCentreX(), area.getY(), bottom, area.getCentreX(), area.getBottom(), false };
    }

    juce::Path roundedRectanglePath (juce::Rectangle<float> area, float cornerRadius)
    {
        juce::Path path;
        path.addRoundedRectangle (area, cornerRadius);
        return path;
    }
} // namespace

void drawHardwareCard (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, bool raised, bool accented,
                       juce::Colour accent)
{
    if (!isPaintable (area))
        return;
    cornerRadius = safeRadius (cornerRadius);
    const auto path = roundedRectanglePath (area, cornerRadius);

    // Goes down before the body, which is then filled over the part of the shadow that lies inside
    // the card.
    drawDropShadow (g, path,
                    { { juce::Colour (0x88000000), 10.0f, { 0.0f, 4.0f }, 0.0f },
                      { juce::Colour (0x50000000), 2.0f, { 0.0f, 1.0f }, 0.0f } });

    auto top = raised ? bgCardTop : juce::Colour (0xff1b1b1f);
    auto bottom = raised ? bgCardBot : juce::Colour (0xff16161a);
    if (accented)
    {
        // The top takes twice the accent share of the bottom, so the tint fades downwards.
        top = top.interpolatedWith (accent, 0.12f);
        bottom = bottom.interpolatedWith (accent, 0.06f);
    }
    g.setGradientFill ({ top, area.getX(), area.getY(), bottom, area.getX(), area.getBottom(), false });
    g.fillPath (path);

    {
        // Keeps the tiled fill from leaking into later drawing. The tiles start at the context's
        // origin and not at the card's corner, so cards drawn in one context share a continuous
        // grain. The 0.225 opacity further weakens the tile's own low alpha.
        const juce::Graphics::ScopedSaveState savedState (g);
        g.setTiledImageFill (getAnodizedNoiseTile(), 0, 0, 0.225f);
        g.fillRoundedRectangle (area, cornerRadius);
    }

    g.setColour (juce::Colour (0xcc0a0a0d));
    g.drawRoundedRectangle (area.reduced (0.25f), cornerRadius, 0.9f);

    // The highlight is stronger at the top, as if lit from above. A card that is not raised gets a
    // fainter one, and an accent replaces the white in both cases.
    const auto bevelTop = accented ? accent.withAlpha (0.42f) : juce::Colour (raised ? 0x26ffffff : 0x12ffffff);
    const auto bevelBottom = accented ? accent.withAlpha (0.12f) : juce::Colour (0x08ffffff);
    g.setGradientFill (verticalGradient (bevelTop, bevelBottom, area));
    // The radius shrinks with the inset so the line follows the outer corner: 8 becomes 7.2. It
    // stops at 2, so even a square card gets a slightly rounded highlight.
    g.drawRoundedRectangle (area.reduced (1.0f), std::max (cornerRadius - 0.8f, 2.0f), 0.9f);
}

void drawHardwareButton (juce::Graphics& g, juce::Rectangle<float> area, bool on, bool hovered, juce::Colour accent,
                         float cornerRadius, bool enabled)
{
    if (!isPaintable (area))
        return;
    cornerRadius = safeRadius (cornerRadius);
    // Multiplied into each layer below, so a disabled key fades as a whole and keeps its on or off
    // look.
    const auto alpha = enabled ? 1.0f : 0.42f;
    const auto lit = enabled && hovered;

    // The dark rim reaches 1 px past the area on each side, so callers need to leave that margin.
    // The larger radius keeps its corners parallel to the face.
    g.setColour (juce::Colour (0xd809090c).withMultipliedAlpha (alpha));
    g.fillRoundedRectangle (area.expanded (1.0f), cornerRadius + 1.0f);

    auto top = juce::Colour (lit ? 0xff292a31 : 0xff212227);
    auto bottom = juce::Colour (lit ? 0xff1d1e23 : 0xff17181c);
    if (on)
    {
        top = top.interpolatedWith (accent, hovered ? 0.56f : 0.46f);
        bottom = bottom.interpolatedWith (accent, hovered ? 0.38f : 0.30f);
    }
    g.setGradientFill ({ top.withMultipliedAlpha (alpha), area.getX(), area.getY(), bottom.withMultipliedAlpha (alpha),
                         area.getX(), area.getBottom(), false });
    g.fillRoundedRectangle (area, cornerRadius);

    // An on key takes its edge from the accent, bright above and faint below; an off key uses
    // translucent white.
    const auto edgeTop = on ? accent.brighter (0.35f).withAlpha ((hovered ? 0.88f : 0.72f) * alpha)
                            : juce::Colour (lit ? 0x30ffffff : 0x18ffffff).withMultipliedAlpha (alpha);
    const auto edgeBottom = on ? accent.withAlpha (0.28f * alpha) : juce::Colour (0x06ffffff).withMultipliedAlpha (alpha);
    g.setGradientFill (verticalGradient (edgeTop, edgeBottom, area));
    g.drawRoundedRectangle (area.reduced (0.5f), cornerRadius, on ? 1.05f : 0.85f);
}

void drawRecessedWell (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, bool focused, juce::Colour accent)
{
    if (!isPaintable (area))
        return;
    cornerRadius = safeRadius (cornerRadius);
    const auto path = roundedRectanglePath (area, cornerRadius);

    // A light line shifted 0.7 px down and drawn before the body, which covers most of it. What
    // remains along the lower edge reads as a lip catching light.
    g.setColour (juce::Colour (0x16ffffff));
    g.drawRoundedRectangle (area.translated (0.0f, 0.7f), cornerRadius, 0.8f);

    g.setGradientFill (verticalGradient (juce::Colour (0xff0a0a0d), juce::Colour (0xff111116), area));
    g.fillPath (path);

    // Small wells stay flat: the shadow would swallow them.
    if (area.getWidth() > 26.0f && area.getHeight() > 16.0f)
        drawInnerShadow (g, path, { { juce::Colour (0xc8000000), 6.0f, { 0.0f, 2.0f }, 0.0f } });

    // Drawn last so the inner shadow does not darken the outline.
    g.setColour (focused ? accent.withAlpha (0.42f) : juce::Colour (0xff282930));
    g.drawRoundedRectangle (area.reduced (0.5f), cornerRadius, 0.85f);
}

void drawTindrelLogoLockup (juce::Graphics& g, float x, float centreY, float height)
{
    if (!(std::isfinite (x) && std::isfinite (centreY) && std::isfinite (height)))
        return;

    // The image cache holds on to the decoded picture, so repaints close together do not decode
    // the PNG again.
    const auto image = juce::ImageCache::getFromMemory (TindrelBinaryData::LogoLockup_png, TindrelBinaryData::LogoLockup_pngSize);
    if (image.isValid())
    {
        // The artwork carries 8 px of air on its left at the 145 px design height.
        const auto scale = height / 145.0f;
        const juce::Graphics::ScopedSaveState savedState (g);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.setOpacity (0.95f);
        // At a height of 29 the scale is 0.2, so the picture starts 1.6 px left of x and its
        // visible part begins at x.
        g.drawImage (image,
                     { x - 8.0f * scale, centreY - (float)image.getHeight() * scale * 0.5f, (float)image.getWidth() * scale,
                       (float)image.getHeight() * scale },
                     juce::RectanglePlacement::stretchToFit);
        return;
    }

    // Used when the image cannot be decoded. The text has a fixed size whatever the height, in a
    // 20 px box centred on centreY.
    g.setFont (makeFont (12.5f, true));
    g.setColour (textPrimary);
    g.drawText ("TINDREL", juce::Rectangle<int> ((int)x, (int)(centreY - 10.0f), 104, 20), juce::Justification::centredLeft,
                false);
}
} // namespace Tindrel::Theme
