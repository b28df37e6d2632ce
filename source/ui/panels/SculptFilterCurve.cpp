/*
 * Draws an approximate response of the sculpt filter and turns pointer positions into cutoff and
 * resonance. Dragging and painting share PlotArea, so a cutoff is drawn at the x it was picked
 * from. dragFilter writes to the processor's master parameters, and paint reads them back, taking
 * cutoff and morph from the telemetry while the filter is on. responseLevelDb works out one point
 * of the curve from its arguments alone.
 */
#include "SculptFilterCurve.h"

#include "SculptFrequencyScale.h"
#include "dsp/effects/SculptFilter.h"
#include "dsp/voices/VoiceMath.h"
#include "plugin/PluginProcessor.h"
#include "ui/theme/Theme.h"

namespace Tindrel
{

namespace
{
    // Above 0.41 of any rate from 40.8 kHz up, so the filter's upper cap never bends the drawn cutoff.
    constexpr float kDisplaySampleRate = 48000.0f;
    const juce::Colour kGridColour{ 0xff1c1d24 };

    // Tiny curves have their limits crossed; the lower one wins.
    float clampInside (float value, float lowest, float highest)
    {
        // For a curve 10 pixels high the line's limits would be 6 and 4; jlimit expects them in
        // order, so the upper one is raised to 6.
        return juce::jlimit (lowest, juce::jmax (lowest, highest), value);
    }

    // The plot inside its margins, with 0 dB on the baseline. A component 100 pixels high has top
    // 10, height 80 and baseline 51.6.
    struct PlotArea
    {
        // Members are initialised in declaration order, so baseline must stay behind top and
        // height, from which it is computed.
        float left, top, width, height, baseline;

        explicit PlotArea (juce::Rectangle<float> b)
            : left (b.getX() + 8.0f), top (b.getY() + 10.0f), width (b.getWidth() - 16.0f), height (b.getHeight() - 20.0f),
              baseline (top + 0.52f * height)
        {
        }
    };
} // namespace

SculptPanelComponent::SculptFilterCurve::SculptFilterCurve (TindrelAudioProcessor& p) : processor (p)
{
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
}

float SculptPanelComponent::SculptFilterCurve::responseLevelDb (float position, float cutoff, float resonance,
                                                                float morph) noexcept
{
    const float cutoffHz = sculptCutoffHz (finiteOr (cutoff, 0.0f), kDisplaySampleRate);
    const float q = 0.65f + 4.5f * finiteOr (resonance, 0.0f);
    // At the cutoff the ratio is 1 and d becomes 1 / q, so low-pass and high-pass both equal q and
    // band-pass equals 1. A resonance of 0.24 gives q = 1.73, a low-pass peak of about 4.8 dB.
    const float ratio = sculptScaleHz (position) / cutoffHz;
    const float bandTerm = ratio / q;
    const float d = std::fmax (std::sqrt ((1.0f - ratio * ratio) * (1.0f - ratio * ratio) + bandTerm * bandTerm), 0.08f);
    const float lowPass = 1.0f / d;
    const float bandPass = bandTerm / d;
    const float highPass = ratio * ratio / d;
    const float m = finiteOr (morph, 0.0f);
    // Morph 0 is pure low-pass, 0.5 pure band-pass and 1 pure high-pass; 0.25 is an equal mix of
    // the first two.
    const float magnitude =
        m <= 0.5f ? lowPass + (bandPass - lowPass) * 2.0f * m : bandPass + (highPass - bandPass) * 2.0f * (m - 0.5f);
    // The 0.01 floor keeps log10 away from zero; it equals -40 dB, which the clamp then lifts to
    // -24.
    return juce::jlimit (-24.0f, 14.0f, 20.0f * std::log10 (std::fmax (magnitude, 0.01f)));
}

void SculptPanelComponent::SculptFilterCurve::dragFilter (juce::Point<float> p)
{
    const PlotArea plot (getLocalBounds().toFloat());
    const float width = plot.width > 1.0f ? plot.width : 1.0f;
    const float height = plot.height > 1.0f ? plot.height : 1.0f;

    auto master = processor.getMasterFxParams();
    master.sculptOn = true;
    master.sculptCutoff = juce::jlimit (0.01f, 0.99f, (p.x - plot.left) / width);
    // Screen y grows downwards, so it is inverted: with top 10 and height 80, y = 30 gives 0.75.
    master.sculptReso = juce::jlimit (0.01f, 0.95f, 1.0f - (p.y - plot.top) / height);
    processor.setMasterFxParams (master);
    repaint();
    if (onChanged)
        onChanged();
}

void SculptPanelComponent::SculptFilterCurve::mouseDown (const juce::MouseEvent& e)
{
    dragFilter (e.position);
}

void SculptPanelComponent::SculptFilterCurve::mouseDrag (const juce::MouseEvent& e)
{
    dragFilter (e.position);
}

void SculptPanelComponent::SculptFilterCurve::paint (juce::Graphics& g)
{
    using namespace Theme;
    const auto master = processor.getMasterFxParams();
    const bool on = master.sculptOn;
    const auto b = getLocalBounds().toFloat();
    const PlotArea plot (b);

    drawRecessedWell (g, b, 9.0f, on, accentGlacier);

    g.setColour (kGridColour);
    for (int k = 1; k <= 5; ++k)
        g.drawVerticalLine ((int)(b.getX() + b.getWidth() * (float)k / 6.0f), b.getY() + 4.0f, b.getBottom() - 4.0f);
    g.drawHorizontalLine ((int)(b.getY() + b.getHeight() / 2.0f), b.getX() + 4.0f, b.getRight() - 4.0f);

    // Live, LFO-moved values while the filter runs; the stored ones otherwise.
    const float cutoff = finiteOr (on ? telemetry.liveCutoff : master.sculptCutoff, 0.0f);
    // The morph needs no guard here because responseLevelDb applies one; the cutoff also places
    // the line and the handle, so it is guarded above.
    const float morph = on ? telemetry.liveMorph : master.sculptMorph;
    const float resonance = finiteOr (master.sculptReso, 0.0f);

    juce::Path stroke, fill;
    fill.startNewSubPath (plot.left, b.getBottom() - 4.0f);
    for (int i = 0; i < kCurvePoints; ++i)
    {
        const float t = (float)i / (float)(kCurvePoints - 1);
        const float level = responseLevelDb (t, cutoff, resonance, morph);
        // One dB is 2.4% of the plot height. At height 80, +10 dB lies 19.2 pixels above the
        // baseline, while -24 dB would fall 46 below it and is held at the lower limit.
        const juce::Point<float> point (plot.left + t * plot.width, clampInside (plot.baseline - level * 0.024f * plot.height,
                                                                                 b.getY() + 6.0f, b.getBottom() - 6.0f));
        if (i == 0)
            stroke.startNewSubPath (point);
        else
            stroke.lineTo (point);
        fill.lineTo (point);
    }
    // This x equals plot.left + plot.width, the last curve point, so the filled area closes with a
    // vertical edge.
    fill.lineTo (b.getRight() - 8.0f, b.getBottom() - 4.0f);
    fill.closeSubPath();

    const auto colour = on ? accentGlacier : textDim;
    g.setGradientFill (juce::ColourGradient (colour.withAlpha (on ? 0.24f : 0.08f), b.getX(), b.getY(), colour.withAlpha (0.01f),
                                             b.getX(), b.getBottom(), false));
    g.fillPath (fill);
    g.setColour (colour.withAlpha (on ? 0.92f : 0.45f));
    g.strokePath (stroke, juce::PathStrokeType (1.65f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const float cutoffX = plot.left + cutoff * plot.width;
    g.setColour (colour.withAlpha (on ? 0.35f : 0.15f));
    g.drawVerticalLine ((int)cutoffX, b.getY() + 4.0f, b.getBottom() - 4.0f);

    // The handle's height shows the resonance, not the curve's peak.
    const float handleY = clampInside (plot.baseline - 0.36f * plot.height * resonance, b.getY() + 10.0f, b.getBottom() - 10.0f);
    g.setColour (on ? textPrimary : textMuted);
    g.fillEllipse (juce::Rectangle<float> (7.6f, 7.6f).withCentre ({ cutoffX, handleY }));
}

} // namespace Tindrel
