#pragma once

#include "StepMatrixLaneGeometry.h"
#include "StepMatrixLearnTargets.h"
#include "plugin/PluginProcessor.h"
#include "ui/theme/HardwareIconButton.h"
#include "ui/theme/PaintedInputs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace Tindrel
{
// The sequencer panel of KIT & GROOVE: the bank toolbar above a scrolled grid
// of one row per active voice. Keeps no session data: everything shown is
// re-read from the processor.
class StepMatrixComponent : public juce::Component
{
public:
    class GridCanvas;

    explicit StepMatrixComponent (TindrelAudioProcessor&);
    ~StepMatrixComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Re-reads the banks, chain mode, voice count and sequencer lock without notifications.
    void syncFromProcessor();
    // Editor timer: the new telemetry, and the edited bank following the playing one.
    void updateTelemetry (const ChamberVisualTelemetry&);
    void openAddVoiceMenu();
    void updateGridSize();
    // FOLLOW flipped from outside (a mapped MIDI button): the key follows, no bank is chosen.
    void flipFollowPlayingBank();
    // A bank chosen by its key or a mapped MIDI button.
    void selectBank (int bank);

    // Appends this panel's MIDI-learn targets, in the overlay's coordinates, as
    // items built from { bounds, target, caption, corner radius, compact }.
    template <typename TargetItem>
    void collectMidiTargets (const juce::Component* overlay, std::vector<TargetItem>& items) const
    {
        forEachMidiTarget (overlay, appendingTo (items));
    }

    void forEachMidiTarget (const juce::Component* overlay, const MidiTargetSink&) const;

    // The lane rows for a voice count at the current viewport and grid sizes.
    StepMatrixLaneGeometry laneGeometryFor (int activeVoiceCount) const;

    // The add-voice menu's items, and what choosing item `id` does (0 is a dismissal).
    static juce::PopupMenu buildAddVoiceMenu();
    void applyAddVoiceMenuResult (int id);

    std::function<void (int)> onVoiceSelected;
    std::function<void()> onVoicesChanged;
    std::function<void()> onFxSendChanged;

    TindrelAudioProcessor& processor;
    ChamberVisualTelemetry telemetry;
    int selectedLane = 0;
    bool followPlayingBank = true;

    std::array<juce::TextButton, kNumBanks> bankButtons;
    juce::TextButton followButton{ "FOLLOW" };
    juce::ComboBox chainBox;
    juce::TextButton copyNextButton{ "COPY -> NEXT" };
    juce::TextButton fillButton{ "FILL B-D" };
    Theme::HardwareIconButton bankDiceButton{ "RandBank", Theme::HardwareIconButton::IconKind::Dice };
    Theme::HardwareIconButton seqLockButton{ "SeqLock", Theme::HardwareIconButton::IconKind::Lock };
    juce::TextButton addSoundButton{ "+ ADD SOUND" };
    juce::Viewport viewport;
    // Declared after the viewport so it is destroyed first; the viewport only shows it.
    std::unique_ptr<GridCanvas> grid;

private:
    void toggleFollow();
    void changeChainMode();
    void copyToNextBank();
    void fillOtherBanks();
    void rerollBank();
    void toggleSequencerLock();
    void setEditedBank (int bank);
    void showEditedBank (int bank);
    // Under the bank keys: the dot of the bank playing now.
    juce::Rectangle<int> playingBankDotsArea() const;

    Theme::PaintedInputs<int> shownPlayingBank;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepMatrixComponent)
};
} // namespace Tindrel
