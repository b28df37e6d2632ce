#pragma once

#include "SculptPanelComponent.h"
#include "dsp/voices/TindrelVoiceEngine.h"
#include "ui/theme/PaintedInputs.h"

#include <deque>

namespace Tindrel
{

// The 3-pole morph as a triangle FOLEY (top left), SIGNAL (top right), WARP
// (bottom): a click or drag stores the point's weights as the signal and warp
// macros; the live position and, while the orbiter runs, its fading trail are
// drawn over the stored anchor. The wheel sets the orbiter radius.
class SculptPanelComponent::MorphTrianglePad : public juce::Component
{
public:
    static constexpr size_t kMaxTrailPoints = 54;

    explicit MorphTrianglePad (TindrelAudioProcessor&);

    // The pole weights of a (signal, warp) pair as the voices mix them; non-finite values count as 0.
    static MorphWeights weightsFor (float signal, float warp) noexcept;

    // Called on every telemetry tick: keeps the orbiter trail and repaints when the puck or the trail moved.
    void setTelemetry (const ChamberVisualTelemetry&);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    std::function<void()> onChanged;
    TindrelAudioProcessor& processor;
    ChamberVisualTelemetry telemetry;
    std::deque<juce::Point<float>> orbitTrail; // oldest first, in pad coordinates

private:
    struct Poles
    {
        juce::Point<float> foley, signal, warp;
    };

    // What a paint reads beside the poles, with the live point in display steps.
    struct ShownInputs
    {
        bool orbiting = false;
        float anchorSignal = 0.0f, anchorWarp = 0.0f;
        int liveSignal = 0, liveWarp = 0;
        size_t trailLength = 0;
        juce::Point<float> trailEnd;
        juce::Rectangle<int> size;
        friend bool operator== (const ShownInputs&, const ShownInputs&) = default;
    };

    Poles getPoles() const;
    juce::Point<float> pointForWeights (float signal, float warp) const;

    Theme::PaintedInputs<ShownInputs> shownInputs;
    void updateFromPoint (juce::Point<float>);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorphTrianglePad)
};

} // namespace Tindrel
