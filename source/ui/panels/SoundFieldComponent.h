#pragma once

#include "SoundFieldGeometry.h"
#include "SoundFieldScene.h"
#include "StepMatrixLearnTargets.h"
#include "plugin/PluginProcessor.h"
#include "ui/theme/PatchedFrame.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

namespace Tindrel
{
// The KINETIC SOUND FIELD: every active voice is a node on an ellipse; click to
// select and audition, drag to move material (x) and tension (y), the dice badge
// re-rolls, a right click opens the voice menu. Re-reads every voice on each paint, and
// redraws only the parts (core, spokes, nodes) that look different since the last.
class ChamberFieldComponent : public juce::Component
{
public:
    explicit ChamberFieldComponent (TindrelAudioProcessor&);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    SoundFieldGeometry fieldGeometry() const;

    // Editor timer: the new telemetry, repainted only where a node, a spoke or the core would change.
    void showTelemetry (const ChamberVisualTelemetry&);

    // Appends one pad-trigger learn target per node, in the overlay's coordinates,
    // as items built from { bounds, target, caption, corner radius, compact }.
    template <typename TargetItem>
    void collectMidiTargets (const juce::Component* overlay, std::vector<TargetItem>& items) const
    {
        forEachMidiTarget (overlay, appendingTo (items));
    }

    void forEachMidiTarget (const juce::Component* overlay, const MidiTargetSink&) const;

    // What the field would show now: the voices, the telemetry and the pointer.
    SoundFieldScene currentScene() const;

    // The voice menu's items, and what choosing `result` does for `voice` (0 is a dismissal).
    static juce::PopupMenu buildVoiceMenu (const VoiceParams&);
    void applyVoiceMenuResult (int voice, int result);

    std::function<void (int)> onVoiceSelected;
    std::function<void()> onVoicesChanged;
    // What the window shows under the field, in the field's coordinates. Once set, the
    // field keeps it in its still picture and paints as opaque, so its many repaints
    // leave the window behind it alone.
    void setBackdrop (std::function<void (juce::Graphics&)> paintBackdrop);

    TindrelAudioProcessor& processor;
    ChamberVisualTelemetry telemetry;
    int selectedVoice = 0;
    int hoverVoice = -1;
    int dragVoice = -1;
    juce::Point<float> lastMousePos;
    juce::Point<float> dragStartPos;
    VoiceParams dragStartParams;

private:
    void openVoiceMenu (int voice, const juce::MouseEvent&);
    void rerollVoice (int voice);
    void notifyVoiceEdited (int voice);

    // Takes over the parts of `now` that look different from those shown, and marks their
    // areas for patching; those outside `painting` (the area a paint covers) are repainted.
    void showScene (const SoundFieldScene& now, juce::Rectangle<int> painting);

    std::function<void (juce::Graphics&)> backdrop;
    Theme::PatchedFrame frame;
    std::optional<SoundFieldScene> shown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChamberFieldComponent)
};
} // namespace Tindrel
