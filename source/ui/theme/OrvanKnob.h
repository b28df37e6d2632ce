#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>

namespace Tindrel::Theme
{
// The editor's labelled knob: a rotary slider with its name and value under it,
// a padlock when locked, an LFO badge and a live modulation arc. It knows nothing
// of what it controls; the owner connects it through the callbacks and pushes
// lock and LFO state in.
class OrvanKnob : public juce::Component
{
public:
    OrvanKnob (const juce::String& name, double minimum, double maximum, double defaultValue,
               std::function<juce::String (double)> formatter);
    ~OrvanKnob() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    void setLocked (bool shouldBeLocked)
    {
        if (isLocked == shouldBeLocked)
            return;
        isLocked = shouldBeLocked;
        repaint();
    }

    void setLfoIndicator (bool active, int shape, float offset)
    {
        if (active == lfoActive && shape == lfoShape && std::abs (lfoOffset - offset) <= 0.002f)
            return;
        lfoActive = active;
        lfoShape = shape;
        lfoOffset = offset;
        repaint();
    }

    void openContextMenu();

    // The caption under the knob for the slider's current value.
    juce::String getValueText() const;

    // Badge rectangles in knob coordinates: the drawn badge and its 2 px larger hit area.
    juce::Rectangle<float> getLfoBadgeBounds() const;
    juce::Rectangle<float> getLfoBadgeHitArea() const;

    std::function<void (double)> onValueChange;
    std::function<void (bool)> onLockToggled;
    std::function<void()> onMidiLearnRequested;
    std::function<void (OrvanKnob&)> onLfoRequested;

    juce::Slider slider;
    juce::String name;
    double defaultValue = 0.0;
    bool isLocked = false;
    bool lfoActive = false;
    int lfoShape = 0;
    float lfoOffset = 0.0f;
    bool hovered = false;
    bool badgeHovered = false;
    std::function<juce::String (double)> formatter;

    // Menu item ids of the context menu.
    enum MenuItem
    {
        lockItem = 1,
        midiLearnItem = 2,
        resetItem = 3,
        lfoItem = 4
    };

    // The menu the knob would show now (items depend on which callbacks are set).
    juce::PopupMenu buildContextMenu() const;
    void handleContextMenuResult (int result);

private:
    void sliderValueChanged();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvanKnob)
};
} // namespace Tindrel::Theme
