#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tindrel
{

class PresetBrowserOverlay;

// The browser's scrolled list: paints every row and turns clicks into loads,
// heart toggles and deletions of user presets.
class RowListCanvas : public juce::Component
{
public:
    static constexpr int kRowHeight = 50;
    static constexpr int kHeartColumnWidth = 34;
    static constexpr int kDeleteColumnWidth = 38;

    explicit RowListCanvas (PresetBrowserOverlay& owner);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    PresetBrowserOverlay& owner;
    juce::int32 hoverRow = -1;

private:
    // Set by the first press of a click when it toggled a heart or deleted a row.
    bool firstPressEditedList = false;

    // The listed row under `y`, or -1.
    int rowAt (int y) const;
    void paintRow (juce::Graphics&, int index, const juce::String& currentKey) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RowListCanvas)
};

} // namespace Tindrel
