/*
 * Wires callbacks between the editor and its child components, so that a change made in one panel
 * reaches the others. A voice picked in the sound field or the step matrix goes through one
 * selection path that clamps it, stores it and passes it to both panels and the inspector. The
 * overlay setup dereferences the voice and macro knobs, so those must exist before it runs.
 */
#include "PluginEditor.h"

#include "EditorKnobFields.h"
#include "dsp/lfo/KnobIndex.h"

// The hosted panels (KIT & GROOVE and MASTER & FX) and the preset browser overlay:
// their callbacks into the editor and the preset stepping shared by the header
// arrows, the keys and the MIDI actions.
namespace Tindrel
{
void TindrelAudioProcessorEditor::selectVoiceFromPanel (int voice)
{
    // At least 1, so the upper limit below never drops under 0. With 4 active voices, a request
    // for voice 6 selects voice 3.
    const int count = juce::jmax (1, processorRef.getActiveVoiceCount());
    selectedVoiceIndex = juce::jlimit (0, count - 1, voice);
    // A second clamp, to the fixed kNumVoices, bounds the index given to the panels whatever the
    // active count is.
    const int slot = juce::jlimit (0, kNumVoices - 1, selectedVoiceIndex);
    stepMatrix.selectedLane = slot;
    soundField.selectedVoice = slot;
    stepMatrix.repaint();
    soundField.repaint();
    syncVoiceInspector();
}

// The step matrix lanes and the sound field nodes show each voice's role and model.
void TindrelAudioProcessorEditor::showVoiceEditInPanels()
{
    stepMatrix.syncFromProcessor();
    soundField.repaint();
}

void TindrelAudioProcessorEditor::configurePanels()
{
    soundField.onVoiceSelected = [this] (int voice) { selectVoiceFromPanel (voice); };
    soundField.onVoicesChanged = [this]
    {
        stepMatrix.syncFromProcessor();
        syncVoiceInspector();
    };
    // The field's card and grain never change, so the field keeps them with its own still picture.
    soundField.setBackdrop (
        [this] (juce::Graphics& g)
        {
            // A field at (20, 80) moves the origin to (-20, -80), so paintBackground draws in
            // editor coordinates and the part behind the field lands at the field's own top left.
            g.setOrigin (-soundField.getPosition());
            paintBackground (g);
        });
    addKeyboardlessChild (soundField);

    stepMatrix.onVoiceSelected = [this] (int voice) { selectVoiceFromPanel (voice); };
    stepMatrix.onVoicesChanged = [this]
    {
        // The voice count may have dropped: selection 5 with 3 voices left becomes 2 before the
        // inspector reads it.
        const int count = juce::jmax (1, processorRef.getActiveVoiceCount());
        selectedVoiceIndex = juce::jlimit (0, count - 1, selectedVoiceIndex);
        soundField.selectedVoice = juce::jlimit (0, kNumVoices - 1, selectedVoiceIndex);
        soundField.repaint();
        syncVoiceInspector();
        repaint();
    };
    stepMatrix.onFxSendChanged = [this] { syncVoiceInspector(); };
    addKeyboardlessChild (stepMatrix);

    sculptPanel.onMorphChanged = [this]
    {
        syncGlobalStrip();
        soundField.repaint();
    };
    sculptPanel.onChanged = [this] { repaint(); };
    sculptPanel.onMidiLearnTarget = [this] (const MidiTarget& target) { startDirectMidiLearn (target); };
    sculptPanel.onKnobLfoRequest = [this] (int index, const juce::String& title, Theme::OrvanKnob& knob)
    { openKnobLfoPopover (index, title, knob); };
    addKeyboardlessChild (sculptPanel, false);

    fxRackPanel.onChanged = [this] { repaint(); };
    fxRackPanel.onMidiLearnTarget = [this] (MidiTarget target) { startDirectMidiLearn (target); };
    fxRackPanel.onKnobLfoRequest = [this] (int index, const juce::String& title, Theme::OrvanKnob& knob)
    { openKnobLfoPopover (index, title, knob); };
    addKeyboardlessChild (fxRackPanel, false);
}

void TindrelAudioProcessorEditor::configureOverlays()
{
    // Added from the bottom up: map mode, the about card, the browser, the popovers.
    // Each comes to the front when it opens.
    configureMidiMapOverlay();
    configureAboutCard();
    presetBrowser.onPresetChanged = [this]
    {
        // Set before the sync, which fills the inspector and both panels from the selection.
        selectedVoiceIndex = 0;
        syncAllFromProcessor();
    };
    presetBrowser.onClose = [this] { grabKeyboardFocus(); };
    addChildComponent (presetBrowser);

    presetPill.onOpenBrowser = [this]
    {
        if (!presetBrowser.isVisible())
            presetBrowser.open();
        else
            presetBrowser.closeBrowser();
    };
    prevPresetButton.onClick = [this] { stepPreset (-1); };
    nextPresetButton.onClick = [this] { stepPreset (1); };

    exportPopover.onClose = [this] { grabKeyboardFocus(); };
    addChildComponent (exportPopover);
    exportButton.onClick = [this] { toggleExportPopover(); };

    knobLfoPopover.onConfigChanged = [this] { updateActiveKnobLfoVisuals(); };
    knobLfoPopover.onClose = [this] { grabKeyboardFocus(); };
    addChildComponent (knobLfoPopover);

    // k is captured by value, as the callback runs after the loop has ended. Voice and role are
    // looked up when it runs, so the same knob opens the LFO of whichever voice is selected then.
    for (int k = 0; k < (int)voiceKnobs.size(); ++k)
        voiceKnobs[(size_t)k]->onLfoRequested = [this, k] (Theme::OrvanKnob& knob)
        {
            const int voice = clampedSelectedVoice();
            // Clamped because the role indexes kRoleNames directly.
            const int role = juce::jlimit (0, kNumRoles - 1, processorRef.getVoiceParams (voice).role);
            openKnobLfoPopover (
                voiceKnobIndex (voice, k),
                juce::String (kRoleNames[role]) + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")) + knob.name, knob);
        };
    // Macro knob i maps to kSignalKnobIndex + i, so these knob indexes must stay consecutive and
    // in strip order.
    for (int i = 0; i < kNumGlobalMacroKnobs; ++i)
        globalKnobs[(size_t)i]->onLfoRequested = [this, i] (Theme::OrvanKnob& knob) {
            openKnobLfoPopover (kSignalKnobIndex + i, juce::String (juce::CharPointer_UTF8 ("Global \xc2\xb7 ")) + knob.name,
                                knob);
        };
}

void TindrelAudioProcessorEditor::openKnobLfoPopover (int knobIndex, const juce::String& title, Theme::OrvanKnob& knob)
{
    // The knob may sit inside a panel, so its bounds are converted from its parent's space to the
    // editor's before they anchor the popover.
    knobLfoPopover.openForKnob (knobIndex, title, getLocalArea (knob.getParentComponent(), knob.getBounds()));
    knobLfoPopover.toFront (true);
}

void TindrelAudioProcessorEditor::toggleExportPopover()
{
    if (!exportPopover.isVisible())
    {
        exportPopover.openAnchoredTo (exportButton.getBounds());
        exportPopover.toFront (true);
        return;
    }
    exportPopover.close();
}

void TindrelAudioProcessorEditor::stepPreset (int delta)
{
    presetBrowser.stepRelative (delta, true);
}
} // namespace Tindrel
