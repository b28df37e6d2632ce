#pragma once

#include "SculptPanelComponent.h"

namespace Tindrel
{

// The sculpt filter's magnitude response on a 52 Hz .. 17.68 kHz log axis,
// blending low-, band- and high-pass by the morph; it follows the live cutoff
// and morph while the filter is on. It doubles as an XY pad: a drag sets cutoff
// and resonance and switches the filter on. An illustration, not the audio filter.
class SculptPanelComponent::SculptFilterCurve : public juce::Component
{
public:
    static constexpr int kCurvePoints = 73;

    explicit SculptFilterCurve (TindrelAudioProcessor&);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // The drawn level in dB (-24..14) at plot position 0..1 for a displayed cutoff, resonance and morph.
    static float responseLevelDb (float position, float cutoff, float resonance, float morph) noexcept;

    std::function<void()> onChanged;
    TindrelAudioProcessor& processor;
    ChamberVisualTelemetry telemetry; // written by the panel on every tick

private:
    void dragFilter (juce::Point<float>);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SculptFilterCurve)
};

} // namespace Tindrel
