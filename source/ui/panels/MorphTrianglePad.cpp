/*
 * Maps a position in a triangle to the morph between three poles, and back again. Mouse input goes
 * through updateFromPoint, which stores the signal and warp shares in the processor's global
 * parameters; the Foley share is whatever they leave. Drawing goes the other way through
 * pointForWeights, once for the stored values (the anchor) and once for the live telemetry (the
 * puck). In orbit mode the pad also keeps a trail of live positions and lets the wheel set the
 * radius. setTelemetry repaints only when something shown has changed.
 */
#include "MorphTrianglePad.h"

#include "dsp/voices/VoiceMath.h"
#include "plugin/PluginProcessor.h"
#include "ui/theme/Theme.h"

namespace Tindrel
{

namespace
{
    // Both distances are in pixels: the first spaces the trail's points, the second is how far the
    // puck must leave the anchor to be drawn without orbit.
    constexpr float kTrailMinStep = 1.2f;
    constexpr float kPuckMinDistance = 1.5f;
    const juce::Colour kTriangleFill{ 0x1276a6f5 };
    const juce::Colour kSpokeColour{ 0xff1e2028 };
    const juce::Colour kWarpColour{ 0xffa799d6 };

    void fillCircle (juce::Graphics& g, juce::Point<float> centre, float diameter)
    {
        g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
    }

    void strokeCircle (juce::Graphics& g, juce::Point<float> centre, float diameter, float thickness)
    {
        g.drawEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre), thickness);
    }
} // namespace

SculptPanelComponent::MorphTrianglePad::MorphTrianglePad (TindrelAudioProcessor& p) : processor (p)
{
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
}

// Both directions of the mapping and the drawing take their corners from here, so they cannot
// drift apart. A 200 x 150 pad has Foley at (24, 24), signal at (176, 24) and warp at (100, 128).
SculptPanelComponent::MorphTrianglePad::Poles SculptPanelComponent::MorphTrianglePad::getPoles() const
{
    const auto b = getLocalBounds().toFloat();
    return { { b.getX() + 24.0f, b.getY() + 24.0f },
             { b.getRight() - 24.0f, b.getY() + 24.0f },
             { b.getX() + b.getWidth() / 2.0f, b.getBottom() - 22.0f } };
}

// A NaN or infinite input counts as 0, so a bad telemetry value cannot turn into a NaN position in
// the paths or the trail.
MorphWeights SculptPanelComponent::MorphTrianglePad::weightsFor (float signal, float warp) noexcept
{
    return computeMorphWeights (finiteOr (signal, 0.0f), finiteOr (warp, 0.0f));
}

juce::Point<float> SculptPanelComponent::MorphTrianglePad::pointForWeights (float signal, float warp) const
{
    const auto weights = weightsFor (signal, warp);
    const auto poles = getPoles();
    // The weights serve as barycentric coordinates: a weight of 1 on one pole and 0 on the others
    // lands exactly on that pole.
    return poles.foley * weights.foleyWeight + poles.signal * weights.signalWeight + poles.warp * weights.warpWeight;
}

// Solves for the barycentric shares of the point, with warp as the reference corner. On a 200 x
// 150 pad det is 15808, and the middle of the top edge, (100, 24), gives Foley 7904 / 15808 = 0.5,
// signal 0.5 and warp 0.
void SculptPanelComponent::MorphTrianglePad::updateFromPoint (juce::Point<float> p)
{
    const auto [f, s, w] = getPoles();
    const float det = (s.y - w.y) * (f.x - w.x) + (w.x - s.x) * (f.y - w.y);
    // A pad 48 px wide or 46 px high collapses the triangle.
    if (std::abs (det) < 0.0001f)
        return;

    // Outside the triangle some shares go negative and are cut to 0, and dividing by the new sum
    // brings the point back to the edge. At (100, 0) on that pad Foley and signal are 0.615 each,
    // warp is cut to 0 and the sum is 1.231, so signal is stored as 0.5.
    const float lambdaF = std::fmax (((s.y - w.y) * (p.x - w.x) + (w.x - s.x) * (p.y - w.y)) / det, 0.0f);
    const float lambdaS = std::fmax (((w.y - f.y) * (p.x - w.x) + (f.x - w.x) * (p.y - w.y)) / det, 0.0f);
    const float lambdaW = std::fmax (1.0f - lambdaF - lambdaS, 0.0f);
    const float sum = std::fmax (lambdaF + lambdaS + lambdaW, 0.0001f);

    // Read afresh because the whole record is written back. In orbit mode this still works and
    // moves the anchor.
    auto globals = processor.getGlobalParams();
    globals.globalSignal = std::fmin (lambdaS / sum, 1.0f);
    globals.globalAlien = std::fmin (lambdaW / sum, 1.0f);
    processor.setGlobalParams (globals);
    repaint();
    if (onChanged)
        onChanged();
}

void SculptPanelComponent::MorphTrianglePad::mouseDown (const juce::MouseEvent& e)
{
    updateFromPoint (e.position);
}

void SculptPanelComponent::MorphTrianglePad::mouseDrag (const juce::MouseEvent& e)
{
    // Drags keep arriving after the pointer leaves the pad, which is why updateFromPoint must
    // handle points outside the triangle.
    updateFromPoint (e.position);
}

void SculptPanelComponent::MorphTrianglePad::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    auto master = processor.getMasterFxParams();
    if (!master.orbitOn)
        return;
    // A wheel delta of 0.1 changes the radius by 0.025, and the result stays within 0.15..0.85.
    master.orbitRadius = juce::jlimit (0.15f, 0.85f, master.orbitRadius + 0.25f * wheel.deltaY);
    processor.setMasterFxParams (master);
    repaint();
    // The radius bar beside the pad shows the new radius too.
    if (onChanged)
        onChanged();
}

// Stores the telemetry first, as paint reads it, then extends or clears the trail, and last
// decides on a repaint.
void SculptPanelComponent::MorphTrianglePad::setTelemetry (const ChamberVisualTelemetry& t)
{
    telemetry = t;
    const bool orbiting = processor.getMasterFxParams().orbitOn;
    if (!orbiting)
    {
        // Leaving orbit mode drops the trail, so the next orbit does not start with a line from
        // the old one.
        orbitTrail.clear();
    }
    else if (getWidth() >= 1 && getHeight() >= 1)
    {
        const auto live = pointForWeights (t.liveSignal, t.liveAlien);
        // Points closer than the minimum step are skipped, so a slow or resting orbit does not
        // fill the trail with near-duplicates.
        if (orbitTrail.empty() || orbitTrail.back().getDistanceFrom (live) > kTrailMinStep)
        {
            orbitTrail.push_back (live);
            if (orbitTrail.size() > kMaxTrailPoints)
                orbitTrail.pop_front();
        }
    }

    const auto globals = processor.getGlobalParams();
    // These are the values paint depends on, so anything new that paint reads belongs here too.
    // The last trail point is listed beside the size because a full trail keeps its size while its
    // points move on.
    const ShownInputs inputs{ orbiting,
                              globals.globalSignal,
                              globals.globalAlien,
                              Theme::displayStep (t.liveSignal),
                              Theme::displayStep (t.liveAlien),
                              orbitTrail.size(),
                              orbitTrail.empty() ? juce::Point<float>() : orbitTrail.back(),
                              getLocalBounds() };
    if (shownInputs.update (inputs))
        repaint();
}

// Draws from back to front: well, triangle, spokes, poles, trail, anchor, then the live puck on
// top.
void SculptPanelComponent::MorphTrianglePad::paint (juce::Graphics& g)
{
    using namespace Theme;
    const auto master = processor.getMasterFxParams();
    const bool orbiting = master.orbitOn;
    const auto b = getLocalBounds().toFloat();
    const auto [f, s, w] = getPoles();

    drawRecessedWell (g, b, 10.0f, orbiting, accentGlacier);

    juce::Path triangle;
    triangle.addTriangle (f, s, w);
    g.setColour (kTriangleFill);
    g.fillPath (triangle);
    g.setColour (hairline.withAlpha (0.95f));
    g.strokePath (triangle, juce::PathStrokeType (1.1f));

    const juce::Point<float> centroid ((f.x + s.x + w.x) / 3.0f, (f.y + s.y + w.y) / 3.0f);
    g.setColour (kSpokeColour);
    for (auto pole : { f, s, w })
        g.drawLine ({ pole, centroid }, 0.8f);

    g.setFont (makeFont (9.0f, true));
    const auto drawPole = [&g] (juce::Point<float> pole, juce::Colour colour, const char* label, float labelX, float labelY,
                                int labelWidth, juce::Justification justification)
    {
        g.setColour (colour);
        fillCircle (g, pole, 6.0f);
        g.drawText (label, (int)labelX, (int)labelY, labelWidth, 12, justification);
    };
    drawPole (f, accentIvory, "FOLEY", b.getX() + 8.0f, b.getY() + 5.0f, 54, juce::Justification::centredLeft);
    drawPole (s, accentGlacier, "SIGNAL", b.getRight() - 62.0f, b.getY() + 5.0f, 54, juce::Justification::centredRight);
    drawPole (w, kWarpColour, "WARP", b.getX() + b.getWidth() / 2.0f - 28.0f, b.getBottom() - 16.0f, 56,
              juce::Justification::centred);

    const auto globals = processor.getGlobalParams();
    const auto anchor = pointForWeights (globals.globalSignal, globals.globalAlien);

    // A segment needs two points. With 10 points the oldest segment has age 0.1 and a width of
    // 1.04, the newest age 0.9 and a width of 2.16.
    if (orbiting && orbitTrail.size() >= 2)
    {
        const auto n = static_cast<float> (orbitTrail.size());
        for (size_t i = 1; i < orbitTrail.size(); ++i)
        {
            const float age = static_cast<float> (i) / n; // older segments fainter and thinner
            g.setColour (accentGlacier.withAlpha (0.58f * age));
            g.drawLine ({ orbitTrail[i - 1], orbitTrail[i] }, 0.9f + 1.4f * age);
        }
    }

    // In orbit the anchor is only a faint mark, as the puck is what moves; otherwise it is drawn
    // large, as the handle being dragged.
    if (orbiting)
    {
        g.setColour (textMuted.withAlpha (0.45f));
        strokeCircle (g, anchor, 10.0f, 1.0f);
        fillCircle (g, anchor, 3.0f);
    }
    else
    {
        g.setColour (accentGlacier.withAlpha (0.24f));
        fillCircle (g, anchor, 26.0f);
        g.setColour (bgCardTop);
        fillCircle (g, anchor, 15.0f);
        g.setColour (textPrimary);
        strokeCircle (g, anchor, 15.0f, 1.6f);
        fillCircle (g, anchor, 4.4f);
    }

    const auto live = pointForWeights (telemetry.liveSignal, telemetry.liveAlien);
    if (!orbiting)
    {
        // The stored macros alone: the puck shows only when a master LFO moves them.
        if (live.getDistanceFrom (anchor) <= kPuckMinDistance)
            return;
        // Ties the puck to the anchor, so the shift away from the stored position can be read; in
        // orbit the trail is drawn instead.
        g.setColour (accentGlacier.withAlpha (0.45f));
        g.drawLine ({ anchor, live }, 1.0f);
    }
    g.setColour (accentGlacier.withAlpha (0.3f));
    fillCircle (g, live, 22.0f);
    g.setColour (bgCardTop);
    fillCircle (g, live, 12.0f);
    g.setColour (accentGlacier);
    strokeCircle (g, live, 12.0f, 1.6f);
    g.setColour (juce::Colours::white);
    fillCircle (g, live, 4.0f);
}

} // namespace Tindrel
