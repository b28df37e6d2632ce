/*
 * Copies processor state into the editor's controls, in pieces that can run alone (header, voice
 * inspector, global strip, LFO indicators) or together through the full sync. The pieces fetch the
 * parameters and locks they need for themselves, so each can be called without preparation. The
 * full sync bounds the selected voice first, because the inspector, the panels and the LFO
 * indicators depend on it. The update badge has its own method, outside the full sync.
 */
#include "PluginEditor.h"

#include "EditorKnobFields.h"
#include "dsp/lfo/KnobIndex.h"
#include "dsp/lfo/KnobLfoTargets.h"
#include "ui/panels/FxSlotCard.h"

#include <algorithm>
#include <cmath>

// Processor state into the controls. Every control update here sends no
// notification, so a sync never runs a control's callback.
namespace Tindrel
{
namespace
{
    // Rounds to the nearest whole tempo, then limits it: 127.6 shows as 128, 12 as 20 and 450 as
    // 400.
    int roundedTempo (float bpm) noexcept
    {
        return juce::jlimit (20, 400, (int)std::round (bpm));
    }
} // namespace

void TindrelAudioProcessorEditor::syncAllFromProcessor()
{
    lastSessionReplacement = processorRef.getSessionReplacementCount();
    // A session with 3 active voices turns selection 5 into 2.
    selectedVoiceIndex = juce::jlimit (0, processorRef.getActiveVoiceCount() - 1, selectedVoiceIndex);
    syncHeaderBar();
    syncVoiceInspector();
    syncGlobalStrip();
    soundField.selectedVoice = juce::jlimit (0, kNumVoices - 1, selectedVoiceIndex);
    stepMatrix.selectedLane = juce::jlimit (0, kNumVoices - 1, selectedVoiceIndex);
    stepMatrix.syncFromProcessor();
    sculptPanel.syncFromProcessor();
    fxRackPanel.syncFromProcessor();
    updateActiveKnobLfoVisuals();
    // A preset step by MIDI or a host restore can replace the LFO an open popover edits,
    // or move the inspector off the voice whose knob the popover belongs to.
    if (knobLfoPopover.isVisible())
    {
        // A negative voice means the popover's knob belongs to no voice, so a change of selection
        // leaves it open and just refreshes it.
        const int voice = voiceOfKnobIndex (knobLfoPopover.knobIndex);
        if (voice >= 0 && voice != clampedSelectedVoice())
            knobLfoPopover.close();
        else
            knobLfoPopover.syncControls();
    }
    repaint();
}

void TindrelAudioProcessorEditor::showReadoutTempo (double bpm)
{
    bpmReadout.showBpm (roundedTempo ((float)bpm));
}

void TindrelAudioProcessorEditor::syncHeaderBar()
{
    const auto globals = processorRef.getGlobalParams();

    const bool playing = processorRef.isPlaying();
    playButton.setToggleState (playing, juce::dontSendNotification);
    playButton.setButtonText (playing ? "STOP" : "PLAY");

    tempoKnob.setValue (globals.bpm, juce::dontSendNotification);
    showReadoutTempo (globals.bpm);

    bpmLockButton.setToggleState (globals.bpmLocked, juce::dontSendNotification);
    // Combo box ids are the stored zero-based values plus 1, since JUCE uses id 0 for no
    // selection.
    speedBox.setSelectedId (globals.speed + 1, juce::dontSendNotification);
    keyBox.setSelectedId (globals.keyRoot + 1, juce::dontSendNotification);
    scaleBox.setSelectedId (globals.scale + 1, juce::dontSendNotification);
    keyLockButton.setToggleState (globals.keyLock, juce::dontSendNotification);

    lastSessionModified = processorRef.isSessionModified();
    auto& library = processorRef.getPresetLibrary();
    presetPill.showPreset (processorRef.getCurrentPresetDisplayName(),
                           library.isFavorite (processorRef.getCurrentPresetFavoriteKey()), lastSessionModified,
                           processorRef.isUserPresetActive());
}

void TindrelAudioProcessorEditor::syncVoiceInspector()
{
    // Mapped voice knobs drive the voice shown here, also after a preset load,
    // a reset, fewer voices or a reopened window moved the selection.
    processorRef.getMidiMapper().selectedVoice.store (clampedSelectedVoice());
    const auto voice = processorRef.getVoiceParams (selectedVoiceIndex);
    roleBox.setSelectedId (voice.role + 1, juce::dontSendNotification);

    // The model list depends on the role, so the box is emptied and refilled before a model is
    // selected.
    modelBox.clear (juce::dontSendNotification);
    const int modelCount = getModelCount (voice.role);
    for (int id = 1; id <= modelCount; ++id)
        modelBox.addItem (getModelName (voice.role, id - 1), id);
    // With 5 models, a stored model of 7 selects id 5, the last entry.
    modelBox.setSelectedId (juce::jlimit (0, modelCount - 1, voice.model) + 1, juce::dontSendNotification);

    voiceLockButton.setToggleState (voice.locked, juce::dontSendNotification);
    voiceDiceButton.setEnabled (!voice.locked);

    const auto locks = processorRef.getLockState();
    for (int k = 0; k < (int)voiceKnobs.size(); ++k)
    {
        auto& knob = *voiceKnobs[(size_t)k];
        // Pointers to members tie each knob to its field, so kVoiceKnobFields must keep the same
        // order as the knobs and the lock flags in vK.
        knob.slider.setValue (voice.*kVoiceKnobFields[(size_t)k], juce::dontSendNotification);
        knob.repaint();
        knob.setLocked (locks.vK[clampedSelectedVoice()][k]);
    }

    updateActiveKnobLfoVisuals();
    repaint (voiceInspectorArea);
}

void TindrelAudioProcessorEditor::syncGlobalStrip()
{
    const auto globals = processorRef.getGlobalParams();
    const auto master = processorRef.getMasterFxParams();
    const auto locks = processorRef.getLockState();

    for (int i = 0; i < (int)globalKnobs.size(); ++i)
    {
        auto& knob = *globalKnobs[(size_t)i];
        // Knobs below kNumGlobalMacroKnobs read a field of the global parameters; past them comes
        // the master gain, which lives in the master FX parameters.
        const float value = i < kNumGlobalMacroKnobs ? globals.*kGlobalKnobFields[(size_t)i] : master.masterGain;
        knob.slider.setValue (value, juce::dontSendNotification);
        knob.repaint();
        knob.setLocked (locks.gK[i]);
    }
}

void TindrelAudioProcessorEditor::syncUpdateStatusUi()
{
    auto& updates = processorRef.getUpdateManager();
    // Read before the flags, so a change that arrives during this method leaves the stored counter
    // behind the live one.
    lastUpdateCounter = updates.changeCounter.load();

    if (updates.downloadInProgress.load())
    {
        // Progress 0.456 reads as 46%; the limit covers values outside 0 to 1.
        const int percent = juce::jlimit (0, 100, (int)std::round (100.0f * updates.downloadProgress.load()));
        statusBadgeButton.setButtonText ("UPDATING " + juce::String (percent) + "%");
    }
    else if (updates.updateAvailable.load())
    {
        statusBadgeButton.setButtonText ("UPDATE " + updates.getLatestVersionDisplayLabel());
    }
    else
    {
        // Hidden before resized(), so the layout runs with the badge already gone.
        statusBadgeButton.setVisible (false);
        resized();
        repaint();
        return;
    }

    statusBadgeButton.setToggleState (true, juce::dontSendNotification);
    statusBadgeButton.setVisible (true);
    resized(); // the tab row makes room for the badge
    repaint();
}

void TindrelAudioProcessorEditor::updateActiveKnobLfoVisuals()
{
    // Just the view on screen is refreshed, so the indicators of the other one keep their last
    // state until it is shown and updated.
    if (workspaceView == MasterFx)
    {
        sculptPanel.updateKnobLfoVisuals();
        for (const auto& card : fxRackPanel.slotCards)
            card->updateKnobLfoVisuals();
        return;
    }

    const auto showLfo = [this] (Theme::OrvanKnob& knob, int knobIndex)
    {
        const auto config = processorRef.getKnobLfoConfig (knobIndex);
        // An index outside the knob range counts as no movement, and the processor is not asked
        // for a live value.
        const float live = isKnobIndex (knobIndex) ? processorRef.getKnobLfoLiveValue (knobIndex) : 0.0f;
        // The arc spans the knob's range: a pitch LFO moves ±24 of its 48 semitones.
        const auto span = std::max (knob.slider.getMaximum() - knob.slider.getMinimum(), 1.0e-6);
        knob.setLfoIndicator (config.enabled, config.shape, (float)(live * knobModulationScale (knobIndex) / span));
    };

    for (int k = 0; k < (int)voiceKnobs.size(); ++k)
        showLfo (*voiceKnobs[(size_t)k], voiceKnobIndex (clampedSelectedVoice(), k));
    // OUTPUT (the last global knob) has no knob LFO.
    for (int i = 0; i < kNumGlobalMacroKnobs; ++i)
        showLfo (*globalKnobs[(size_t)i], kSignalKnobIndex + i);
}
} // namespace Tindrel
