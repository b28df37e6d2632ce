#pragma once

#include "plugin/PluginProcessor.h"
#include "ui/theme/HardwareIconButton.h"
#include "ui/theme/OrvanKnob.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

namespace Tindrel
{
// Edits the LFO of one knob on a card next to that knob; every change goes to
// the processor at once. Built hidden over the whole editor.
class KnobLfoPopoverOverlay : public juce::Component
{
public:
    // One of the five shape keys.
    class ShapePill : public juce::Component
    {
    public:
        explicit ShapePill (LfoShape shapeToShow);

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

        std::function<void()> onClick;
        LfoShape shape;
        bool selected = false;
        bool hovered = false;
    };

    explicit KnobLfoPopoverOverlay (TindrelAudioProcessor&);
    ~KnobLfoPopoverOverlay() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

    // Opening a knob's LFO also switches it on; indices outside 0..104 open nothing.
    void openForKnob (int knobIndexToEdit, const juce::String& knobTitle, juce::Rectangle<int> knobBoundsInEditor);
    void syncControls();
    // Hides the popover and reports it through onClose.
    void close();

    // Signed length of the live bar in the preview: the knob's LFO output doubled,
    // limited to 42 % of the well height each way and never shorter than 2 px.
    static float previewBarLength (float liveValue, float wellHeight) noexcept;

    // "+35%", "0%", "-20%".
    static juce::String formatDepth (double depth);

    std::function<void()> onConfigChanged;
    std::function<void()> onClose;

    TindrelAudioProcessor& processor;
    int knobIndex = 0;
    juce::String title;
    juce::Rectangle<int> anchor;
    juce::Rectangle<int> cardBounds;
    juce::Rectangle<int> previewBounds;

    Theme::HardwareIconButton powerButton{ "LfoPopPower", Theme::HardwareIconButton::IconKind::Power };
    Theme::HardwareIconButton closeButton{ "LfoPopClose", Theme::HardwareIconButton::IconKind::Close };
    std::array<std::unique_ptr<ShapePill>, kNumLfoShapes> shapePills;
    juce::ComboBox rateBox;
    juce::TextButton bipolarButton{ "BIPOLAR" };
    std::unique_ptr<Theme::OrvanKnob> depthKnob;
    juce::TextButton clearButton{ "CLEAR LFO" };

private:
    // Reads the knob's config, lets `change` edit it, writes it back and reports it.
    template <typename Change>
    void editConfig (Change&& change);
    void paintPreview (juce::Graphics&, const KnobLfoConfig&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobLfoPopoverOverlay)
};
} // namespace Tindrel
