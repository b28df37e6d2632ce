#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Tindrel
{
// The header's preset pill: the current preset's name with a favourite heart at the
// left, a save icon at the right and the rest opening the preset browser. It also
// hosts the inline name editor of a quick save and flashes "Saved: " after a save.
class PresetPillButton : public juce::Component, public juce::SettableTooltipClient
{
public:
    PresetPillButton();
    ~PresetPillButton() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void openQuickSave (const juce::String& suggestedName);
    bool isQuickSaveOpen() const { return nameEditor.isVisible(); }
    void triggerSavedFlash();

    // Stores the four shown values together; repaints only when one of them changed.
    void showPreset (const juce::String& name, bool favourite, bool modified, bool userPreset);

    std::function<void()> onOpenBrowser;
    std::function<void()> onHeartClicked;
    std::function<void()> onSaveClicked;
    std::function<void (const juce::String&)> onQuickSave;
    juce::TextEditor nameEditor;
    juce::String displayName;
    bool isFavourite = false;
    bool isModified = false;
    bool isUserPreset = false;
    bool hovered = false;
    bool heartHovered = false;
    bool saveHovered = false;
    bool savedFlashActive = false;
    juce::uint32 savedFlashUntil = 0;

private:
    juce::Rectangle<float> innerBounds() const;
    bool isInHeartZone (juce::Point<float> position) const;
    bool isInSaveZone (juce::Point<float> position) const;
    juce::String tooltipForZone() const;
    void closeQuickSave();
    void commitQuickSave();
    void placeNameEditor();
    void paintSaveIcon (juce::Graphics&, juce::Rectangle<float> r, float cy) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPillButton)
};
} // namespace Tindrel
