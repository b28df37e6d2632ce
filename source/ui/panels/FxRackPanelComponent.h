#pragma once

#include "FxMidiTargetVisitor.h"
#include "FxRackCallbacks.h"
#include "dsp/model/SessionModel.h"
#include "ui/theme/HardwareIconButton.h"
#include "ui/theme/OrvanKnob.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

namespace Tindrel
{

class TindrelAudioProcessor;

// The lower panel of the MASTER & FX workspace: the serial effects rack's dry
// level, rack presets, randomizer and lock over a 2 x 2 grid of slot cards.
// Message thread only; it caches nothing of the session but what it shows.
class FxRackPanelComponent : public juce::Component, public FxRackCallbacks
{
public:
    class FxSlotCard;

    explicit FxRackPanelComponent (TindrelAudioProcessor&);
    ~FxRackPanelComponent() override;

    void syncFromProcessor();

    // Adds the panel's mappable controls, then each card's, to the overlay's list.
    template <typename TargetItem>
    void collectMidiTargets (const juce::Component* overlay, std::vector<TargetItem>& items) const
    {
        visitMidiTargets (overlay, appendMidiTargetsTo (items));
    }
    void visitMidiTargets (const juce::Component* overlay, const FxMidiTargetVisitor& visit) const;

    void paint (juce::Graphics&) override;
    void resized() override;

    TindrelAudioProcessor& processor;
    juce::Slider drySlider;
    juce::Rectangle<int> dryLabelBounds;
    juce::ComboBox presetBox;
    juce::TextButton randomizeButton{ "RANDOMIZE FX RACK" };
    Theme::HardwareIconButton rackLock{ "FxRackLock", Theme::HardwareIconButton::IconKind::Lock };
    std::array<std::unique_ptr<FxSlotCard>, kNumFxSlots> slotCards;

private:
    void dryLevelChanged();
    void rackPresetChosen();
    void rackLockToggled();
    void randomizeRack();
    void repaintDryLabel();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxRackPanelComponent)
};

} // namespace Tindrel
