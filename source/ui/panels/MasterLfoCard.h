#pragma once

#include "SculptPanelComponent.h"

namespace Tindrel
{

// One master LFO as a card: title, live bipolar meter, lock, dice and power
// keys, shape, rate and target boxes and a DEPTH knob. Every edit goes straight
// to the processor's master effects record; the panel syncs the card.
class SculptPanelComponent::LfoCard : public juce::Component
{
public:
    // An index outside 0..1 is held to the nearest LFO.
    LfoCard (TindrelAudioProcessor&, int lfoIndex);
    ~LfoCard() override;

    // Shows `p` and the lock without running any handler.
    void syncLfo (const MasterLfoParams& p, bool locked);

    template <typename TargetItem>
    void collectMidiTargets (const juce::Component* overlay, std::vector<TargetItem>& items) const
    {
        forEachMidiTarget (overlay, appendingTo (items));
    }

    void forEachMidiTarget (const juce::Component* overlay, const MidiTargetSink&) const;

    void paint (juce::Graphics&) override;
    void resized() override;

    std::function<void()> onChanged;
    std::function<void (const MidiTarget&)> onMidiLearnTarget;

    TindrelAudioProcessor& processor;
    const int lfoIndex;
    MasterLfoParams params{ false, 0, 6, 0, 0.35f }; // display cache of the last sync
    float liveValue = 0.0f;                          // -1..1, written by the panel on every tick
    juce::Rectangle<int> meterBounds;

    Theme::HardwareIconButton lfoLock{ "LfoLock", Theme::HardwareIconButton::IconKind::Lock };
    Theme::HardwareIconButton lfoDice{ "LfoDice", Theme::HardwareIconButton::IconKind::Dice };
    Theme::HardwareIconButton lfoPower{ "LfoPower", Theme::HardwareIconButton::IconKind::Power };
    juce::ComboBox shapeBox, rateBox, targetBox;
    Theme::OrvanKnob depthKnob;

private:
    void setUpKeys();
    void setUpBoxes();
    void setUpDepthKnob();
    // Reads a fresh record, lets `change` edit this LFO, writes the record back.
    void editLfo (const std::function<void (MasterLfoParams&)>& change);
    void storeLock (bool locked);
    void storeBoxChoice (const juce::ComboBox&, int MasterLfoParams::*field);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoCard)
};

} // namespace Tindrel
