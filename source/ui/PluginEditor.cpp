/*
 * Builds the plugin's editor window and keeps its controls in step with the processor, which holds
 * the session. Control callbacks take a copy of a parameter struct, change a field and hand the
 * struct back through a setter. The timer works the other way: it polls telemetry, counters and
 * flags and refreshes what differs from the last tick. The constructor configures the controls
 * before it picks a view, syncs their values and sizes the window. The selected voice index
 * decides which voice the inspector and the voice knobs edit.
 */
#include "PluginEditor.h"

#include "EditorKnobFields.h"
#include "QueuedWindowEvents.h"
#include "StandaloneAppHooks.h"
#include "ui/theme/EditorKnobTable.h"
#include "ui/theme/ThemePalette.h"

namespace Tindrel
{
namespace
{
    constexpr int kDefaultTempo = 118;

    // JUCE keeps id 0 for "nothing selected", so numbering starts at 1. The order of the captions
    // fixes the value each one stands for; inserting one in the middle would shift the meaning of
    // stored sessions.
    void addItems (juce::ComboBox& box, std::initializer_list<const char*> captions)
    {
        int id = 1;
        for (const auto* caption : captions)
            box.addItem (caption, id++);
    }

    std::unique_ptr<Theme::OrvanKnob> makeKnob (const Theme::KnobSpec& spec)
    {
        return std::make_unique<Theme::OrvanKnob> (spec.name, spec.minimum, spec.maximum, spec.defaultValue,
                                                   Theme::makeKnobFormatter (spec.format));
    }

    void configureIconKey (Theme::HardwareIconButton& key, const juce::String& tooltip, bool toggles)
    {
        key.setTooltip (tooltip);
        key.setClickingTogglesState (toggles);
        // The amber accent is set only on keys that latch, so momentary keys keep their default
        // one.
        if (toggles)
            key.accent = Theme::accentAmber;
    }
} // namespace

TindrelAudioProcessorEditor::TindrelAudioProcessorEditor (TindrelAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processorRef (p), recordButton (p)
{
    setLookAndFeel (&lookAndFeel);
    setWantsKeyboardFocus (true);
    // The background covers every pixel, so nothing behind the editor is ever painted.
    setOpaque (true);

    configureHeader();
    configureVoiceInspector();
    configureKnobs();
    configureWorkspaceTabs();
    configurePanels();
    configureOverlays();
    configureUpdateCard();
    installStandaloneAppHooks (processorRef);

    // The view decides which children are visible and syncs that view's panels; the full sync
    // after it covers the rest of the controls.
    setWorkspaceView (KitGroove);
    syncAllFromProcessor();
    syncUpdateStatusUi();

    setResizable (true, true);
    setResizeLimits (1160, 740, 1600, 1040);
    // Sizing triggers resized(), so it comes after the children have been configured.
    setSize (1240, 800);
    // Gives a tick about every 22 ms, which bounds how late the editor notices a change made
    // outside it.
    startTimerHz (45);
}

TindrelAudioProcessorEditor::~TindrelAudioProcessorEditor()
{
    // The tick reads the processor and touches many children, so it must end before any of them is
    // destroyed.
    stopTimer();
    // JUCE expects no component to be using a look-and-feel when that object is destroyed, so the
    // editor lets go of it first.
    setLookAndFeel (nullptr);
    // Released in the body, while the other members still exist, rather than at its turn in the
    // member destruction order.
    recordingChooser.reset();
}

void TindrelAudioProcessorEditor::addKeyboardlessChild (juce::Component& child, bool visible)
{
    // Controls never take the keyboard, so every key press reaches the editor.
    child.setWantsKeyboardFocus (false);
    if (visible)
        addAndMakeVisible (child);
    else
        addChildComponent (child);
}

void TindrelAudioProcessorEditor::configureHeader()
{
    playButton.setButtonText ("PLAY");
    // JUCE flips the toggle state before it calls onClick, so the callback reads the new state:
    // true means start playing and show STOP.
    playButton.setClickingTogglesState (true);
    playButton.setColour (juce::TextButton::buttonOnColourId, Theme::accentSapphire);
    playButton.onClick = [this]
    {
        processorRef.setPlaying (playButton.getToggleState());
        playButton.setButtonText (playButton.getToggleState() ? "STOP" : "PLAY");
    };
    addKeyboardlessChild (playButton);

    recordButton.onToggleRecording = [this] { toggleRecordWithSaveDialog(); };
    recordButton.onOpenRecordingsFolder = [] { TindrelAudioProcessor::getRecordingsDirectory().revealToUser(); };
    addKeyboardlessChild (recordButton);

    tempoKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    tempoKnob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    tempoKnob.setRange (20.0, 400.0, 1.0);
    // A double click, or a single click with Alt held, returns the tempo to 118.
    tempoKnob.setDoubleClickReturnValue (true, kDefaultTempo, juce::ModifierKeys::altModifier);
    tempoKnob.onValueChange = [this]
    {
        // The setter takes the whole struct, so it is read afresh on each change. A copy kept from
        // earlier would undo edits made since by other controls or by the host.
        auto globals = processorRef.getGlobalParams();
        globals.bpm = (float)tempoKnob.getValue();
        processorRef.setGlobalParams (globals);
        showReadoutTempo (globals.bpm);
    };
    addKeyboardlessChild (tempoKnob);

    bpmReadout.onBpmChanged = [this] (float bpm) { setTempoFromEditor (bpm); };
    // Typing a tempo takes the keyboard away from the editor; this takes it back so key presses
    // reach the editor again.
    bpmReadout.onEditFinished = [this] { grabKeyboardFocus(); };
    addKeyboardlessChild (bpmReadout);

    configureIconKey (bpmLockButton, "Lock Tempo BPM when switching presets or mutating", true);
    bpmLockButton.onClick = [this]
    {
        auto globals = processorRef.getGlobalParams();
        globals.bpmLocked = bpmLockButton.getToggleState();
        processorRef.setGlobalParams (globals);
    };
    addKeyboardlessChild (bpmLockButton);

    // Combo ids are the session value + 1; anything outside the range is limited.
    addItems (speedBox, { "1/2x", "1x", "3/2x", "2x" });
    speedBox.onChange = [this]
    {
        auto globals = processorRef.getGlobalParams();
        // Picking "3/2x" gives id 3 and stores 2. With nothing selected the id is 0, and the
        // resulting -1 is limited to 0.
        globals.speed = juce::jlimit (0, 3, speedBox.getSelectedId() - 1);
        processorRef.setGlobalParams (globals);
    };
    addKeyboardlessChild (speedBox);

    addItems (keyBox, { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" });
    keyBox.onChange = [this]
    {
        auto globals = processorRef.getGlobalParams();
        globals.keyRoot = juce::jlimit (0, 11, keyBox.getSelectedId() - 1);
        processorRef.setGlobalParams (globals);
    };
    addKeyboardlessChild (keyBox);

    addItems (scaleBox, { "Chromatic", "Minor", "Major", "Dorian", "Phrygian", "Lydian", "Pentatonic", "Harmonic Min" });
    scaleBox.onChange = [this]
    {
        auto globals = processorRef.getGlobalParams();
        globals.scale = juce::jlimit (0, 7, scaleBox.getSelectedId() - 1);
        processorRef.setGlobalParams (globals);
    };
    addKeyboardlessChild (scaleBox);

    keyLockButton.setButtonText ("KEY");
    keyLockButton.setClickingTogglesState (true);
    keyLockButton.onClick = [this]
    {
        auto globals = processorRef.getGlobalParams();
        globals.keyLock = keyLockButton.getToggleState();
        processorRef.setGlobalParams (globals);
    };
    addKeyboardlessChild (keyLockButton);

    prevPresetButton.setButtonText ("<");
    addKeyboardlessChild (prevPresetButton);

    presetPill.onHeartClicked = [this] { handleHeartClicked(); };
    presetPill.onSaveClicked = [this] { handleSaveClicked(); };
    presetPill.onQuickSave = [this] (const juce::String& name)
    {
        // A failed save returns before the flash, so the pill never announces a preset that was
        // not stored.
        if (!processorRef.saveCurrentAsUserPreset (name))
            return;
        flashSavedAndResync();
        grabKeyboardFocus();
    };
    addKeyboardlessChild (presetPill);

    nextPresetButton.setButtonText (">");
    addKeyboardlessChild (nextPresetButton);

    mutateButton.setButtonText ("MUTATE");
    mutateButton.setTooltip ("Mutate all unlocked voices, patterns, and FX");
    mutateButton.onClick = [this]
    {
        processorRef.mutateAll();
        // A mutation can touch voices, patterns and effects at once, so everything is read back
        // rather than single controls.
        syncAllFromProcessor();
    };
    addKeyboardlessChild (mutateButton);

    exportButton.setButtonText ("EXPORT");
    exportButton.setTooltip ("Export or Drag WAV Audio Loop & MIDI Groove Pattern to DAW");
    addKeyboardlessChild (exportButton);

    configureIconKey (settingsButton, "Settings, Audio, Help & Relaunch", false);
    settingsButton.onClick = [this] { openSettingsMenu(); };
    addKeyboardlessChild (settingsButton);
}

void TindrelAudioProcessorEditor::configureVoiceInspector()
{
    addItems (roleBox, { "MASS", "SNAP", "MICRO", "RESONATOR", "FRICTION", "ANOMALY" });
    roleBox.onChange = [this]
    {
        auto voice = processorRef.getVoiceParams (selectedVoiceIndex);
        const int role = juce::jlimit (0, kNumRoles - 1, roleBox.getSelectedId() - 1);
        // Choosing the current role again must change nothing: going on would reset the model to 0
        // and sound the voice.
        if (role == voice.role)
            return;
        voice.role = role;
        // Models are counted per role, so the old number may not exist under the new role. Index 0
        // restarts at the first one.
        voice.model = 0;
        processorRef.setVoiceParams (selectedVoiceIndex, voice);
        processorRef.triggerAudition (selectedVoiceIndex, 0.9f);
        syncVoiceInspector();
        showVoiceEditInPanels();
    };
    addKeyboardlessChild (roleBox);

    modelBox.onChange = [this]
    {
        auto voice = processorRef.getVoiceParams (selectedVoiceIndex);
        const int id = modelBox.getSelectedId();
        // Unlike the header boxes, an id that names no model is dropped, not limited. For a role
        // with three models, ids 1 to 3 store 0 to 2, while 0 (no selection) and 4 leave the voice
        // alone.
        if (id <= 0 || id > getModelCount (voice.role))
            return;
        voice.model = id - 1;
        processorRef.setVoiceParams (selectedVoiceIndex, voice);
        processorRef.triggerAudition (selectedVoiceIndex, 0.9f);
        showVoiceEditInPanels();
    };
    addKeyboardlessChild (modelBox);

    configureIconKey (voiceLockButton, "Lock this voice & lane from randomization and Mutate All", true);
    voiceLockButton.onClick = [this]
    {
        auto voice = processorRef.getVoiceParams (selectedVoiceIndex);
        // The lock of a whole voice is a field of the voice itself, while the locks of single
        // knobs live in the separate LockState.
        voice.locked = voiceLockButton.getToggleState();
        processorRef.setVoiceParams (selectedVoiceIndex, voice);
        syncVoiceInspector();
        stepMatrix.repaint();
        soundField.repaint();
    };
    addKeyboardlessChild (voiceLockButton);

    configureIconKey (voiceDiceButton, "Randomize this voice's sound & model", false);
    voiceDiceButton.onClick = [this]
    {
        processorRef.mutateSingleVoice (selectedVoiceIndex);
        syncVoiceInspector();
        showVoiceEditInPanels();
    };
    addKeyboardlessChild (voiceDiceButton);

    hitButton.setButtonText ("HIT");
    hitButton.onClick = [this] { processorRef.triggerAudition (selectedVoiceIndex, 0.95f); };
    addKeyboardlessChild (hitButton);
}

void TindrelAudioProcessorEditor::configureKnobs()
{
    // The callbacks capture the knob's index but look up the selected voice when they run, so one
    // set of knobs serves whichever voice is selected at that moment.
    for (int k = 0; k < (int)voiceKnobs.size(); ++k)
    {
        auto& knob = voiceKnobs[(size_t)k];
        knob = makeKnob (Theme::kVoiceKnobSpecs[(size_t)k]);
        knob->onValueChange = [this, k] (double value)
        {
            auto voice = processorRef.getVoiceParams (selectedVoiceIndex);
            // The index picks the field through a table of member pointers, so knob order and
            // table order must agree. A pitch of -2.5 is stored as -3; other knobs store their
            // value unrounded.
            voice.*kVoiceKnobFields[(size_t)k] = voiceKnobValueToField (k, value);
            processorRef.setVoiceParams (selectedVoiceIndex, voice);
            soundField.repaint();
        };
        knob->onLockToggled = [this, k] (bool locked)
        {
            auto locks = processorRef.getLockState();
            // The row indexes a plain array, hence the clamped selection.
            locks.vK[clampedSelectedVoice()][k] = locked;
            processorRef.setLockState (locks);
        };
        knob->onMidiLearnRequested = [this, k] { startDirectMidiLearn (makeMidiTarget (MidiTargetKind::VoiceKnob, k)); };
        addAndMakeVisible (*knob);
    }

    for (int i = 0; i < (int)globalKnobs.size(); ++i)
    {
        auto& knob = globalKnobs[(size_t)i];
        knob = makeKnob (Theme::kGlobalKnobSpecs[(size_t)i]);
        knob->onValueChange = [this, i] (double value)
        {
            // Indices 0 to 4 have an entry in the field table. The output knob, index 5, would
            // read past its end, so it must take the master gain path below, which lives in
            // another struct.
            if (i < kNumGlobalMacroKnobs)
            {
                auto globals = processorRef.getGlobalParams();
                globals.*kGlobalKnobFields[(size_t)i] = (float)value;
                processorRef.setGlobalParams (globals);
                soundField.repaint();
                return;
            }
            auto master = processorRef.getMasterFxParams();
            master.masterGain = (float)value;
            processorRef.setMasterFxParams (master);
        };
        knob->onLockToggled = [this, i] (bool locked)
        {
            auto locks = processorRef.getLockState();
            locks.gK[i] = locked;
            processorRef.setLockState (locks);
        };
        knob->onMidiLearnRequested = [this, i] { startDirectMidiLearn (makeMidiTarget (MidiTargetKind::GlobalKnob, i)); };
        addAndMakeVisible (*knob);
    }
}

void TindrelAudioProcessorEditor::configureWorkspaceTabs()
{
    kitGrooveTab.setButtonText ("KIT & GROOVE");
    kitGrooveTab.onClick = [this] { setWorkspaceView (KitGroove); };
    addKeyboardlessChild (kitGrooveTab);

    masterFxTab.setButtonText ("MASTER & FX");
    masterFxTab.onClick = [this] { setWorkspaceView (MasterFx); };
    addKeyboardlessChild (masterFxTab);

    midiMapButton.setButtonText ("MIDI MAP");
    midiMapButton.setClickingTogglesState (true);
    midiMapButton.setColour (juce::TextButton::buttonOnColourId, Theme::midiViolet);
    midiMapButton.setTooltip (juce::CharPointer_UTF8 ("Toggle Universal MIDI Learn mode \xe2\x80\x94 click any control "
                                                      "(including header) to map CC or Note"));
    midiMapButton.onClick = [this] { toggleMidiMapMode (midiMapButton.getToggleState()); };
    addKeyboardlessChild (midiMapButton);

    // Added hidden, so it takes part in the editor's child list without showing until something
    // makes it visible.
    addKeyboardlessChild (statusBadgeButton, false);
}

// Gives an index that is valid for arrays with one row per voice, whatever the selection holds: a
// negative one becomes 0 and one too high becomes the last voice.
int TindrelAudioProcessorEditor::clampedSelectedVoice() const
{
    return juce::jlimit (0, kNumVoices - 1, selectedVoiceIndex);
}

void TindrelAudioProcessorEditor::setWorkspaceView (int view)
{
    // Any value below MasterFx counts as the kit view, so the stored view is always one of the
    // two.
    const bool kit = view < MasterFx;
    // Closed first, since the knobs on the kit view may be about to disappear beneath it.
    if (knobLfoPopover.isVisible())
        knobLfoPopover.close();
    workspaceView = kit ? KitGroove : MasterFx;
    // Set silently: a notification would run the tab's onClick and re-enter this method.
    kitGrooveTab.setToggleState (kit, juce::dontSendNotification);
    masterFxTab.setToggleState (!kit, juce::dontSendNotification);

    for (auto* child :
         std::initializer_list<juce::Component*>{ &roleBox, &modelBox, &voiceLockButton, &voiceDiceButton, &hitButton })
        child->setVisible (kit);
    for (auto& knob : voiceKnobs)
        knob->setVisible (kit);
    for (auto& knob : globalKnobs)
        knob->setVisible (kit);
    soundField.setVisible (kit);
    stepMatrix.setVisible (kit);
    sculptPanel.setVisible (!kit);
    fxRackPanel.setVisible (!kit);
    // Panels have just been shown, so an open browser is raised above them; false leaves the
    // keyboard focus where it is.
    if (presetBrowser.isVisible())
        presetBrowser.toFront (false);
    // Map mode survives a view switch: its outlines follow the panels now shown.
    if (midiMapOverlay.isVisible())
        midiMapOverlay.repaint();

    // Only the view being shown is synced. The timer feeds telemetry to the visible view alone, so
    // a hidden one may be out of date and has to catch up here.
    if (kit)
    {
        stepMatrix.syncFromProcessor();
        syncVoiceInspector();
        syncGlobalStrip();
    }
    else
    {
        sculptPanel.syncFromProcessor();
        fxRackPanel.syncFromProcessor();
    }
    repaint();
}

void TindrelAudioProcessorEditor::timerCallback()
{
    // Queued window events and MIDI actions go first, so the comparisons further down already see
    // what they changed.
    deliverQueuedWindowEvents();
    drainMidiUiActions();

    // Comparing a counter catches a change even when several happen between two ticks; they then
    // cost a single refresh.
    if (processorRef.getUpdateManager().changeCounter.load() != lastUpdateCounter)
    {
        syncUpdateStatusUi();
        if (updateOverlay.isVisible())
            updateOverlay.repaint();
    }

    releaseStaleAuditionKeys();

    // Taken once per tick, so the panels and meters that draw from it agree on the same moment.
    telemetry = processorRef.getVisualTelemetry();
    // The old bank is kept because the next line overwrites it, while the caption's repaint at the
    // end of the tick still needs both values.
    const int previousPlayingBank = lastPlayingBank;
    lastPlayingBank = telemetry.playingBank;

    const bool recording = isRecording();
    if (recording != lastRecordingActive)
    {
        // Stored before the layout runs, so the change is handled once and not again on each
        // following tick.
        lastRecordingActive = recording;
        resized(); // the record key changes width
    }
    if (recording)
        recordButton.repaint();

    if (presetPill.savedFlashActive && juce::Time::getMillisecondCounter() >= presetPill.savedFlashUntil)
    {
        // Clearing the flag makes the expiry cost one repaint instead of one per tick.
        presetPill.savedFlashActive = false;
        presetPill.repaint();
    }

    // A host restore or program change replaces the session behind the editor's back.
    if (processorRef.getSessionReplacementCount() != lastSessionReplacement)
        syncAllFromProcessor();
    else if (processorRef.isSessionModified() != lastSessionModified)
        syncHeaderBar();

    // Each part repaints only when what it shows changed since the last tick.
    if (workspaceView == MasterFx)
    {
        sculptPanel.updateTelemetry (telemetry);
    }
    else
    {
        soundField.showTelemetry (telemetry);
        stepMatrix.updateTelemetry (telemetry);
    }
    repaintMetersOnChange();

    updateActiveKnobLfoVisuals();

    if (knobLfoPopover.isVisible())
        knobLfoPopover.repaint (knobLfoPopover.previewBounds.expanded (2));
    repaintMidiMapOverlayOnChange();

    // The bank caption is painted by the editor itself, so only its area is invalidated, and only
    // when the playing bank changes.
    if (lastPlayingBank != previousPlayingBank)
        repaint (playingBankCaptionArea());
}

// Defined beside the editor so that the processor never includes editor code.
juce::AudioProcessorEditor* TindrelAudioProcessor::createEditor()
{
    // JUCE takes ownership of the returned editor and deletes it when the window closes, so no
    // pointer is kept here. The processor outlives the editor, which holds a reference to it.
    return new TindrelAudioProcessorEditor (*this);
}

} // namespace Tindrel
