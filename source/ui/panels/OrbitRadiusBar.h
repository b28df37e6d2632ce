#pragma once

#include "SculptPanelComponent.h"

namespace Tindrel
{

// The orbiter radius 0.15..0.85 as a horizontal bar. A press or drag sets the
// radius from the pointer and switches the orbiter on; double-click resets it
// to 0.46 and the wheel nudges it, both leaving the orbiter as it is.
class SculptPanelComponent::OrbitRadiusBar : public juce::Component
{
public:
    static constexpr float kMinRadius = 0.15f;
    static constexpr float kMaxRadius = 0.85f;
    static constexpr float kDefaultRadius = 0.46f;

    explicit OrbitRadiusBar (TindrelAudioProcessor&);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    std::function<void()> onChanged;
    TindrelAudioProcessor& processor;
    bool hovered = false;

private:
    void setRadiusFromPointer (float x);
    void storeRadius (float radius, bool switchOrbiterOn);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbitRadiusBar)
};

} // namespace Tindrel
