#include "PluginEditor.h"

#include <algorithm>

// The editor side of MIDI learn: map mode, learns armed from the knobs, and the
// discrete actions that mapped controls queued on the audio thread.
namespace Tindrel
{
void TindrelAudioProcessorEditor::configureMidiMapOverlay()
{
    midiMapOverlay.targetProvider = [this] { return collectAllMidiTargets(); };
    // The tabs and the MIDI MAP button stay usable in map mode.
    midiMapOverlay.passThroughProvider = [this] {
        return std::vector<juce::Rectangle<int>>{ kitGrooveTab.getBounds(), masterFxTab.getBounds(), midiMapButton.getBounds() };
    };
    midiMapOverlay.onStateChanged = [this]
    {
        const bool on = processorRef.getMidiMapper().mapMode.load();
        midiMapButton.setToggleState (on, juce::dontSendNotification);
        midiMapOverlay.setVisible (on);
        repaint();
    };
    addChildComponent (midiMapOverlay);
    // Map mode lives in the processor: a window opened while it is on shows it.
    if (processorRef.getMidiMapper().mapMode.load())
        toggleMidiMapMode (true);
}

void TindrelAudioProcessorEditor::showMidiMapOverlay()
{
    midiMapOverlay.setVisible (true);
    midiMapOverlay.toFront (true); // it takes Escape and Delete
}

void TindrelAudioProcessorEditor::startDirectMidiLearn (const MidiTarget& target)
{
    toggleMidiMapMode (true);
    processorRef.getMidiMapper().armLearn (target);
}

void TindrelAudioProcessorEditor::toggleMidiMapMode (bool on)
{
    auto& mapper = processorRef.getMidiMapper();
    mapper.mapMode = on;
    if (!on)
    {
        mapper.cancelLearn();
        mapper.clearSelection();
    }
    midiMapButton.setToggleState (on, juce::dontSendNotification);
    if (on)
        showMidiMapOverlay();
    else
        midiMapOverlay.setVisible (false);
    repaint();
}

void TindrelAudioProcessorEditor::repaintMidiMapOverlayOnChange()
{
    if (!midiMapOverlay.isVisible())
        return;
    const int revision = processorRef.getMidiMapper().mappingRevision.load();
    if (revision != lastMappingRevision)
    {
        lastMappingRevision = revision;
        midiMapOverlay.repaint(); // badges may have moved anywhere
        return;
    }
    midiMapOverlay.repaintLearnOutlines();
}

void TindrelAudioProcessorEditor::drainMidiUiActions()
{
    auto& mapper = processorRef.getMidiMapper();
    const auto actions = mapper.takePendingActions();
    const auto lanes = mapper.takePendingLaneActionWords();
    if (actions == 0 && std::all_of (lanes.begin(), lanes.end(), [] (std::uint32_t set) { return set == 0; }))
        return;

    bool refresh = processorRef.runMappedSessionActions (actions, lanes, selectedVoiceIndex);
    applyMidiActionBits (actions, refresh);
    if (refresh)
        syncAllFromProcessor();
}

// The actions that act on the window's own controls.
void TindrelAudioProcessorEditor::applyMidiActionBits (std::uint64_t actions, bool& refresh)
{
    const auto when = [&] (MidiActionBit bit, int offset, bool refreshes, auto&& action)
    {
        if (!hasMidiAction (actions, bit, offset))
            return;
        action();
        refresh = refresh || refreshes;
    };
    using Bit = MidiActionBit;

    when (Bit::RecordMaster, 0, false, [&] { toggleRecordWithSaveDialog(); });
    when (Bit::PreviousPreset, 0, false, [&] { stepPreset (-1); });
    when (Bit::NextPreset, 0, false, [&] { stepPreset (1); });
    when (Bit::ToggleWorkspace, 0, false, [&] { setWorkspaceView (workspaceView == KitGroove ? MasterFx : KitGroove); });
    when (Bit::AutoFollowBanks, 0, false, [&] { stepMatrix.flipFollowPlayingBank(); });
    for (int bank = 0; bank < kNumBanks; ++bank)
        when (Bit::BankSelectFirst, bank, true, [&] { stepMatrix.selectBank (bank); });
    when (Bit::MappedValueChanged, 0, true, [] {});
}
} // namespace Tindrel
