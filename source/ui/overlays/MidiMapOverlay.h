#pragma once

#include "plugin/midi/TindrelMidiMapper.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace Tindrel
{
// The MIDI map mode layer over the whole editor: outlines every mappable control,
// arms and cancels learns on click, edits mappings from a menu. It keeps no
// mapping data; everything lives in the mapper and is read under its lock.
class MidiMapOverlay : public juce::Component
{
public:
    // One mappable control on screen.
    struct TargetItem
    {
        juce::Rectangle<float> bounds; // in the overlay's (= the editor's) coordinates
        MidiTarget target;
        juce::String label;
        float cornerRadius = 6.0f;
        bool compact = false;
    };

    // Menu item ids.
    enum MenuItem
    {
        learnItem = 1,
        invertItem = 2,
        removeItem = 3,
        clearAllItem = 4,
        assignedItem = 99
    };

    explicit MidiMapOverlay (TindrelMidiMapper&);
    ~MidiMapOverlay() override;

    void mouseDown (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

    // The menu of a control as it would open now, and what a chosen item does.
    juce::PopupMenu buildTargetMenu (const TargetItem&) const;
    void handleMenuResult (int result, const MidiTarget&);

    // Where a badge of `text` sits on `item`: top-right on tall items, centred on small ones.
    static juce::Rectangle<float> getBadgeBounds (const TargetItem& item, const juce::String& text);

    // Repaints only the outlines of an armed learn, which pulse, and once more
    // those of a learn that has ended, so that they settle.
    void repaintLearnOutlines();

    std::function<std::vector<TargetItem>()> targetProvider;
    std::function<std::vector<juce::Rectangle<int>>()> passThroughProvider;
    std::function<void()> onStateChanged;

private:
    const TargetItem* findItemAt (const std::vector<TargetItem>&, juce::Point<float>) const;
    void showTargetMenu (const TargetItem&);
    void notifyStateChanged();
    void paintItem (juce::Graphics&, const TargetItem&, float pulse) const;
    std::vector<juce::Rectangle<int>> findLearnOutlineAreas() const;

    TindrelMidiMapper& mapper;
    std::vector<juce::Rectangle<int>> repaintedLearnOutlines;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiMapOverlay)
};
} // namespace Tindrel
