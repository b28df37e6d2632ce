#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Tindrel
{
// The header's tempo digits: click or double-click to type a tempo, scroll to nudge it by 1.
class BpmReadout : public juce::Component, public juce::SettableTooltipClient
{
public:
    BpmReadout();
    ~BpmReadout() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void beginEdit();
    void commitEdit();
    bool isEditing() const { return digitsEditor.isVisible(); }

    // Stores the shown tempo and repaints only when it changed.
    void showBpm (int newBpm);

    std::function<void (float)> onBpmChanged;
    std::function<void()> onEditFinished;
    juce::TextEditor digitsEditor;
    int bpm = 118;
    bool hovered = false;

private:
    void cancelEdit();
    void placeEditor();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BpmReadout)
};
} // namespace Tindrel
