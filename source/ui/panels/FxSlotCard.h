#pragma once

#include "FxRackPanelComponent.h"
#include "session/LockState.h"

namespace Tindrel
{

// One effect slot of the rack: effect choice, power, lock, dice and four knobs
// whose captions follow the chosen effect.
class FxRackPanelComponent::FxSlotCard : public juce::Component, public FxRackCallbacks
{
public:
    static constexpr int kNumKnobs = 4;

    FxSlotCard (TindrelAudioProcessor&, int slotIndex);
    ~FxSlotCard() override;

    void syncSlot (const FxSlotParams& p, bool locked, bool slotLocked, const bool (&knobLocks)[kNumKnobs]);
    // Shows `p` with the slot's flags taken from `locks`.
    void syncSlot (const FxSlotParams& p, const LockState& locks);

    void stepEffect (int direction);
    void openEffectMenu();
    juce::PopupMenu buildEffectMenu() const;
    void handleEffectMenuResult (int result);

    void updateKnobLfoVisuals();

    template <typename TargetItem>
    void collectMidiTargets (const juce::Component* overlay, std::vector<TargetItem>& items) const
    {
        visitMidiTargets (overlay, appendMidiTargetsTo (items));
    }
    void visitMidiTargets (const juce::Component* overlay, const FxMidiTargetVisitor& visit) const;

    void paint (juce::Graphics&) override;
    void resized() override;

    TindrelAudioProcessor& processor;
    const int slotIndex;
    FxSlotParams params{ 0, false, 0.5f, 0.45f, 0.35f, 0.45f };
    juce::TextButton prevButton{ "<" };
    juce::TextButton nameButton{ "EMPTY / BYPASS" };
    juce::TextButton nextButton{ ">" };
    Theme::HardwareIconButton slotLock{ "SlotLock", Theme::HardwareIconButton::IconKind::Lock };
    Theme::HardwareIconButton diceButton{ "Dice", Theme::HardwareIconButton::IconKind::Dice };
    Theme::HardwareIconButton powerButton{ "Power", Theme::HardwareIconButton::IconKind::Power };
    std::array<std::unique_ptr<Theme::OrvanKnob>, kNumKnobs> knobs;

private:
    FxSlotParams freshSlot() const;
    // Writes `p` as the slot, shows it with fresh locks and reports the change.
    void storeSlot (const FxSlotParams& p);
    void syncWithFreshLocks (const FxSlotParams& p);
    void knobValueChanged (int knob, double value);
    void knobLockToggled (int knob, bool locked);
    void slotLockToggled();
    void randomizeSlot();
    void powerToggled();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxSlotCard)
};

} // namespace Tindrel
