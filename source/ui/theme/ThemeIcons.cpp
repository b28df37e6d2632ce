/*
 * Builds small vector symbols as paths computed from the target rectangle and paints them in a
 * single colour. The public functions share one pattern: isPaintable turns away empty or
 * non-finite areas, proportions are taken from the area, and roundedStroke gives the lines soft
 * joints and ends. Stroke widths are fixed in drawing units or passed in, so they don't grow with
 * the icon. The wave glyph gets its curve from waveShapePath and stretches over the full width and
 * height.
 */
#include "ThemeIcons.h"

#include "ThemeGeometry.h"

#include <cmath>

namespace Tindrel::Theme
{
namespace
{
    float smallerSide (juce::Rectangle<float> area)
    {
        return std::min (area.getWidth(), area.getHeight());
    }

    // Traces one cycle from the left to the right edge. Screen y grows downwards, so subtracting
    // from midY goes up. The amplitude is 0.38 of the height, so a 20 high area swings 7.6 either
    // way and leaves room for the stroke.
    juce::Path waveShapePath (juce::Rectangle<float> area, LfoShape shape)
    {
        const auto x = area.getX();
        const auto w = area.getWidth();
        const auto midY = area.getCentreY();
        const auto amplitude = 0.38f * area.getHeight();
        juce::Path path;
        switch (shape)
        {
            case LfoShape::Sine:
                path.startNewSubPath (x, midY);
                // Sixteen straight segments stand in for the curve; i = 4 lands exactly on the
                // crest, a quarter of the way across.
                for (int i = 1; i <= 16; ++i)
                    path.lineTo (x + w * (float)i / 16.0f,
                                 midY - amplitude * std::sin (juce::MathConstants<float>::twoPi * (float)i / 16.0f));
                break;
            case LfoShape::Triangle:
                path.startNewSubPath (x, midY);
                path.lineTo (x + 0.25f * w, midY - amplitude);
                path.lineTo (x + 0.75f * w, midY + amplitude);
                path.lineTo (x + w, midY);
                break;
            case LfoShape::SawDown:
                // Falls over the first 86 percent of the width, then climbs back to its starting
                // level, so the cycle joins up with its repeat.
                path.startNewSubPath (x, midY - 0.85f * amplitude);
                path.lineTo (x + 0.86f * w, midY + 0.85f * amplitude);
                path.lineTo (x + w, midY - 0.85f * amplitude);
                break;
            case LfoShape::StepSampleHold:
                // Four held levels; two successive points with the same x form each vertical jump.
                path.startNewSubPath (x, midY + 0.4f * amplitude);
                path.lineTo (x + 0.25f * w, midY + 0.4f * amplitude);
                path.lineTo (x + 0.25f * w, midY - 0.85f * amplitude);
                path.lineTo (x + 0.55f * w, midY - 0.85f * amplitude);
                path.lineTo (x + 0.55f * w, midY + 0.75f * amplitude);
                path.lineTo (x + 0.8f * w, midY + 0.75f * amplitude);
                path.lineTo (x + 0.8f * w, midY - 0.25f * amplitude);
                path.lineTo (x + w, midY - 0.25f * amplitude);
                break;
            case LfoShape::SmoothDrift:
            default:
                path.startNewSubPath (x, midY + 0.25f * amplitude);
                path.cubicTo (x + 0.22f * w, midY - 1.15f * amplitude, x + 0.44f * w, midY + 0.9f * amplitude, x + 0.68f * w,
                              midY - 0.65f * amplitude);
                path.cubicTo (x + 0.84f * w, midY - 0.95f * amplitude, x + 0.92f * w, midY + 0.55f * amplitude, x + w,
                              midY + 0.15f * amplitude);
                break;
        }
        return path;
    }
} // namespace

void drawPowerIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    if (!isPaintable (area))
        return;
    const auto centre = area.getCentre();
    const auto radius = 0.34f * smallerSide (area);
    juce::Path arc;
    // JUCE measures arc angles clockwise from twelve o'clock, so running from 0.55 to two pi minus
    // 0.55 leaves a gap of about 63 degrees centred on the top. The upright bar passes through it.
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, 0.55f, juce::MathConstants<float>::twoPi - 0.55f, true);
    g.setColour (colour);
    g.strokePath (arc, roundedStroke (1.45f));
    g.drawLine (centre.x, centre.y - 1.15f * radius, centre.x, centre.y - 0.15f * radius, 1.45f);
}

void drawGearIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    if (!isPaintable (area))
        return;
    const auto centre = area.getCentre();
    const auto radius = 0.42f * smallerSide (area);
    juce::Path gear;
    for (int i = 0; i < 32; ++i)
    {
        // Two outer then two inner vertices: eight flat-topped teeth.
        const auto r = (i & 2) == 0 ? radius : 0.72f * radius;
        // Vertices are about 0.196 radians apart, so the 0.2 offset turns the gear back by roughly
        // one vertex.
        const auto angle = juce::MathConstants<float>::twoPi * (float)i / 32.0f - 0.2f;
        const juce::Point<float> vertex (centre.x + r * std::cos (angle), centre.y + r * std::sin (angle));
        if (i == 0)
            gear.startNewSubPath (vertex);
        else
            gear.lineTo (vertex);
    }
    gear.closeSubPath();
    g.setColour (colour);
    g.strokePath (gear, roundedStroke (1.25f));
    // In a 24 unit square the teeth reach 10.08 from the centre, the notches 7.26 and the hub
    // 3.23.
    const auto hub = 0.32f * radius;
    g.drawEllipse (centre.x - hub, centre.y - hub, 2.0f * hub, 2.0f * hub, 1.25f);
}

void drawLockIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool closed)
{
    if (!isPaintable (area))
        return;
    const auto m = smallerSide (area);
    const auto cx = area.getCentreX();
    const auto bodyWidth = 0.56f * m;
    const auto bodyHeight = 0.42f * m;
    // The body starts just above the centre to leave room for the shackle. With m = 20 the closed
    // lock spans from about 7.5 above the centre to 7.1 below it.
    const auto bodyTop = area.getCentreY() - 0.15f * bodyHeight;
    g.setColour (colour);
    g.drawRoundedRectangle (cx - bodyWidth / 2.0f, bodyTop, bodyWidth, bodyHeight, 1.8f, 1.3f);

    const auto s = 0.3f * bodyWidth;
    // The open shackle sits 0.2 s higher than the closed one.
    const auto arcCentreY = bodyTop - (closed ? 0.85f : 1.05f) * s;
    juce::Path shackle;
    shackle.startNewSubPath (cx - s, bodyTop);
    shackle.lineTo (cx - s, arcCentreY);
    // An open shackle stops right of the top: its right leg is lifted out of the body.
    shackle.addCentredArc (cx, arcCentreY, s, s, 0.0f, -juce::MathConstants<float>::halfPi,
                           closed ? juce::MathConstants<float>::halfPi : 0.86393803f, false);
    // Only a closed shackle gets its right leg back down to the body.
    if (closed)
        shackle.lineTo (cx + s, bodyTop);
    g.strokePath (shackle, roundedStroke (1.3f));
}

void drawHeartIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool filled)
{
    if (!isPaintable (area))
        return;
    const auto s = 0.9f * smallerSide (area);
    const auto hh = 0.88f * s;
    const auto cx = area.getCentreX();
    const auto cy = area.getCentreY();
    juce::Path heart;
    // Starts at the bottom tip, runs up the left lobe to the notch and returns down the right one.
    // The second curve mirrors the first with its control points in reverse order, so changes to
    // one must be made to both to stay symmetrical.
    heart.startNewSubPath (cx, cy + 0.48f * hh);
    heart.cubicTo (cx - 0.56f * s, cy + 0.14f * hh, cx - 0.58f * s, cy - 0.56f * hh, cx, cy - 0.20f * hh);
    heart.cubicTo (cx + 0.58f * s, cy - 0.56f * hh, cx + 0.56f * s, cy + 0.14f * hh, cx, cy + 0.48f * hh);
    heart.closeSubPath();
    g.setColour (colour);
    if (filled)
        g.fillPath (heart);
    else
        g.strokePath (heart, roundedStroke (1.35f));
}

void drawWaveShapeGlyph (juce::Graphics& g, juce::Rectangle<float> area, LfoShape shape, juce::Colour colour, float thickness)
{
    // Set before the guard, so g takes on this colour even when nothing is drawn.
    g.setColour (colour);
    if (!isPaintable (area))
        return;
    g.strokePath (waveShapePath (area, shape), roundedStroke (thickness));
}
} // namespace Tindrel::Theme
