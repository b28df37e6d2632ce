#include "PluginEditor.h"

#include "ui/header/RecordedTake.h"

#include <cmath>
#include <memory>

// What the header's tempo readout, preset pill and record key do in the session.
namespace Tindrel
{
void TindrelAudioProcessorEditor::setTempoFromEditor (float bpm)
{
    const int tempo = juce::jlimit (20, 400, (int)std::round (bpm));
    auto globals = processorRef.getGlobalParams();
    globals.bpm = (float)tempo;
    processorRef.setGlobalParams (globals);
    tempoKnob.setValue (tempo, juce::dontSendNotification);
    bpmReadout.showBpm (tempo);
}

void TindrelAudioProcessorEditor::flashSavedAndResync()
{
    syncHeaderBar();
    presetPill.triggerSavedFlash();
}

void TindrelAudioProcessorEditor::saveOverCurrentUserPreset()
{
    if (processorRef.saveCurrentAsUserPreset (processorRef.getCurrentPresetDisplayName()))
        flashSavedAndResync();
}

void TindrelAudioProcessorEditor::openQuickSaveWithSuggestedName()
{
    presetPill.openQuickSave (processorRef.suggestNextMutationName());
}

void TindrelAudioProcessorEditor::handleHeartClicked()
{
    if (processorRef.isSessionModified())
    {
        // A mutated session is first kept as a favourite user preset.
        if (processorRef.saveMutatedSnapshot (true).isNotEmpty())
            flashSavedAndResync();
        return;
    }
    const auto key = processorRef.getCurrentPresetFavoriteKey();
    if (key.isEmpty())
        return;
    processorRef.getPresetLibrary().toggleFavorite (key);
    syncHeaderBar();
}

void TindrelAudioProcessorEditor::handleSaveClicked()
{
    if (processorRef.isUserPresetActive())
        saveOverCurrentUserPreset();
    else
        openQuickSaveWithSuggestedName();
}

void TindrelAudioProcessorEditor::toggleRecordWithSaveDialog()
{
    if (!isRecording())
    {
        processorRef.startWavRecording();
        resized();
        recordButton.repaint();
        return;
    }

    const auto take = processorRef.stopWavRecording();
    resized();
    recordButton.repaint();
    if (isRecordedTakeWorthSaving (take))
        offerToSaveRecordedTake (take);
}

void TindrelAudioProcessorEditor::offerToSaveRecordedTake (const juce::File& take)
{
    const auto suggested =
        TindrelAudioProcessor::getRecordingsDirectory().getChildFile (processorRef.getSuggestedExportStemName() + "_Live.wav");
    // Replacing the chooser, or closing the editor, drops the open dialog's handler
    // and so keeps its take in the recordings folder.
    auto pending = std::make_shared<PendingRecordedTake> (take, TindrelAudioProcessor::getRecordingsDirectory());
    recordingChooser = std::make_unique<juce::FileChooser> ("Save Recorded Audio (24-bit WAV)", suggested, "*.wav");
    // The handler holds the take and a weak editor, so it is safe after the editor is gone.
    recordingChooser->launchAsync (
        juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
            juce::FileBrowserComponent::warnAboutOverwriting,
        [pending, editor = juce::Component::SafePointer<juce::Component> (this)] (const juce::FileChooser& chooser)
        {
            // The dialog's window took the keyboard; the editor takes it back for its shortcuts.
            if (editor != nullptr && editor->isShowing())
                editor->grabKeyboardFocus();
            pending->answer (chooser.getResult());
        });
}
} // namespace Tindrel
