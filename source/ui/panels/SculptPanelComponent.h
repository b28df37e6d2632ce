#pragma once

#include "dsp/audio/ChamberTelemetry.h"
#include "plugin/midi/MidiTarget.h"
#include "ui/theme/HardwareIconButton.h"
#include "ui/theme/OrvanKnob.h"
#include "ui/theme/PaintedInputs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace Tindrel
{

class TindrelAudioProcessor;

// The MASTER & FX workspace's upper panel: the 3-pole morph card, the master
// sculpt filter card and the two master LFO cards. It keeps no session values:
// every edit reads a record from the processor, changes one field and writes it
// back. Message thread only.
class SculptPanelComponent : public juce::Component
{
public:
    class MorphTrianglePad;
    class OrbitRadiusBar;
    class SculptFilterCurve;
    class LfoCard;

    // Receives one on-screen MIDI learn target, its bounds in the overlay's coordinates.
    using MidiTargetSink = std::function<void (juce::Rectangle<float> bounds, MidiTarget target, const juce::String& label,
                                               float cornerRadius, bool compact)>;

    // A sink that appends to a list of MIDI map items built as {bounds, target, label, corner, compact}.
    template <typename TargetItem>
    static MidiTargetSink appendingTo (std::vector<TargetItem>& items)
    {
        return [&items] (juce::Rectangle<float> bounds, MidiTarget target, const juce::String& label, float cornerRadius,
                         bool compact) {
            items.push_back ({ bounds, target, label, cornerRadius, compact });
        };
    }

    explicit SculptPanelComponent (TindrelAudioProcessor&);
    ~SculptPanelComponent() override;

    void syncFromProcessor();
    void updateTelemetry (const ChamberVisualTelemetry&);
    void updateKnobLfoVisuals();

    template <typename TargetItem>
    void collectMidiTargets (const juce::Component* overlay, std::vector<TargetItem>& items) const
    {
        forEachMidiTarget (overlay, appendingTo (items));
    }

    // The panel's learn targets, then both LFO cards'; nothing while hidden.
    void forEachMidiTarget (const juce::Component* overlay, const MidiTargetSink&) const;

    void paint (juce::Graphics&) override;
    void resized() override;

    std::function<void()> onMorphChanged;
    std::function<void()> onChanged;
    std::function<void (const MidiTarget&)> onMidiLearnTarget;
    std::function<void (int knobIndex, const juce::String& title, Theme::OrvanKnob& knob)> onKnobLfoRequest;

    TindrelAudioProcessor& processor;
    ChamberVisualTelemetry telemetry;

    Theme::HardwareIconButton morphLock{ "MorphLock", Theme::HardwareIconButton::IconKind::Lock };
    Theme::HardwareIconButton morphDice{ "MorphDice", Theme::HardwareIconButton::IconKind::Dice };
    std::unique_ptr<MorphTrianglePad> morphPad;
    juce::TextButton orbitButton{ "ORBIT" };
    juce::ComboBox orbitRateBox;
    std::unique_ptr<OrbitRadiusBar> orbitRadiusBar;
    Theme::HardwareIconButton filterLock{ "FilterLock", Theme::HardwareIconButton::IconKind::Lock };
    Theme::HardwareIconButton filterDice{ "FilterDice", Theme::HardwareIconButton::IconKind::Dice };
    Theme::HardwareIconButton filterPower{ "FilterPower", Theme::HardwareIconButton::IconKind::Power };
    std::unique_ptr<SculptFilterCurve> filterCurve;
    std::array<std::unique_ptr<Theme::OrvanKnob>, 4> filterKnobs;
    std::array<std::unique_ptr<LfoCard>, kNumMasterLfos> lfoCards;

    juce::Rectangle<int> morphCardBounds, filterCardBounds;

private:
    void syncFilterKnobs();
    void setUpKeys();
    void setUpOrbiter();
    void setUpFilterKnobs();
    void setUpLfoCards();
    void repaintMorphReadout();

    // What the filter curve, the LFO meters and the orbiting morph readout last showed.
    struct ShownFilter
    {
        bool on = false;
        float cutoff = 0.0f, resonance = 0.0f, morph = 0.0f;
        int liveCutoff = 0, liveMorph = 0;
        friend bool operator== (const ShownFilter&, const ShownFilter&) = default;
    };
    Theme::PaintedInputs<ShownFilter> shownFilter;
    std::array<Theme::PaintedInputs<int>, kNumMasterLfos> shownLfoValues;
    Theme::PaintedInputs<std::array<int, 2>> shownOrbitReadout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SculptPanelComponent)
};

} // namespace Tindrel
