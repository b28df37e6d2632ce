/*
 * Draws a rotary knob in two kinds of layers: a costly face with shadows and gradients, rendered
 * once per size, hover state and scale and then cached, and a cheap tick ring and pointer drawn on
 * each call. drawRotaryKnob paints the ticks first, lays the cached face over the centre and puts
 * the pointer on top. Sizes are fractions of the area's smaller side, so the parts keep their
 * proportions. The cache and the renderer use the same clamped diameter and scale, which keeps a
 * key and its image in agreement.
 */
#include "RotaryKnobFace.h"

#include "ShadowLayer.h"
#include "ThemeGeometry.h"

#include <cmath>
#include <map>

namespace Tindrel::Theme
{
namespace
{
    constexpr float kPi = juce::MathConstants<float>::pi;

    // Standard trigonometric angle of a normalised position: 270 degrees from lower left over the top.
    float tickAngle (float proportion) noexcept
    {
        // Position 0 gives -225 degrees, 0.5 gives -90 and 1 gives 45. With y pointing down, these
        // are lower left, top and lower right.
        return proportion * 1.5f * kPi - 0.75f * kPi - 0.5f * kPi;
    }

    juce::Point<float> onRay (juce::Point<float> centre, float angle, float radius) noexcept
    {
        return { centre.x + radius * std::cos (angle), centre.y + radius * std::sin (angle) };
    }

    juce::Rectangle<float> circle (float cx, float cy, float radius)
    {
        // A negative radius, possible once an inset exceeds a small radius, becomes an empty
        // circle rather than an inverted rectangle.
        const auto r = std::max (0.0f, radius);
        return { cx - r, cy - r, 2.0f * r, 2.0f * r };
    }

    void fillVertical (juce::Graphics& g, juce::Rectangle<float> ellipse, juce::Colour top, juce::Colour bottom, float topY,
                       float bottomY, float x)
    {
        g.setGradientFill ({ top, x, topY, bottom, x, bottomY, false });
        g.fillEllipse (ellipse);
    }

    void strokeInsetEllipse (juce::Graphics& g, float c, float radius, float inset, float thickness)
    {
        // The stroke is centred on the reduced radius, so half its thickness goes each way. An
        // inset of at least half the thickness keeps the highlight within the disc.
        g.drawEllipse (circle (c, c, radius - inset), thickness);
    }

    juce::Image renderKnobFace (int diameter, bool hover, int scale)
    {
        // P is the face's diameter in image pixels and u is half a logical pixel. Diameter 40 at
        // scale 2 gives P = 80, u = 1, a margin of 29 and an image 138 pixels wide.
        const auto P = (float)(diameter * scale);
        const auto u = (float)scale * 0.5f;
        // Leaves room for the larger shadow: its radius of 0.22 P plus its downward offset of 0.11
        // P comes to 0.33 P.
        const auto margin = std::ceil (0.36f * P);
        const auto side = (int)std::ceil (2.0f * margin + P);
        juce::Image image (juce::Image::ARGB, side, side, true);
        juce::Graphics g (image);
        const auto c = (float)side * 0.5f;
        const auto R = P * 0.5f;

        juce::Path face;
        face.addEllipse (circle (c, c, R));
        drawDropShadow (g, face,
                        { { juce::Colour (0xd0000000),
                            (float)juce::roundToInt (0.22f * P),
                            { 0.0f, (float)juce::roundToInt (0.11f * P) },
                            0.0f },
                          { juce::Colour (0x90000000),
                            (float)juce::roundToInt (0.06f * P),
                            { 0.0f, (float)juce::roundToInt (0.03f * P) },
                            0.0f } });

        g.setColour (juce::Colour (0xf208080a));
        // The discs are stacked from back to front. Each dark one is slightly larger than the disc
        // painted over it, so only a thin rim of it stays visible.
        g.fillEllipse (circle (c, c, R + 2.2f * u));
        fillVertical (g, circle (c, c, R), juce::Colour (hover ? 0xff28292f : 0xff222328), juce::Colour (0xff0e0e12), c - R,
                      c + R, c);

        g.setColour (juce::Colour (0x24ffffff));
        strokeInsetEllipse (g, c, R, 0.8f * u, 1.3f * u);

        const auto cr = 0.8f * R;
        g.setColour (juce::Colour (0xe8070709));
        g.fillEllipse (circle (c, c, cr + 1.2f * u));
        g.setGradientFill ({ juce::Colour (hover ? 0xff34353d : 0xff2c2d34), c - 0.25f * cr, c - cr, juce::Colour (0xff141418),
                             c + 0.25f * cr, c + cr, false });
        g.fillEllipse (circle (c, c, cr));

        g.setGradientFill (
            { juce::Colour (hover ? 0x55ffffff : 0x3dffffff), c, c - cr, juce::Colour (0x06ffffff), c, c + cr, false });
        strokeInsetEllipse (g, c, cr, 0.9f * u, 1.6f * u);

        // A concave dish: dark at the top, lit at the bottom.
        const auto dish = 0.5f * R;
        g.setColour (juce::Colour (0xd808080b));
        g.fillEllipse (circle (c, c, dish + 1.2f * u));
        fillVertical (g, circle (c, c, dish), juce::Colour (0xff101014), juce::Colour (hover ? 0xff282930 : 0xff23242a), c - dish,
                      c + dish, c);

        juce::Path dishPath;
        dishPath.addEllipse (circle (c, c, dish));
        // The radius has a floor of two logical pixels so that the dish keeps its depth on small
        // knobs: at diameter 24 and scale 2, 0.08 P is 3.84 and the floor of 4 wins.
        drawInnerShadow (g, dishPath,
                         { { juce::Colour (0x98000000),
                             std::trunc (std::max (0.08f * P, 2.0f * (float)scale)),
                             { 0.0f, (float)juce::roundToInt (0.035f * P) },
                             0.0f } });

        g.setGradientFill ({ juce::Colour (0x00ffffff), c, c - dish, juce::Colour (0x2affffff), c, c + dish, false });
        strokeInsetEllipse (g, c, dish, 0.6f * u, 1.2f * u);
        return image;
    }

    int clampedDiameter (int diameter) noexcept
    {
        return juce::jlimit (24, 140, diameter);
    }
    int clampedScale (int scale) noexcept
    {
        return juce::jlimit (2, 4, scale);
    }
} // namespace

int rotaryKnobSpriteKey (int diameter, bool hover, int scale) noexcept
{
    // Diameter 40 at scale 2 with hover gives 640 + 4 + 1 = 645. The clamped scale and hover bit
    // add at most 9, below the 16 that separates two diameters, so keys cannot collide.
    return (clampedDiameter (diameter) << 4) + (clampedScale (scale) << 1) + (hover ? 1 : 0);
}

const juce::Image& getBakedRotaryKnobSprite (int diameter, bool hover, int scale)
{
    // A map keeps its elements in place when others are added, and nothing is erased here, so
    // returned references stay valid.
    static std::map<int, juce::Image> cache;
    const auto key = rotaryKnobSpriteKey (diameter, hover, scale);
    if (const auto found = cache.find (key); found != cache.end())
        return found->second;
    return cache.emplace (key, renderKnobFace (clampedDiameter (diameter), hover, clampedScale (scale))).first->second;
}

int rotaryKnobTickCount (float size) noexcept
{
    // Tied to the major spacing below: 21 ticks with every 5th major, or 17 with every 4th, both
    // give five majors, including the two ends and the top. Change the two together.
    return size >= 56.0f ? 21 : 17;
}

int rotaryKnobMajorTickEvery (float size) noexcept
{
    return size >= 56.0f ? 5 : 4;
}

bool isRotaryKnobTickLit (int tick, int count, float proportion) noexcept
{
    // `count` must be above 1, or this divides by zero. At proportion 0.5 with 21 ticks, tick 10
    // (0.5) is lit and tick 11 (0.55) is not; the small tolerance absorbs rounding. At or below
    // 0.003 even tick 0 stays dark.
    const auto t = (float)tick / (float)(count - 1);
    return proportion > 0.003f && t <= proportion + 0.004f;
}

void drawRotaryKnob (juce::Graphics& g, juce::Rectangle<float> area, float proportion, bool hovered, bool dragging, float alpha)
{
    if (!isPaintable (area))
        return;
    const auto p = proportion > 0.0f ? std::min (proportion, 1.0f) : 0.0f; // also maps NaN to 0
    alpha = std::isfinite (alpha) ? juce::jlimit (0.0f, 1.0f, alpha) : 1.0f;
    const auto m = std::min (area.getWidth(), area.getHeight());
    const auto centre = area.getCentre();
    // For a smaller side of 100 the face is 72 wide and the ticks start at 40.3 from the centre,
    // ending at 47.5 for majors and 43.5 for the others, all inside the half side of 50.
    const auto D = 0.72f * m;

    const auto count = rotaryKnobTickCount (m);
    const auto majorEvery = rotaryKnobMajorTickEvery (m);
    for (int i = 0; i < count; ++i)
    {
        const auto major = i % majorEvery == 0;
        const auto lit = isRotaryKnobTickLit (i, count, p);
        const auto angle = tickAngle ((float)i / (float)(count - 1));
        const auto colour = lit ? (major ? 0xfff2f3f7 : 0xffb8bbc4) : (major ? 0xff727580 : 0xff474952);
        g.setColour (juce::Colour (colour).withAlpha (alpha));
        g.drawLine ({ onRay (centre, angle, 0.56f * D), onRay (centre, angle, (major ? 0.475f : 0.435f) * m) },
                    major ? 1.25f : 0.9f);
    }

    g.setColour (juce::Colour (0xff686b75).withAlpha (0.85f * alpha));
    g.fillEllipse (centre.x - 0.8f, centre.y - 0.475f * m - 2.6f, 1.6f, 1.6f);
    g.drawLine (centre.x, centre.y + 0.56f * D + 0.5f, centre.x, centre.y + 0.435f * m - 0.5f, 1.0f);

    const auto physicalScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Rounded up so the sprite is shrunk rather than enlarged at fractional scales: 1.5 uses the
    // scale 2 face. The cap of 8 keeps the conversion to int in range, and a non-finite scale ends
    // up as 2.
    const auto scale = clampedScale (std::isfinite (physicalScale) ? (int)std::ceil (std::min (physicalScale, 8.0f)) : 1);
    // Dragging shares the hover face, so a size and scale need at most two cached images.
    const auto& sprite = getBakedRotaryKnobSprite (juce::roundToInt (D), hovered || dragging, scale);
    {
        const juce::Graphics::ScopedSaveState savedState (g);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.setOpacity (alpha);
        // Back to logical units. The side includes the shadow margin, so the image is wider than
        // the face itself.
        const auto side = (float)sprite.getWidth() / (float)scale;
        g.drawImage (sprite, juce::Rectangle<float> (side, side).withCentre (centre));
    }

    const auto pointerAngle = tickAngle (p);
    // The dish ends at 0.25 D and the cap around it at 0.4 D, so the pointer lies on the ring
    // between them.
    const juce::Line<float> pointer (onRay (centre, pointerAngle, 0.27f * D), onRay (centre, pointerAngle, 0.39f * D));
    juce::Path pointerPath;
    pointerPath.startNewSubPath (pointer.getStart());
    pointerPath.lineTo (pointer.getEnd());
    // A wider, faint stroke under the pointer gives it a glow.
    if (hovered || dragging)
    {
        g.setColour (juce::Colours::white.withAlpha (0.28f * alpha));
        g.strokePath (pointerPath, roundedStroke (3.4f));
    }
    g.setColour (juce::Colour (dragging ? 0xffffffff : 0xffe8e9ee).withAlpha (alpha));
    g.strokePath (pointerPath, roundedStroke (1.65f));
}
} // namespace Tindrel::Theme
