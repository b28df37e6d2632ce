/*
 * Turns clicks and keys in the plug-in window into calls on the audio processor and draws the
 * state that results. resized() stores the card and meter rectangles that paint() and the meter
 * repaints read, so a layout pass has to come before the first useful paint. The layout also asks
 * the processor whether it is recording, which makes resized() part of starting and stopping a
 * take. Member order matters too: panels and overlays are constructed from the processor reference
 * declared above them.
 */
#pragma once

#include "plugin/PluginProcessor.h"
#include "ui/header/BpmReadout.h"
#include "ui/header/PresetPillButton.h"
#include "ui/header/RecordButton.h"
#include "ui/overlays/AboutModalOverlay.h"
#include "ui/overlays/ExportPopoverOverlay.h"
#include "ui/overlays/KnobLfoPopoverOverlay.h"
#include "ui/overlays/MidiMapOverlay.h"
#include "ui/overlays/PresetBrowserOverlay.h"
#include "ui/overlays/UpdateOverlay.h"
#include "ui/panels/FxRackPanelComponent.h"
#include "ui/panels/SculptPanelComponent.h"
#include "ui/panels/SoundFieldComponent.h"
#include "ui/panels/StepMatrixComponent.h"
#include "ui/theme/CachedLayer.h"
#include "ui/theme/HardwareIconButton.h"
#include "ui/theme/OrvanKnob.h"
#include "ui/theme/PaintedInputs.h"
#include "ui/theme/TindrelLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

namespace Tindrel
{
// The plug-in window. It owns every on-screen control but no session data: each
// gesture reads a record from the processor, changes it and writes it back, and the
// sync functions copy processor state into the controls without notifications.
// Message thread only.
class TindrelAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    // A plain int enum, because the value is stored as an int, keys the cached background and is
    // one of the meters' repaint inputs. KitGroove paints four cards and an upright meter;
    // MasterFx paints only the header card and a level meter in the tab row.
    enum WorkspaceView : int
    {
        KitGroove = 0,
        MasterFx = 1
    };

    explicit TindrelAudioProcessorEditor (TindrelAudioProcessor&);
    ~TindrelAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    // True means the key was used. Space and the arrows act only without modifiers, while on a
    // voice key Shift plays at 1.0, Alt at 0.45 and neither at 0.88.
    bool keyPressed (const juce::KeyPress&) override;
    // keyPressed() hears only presses, so releases are found here by checking which held voice
    // keys are still down.
    bool keyStateChanged (bool isKeyDown) override;
    void resized() override;

    void setWorkspaceView (int view);
    int getWorkspaceView() const noexcept { return workspaceView; }
    int getSelectedVoiceIndex() const noexcept { return selectedVoiceIndex; }

    // Runs after an undo or redo only when the processor reports that the step succeeded.
    void syncAllFromProcessor();
    void syncHeaderBar();
    void syncVoiceInspector();
    void syncGlobalStrip();
    void syncUpdateStatusUi();
    void updateActiveKnobLfoVisuals();

    void openSettingsMenu();
    // The gear menu as it would open now, and what choosing item `result` does (0 does nothing).
    juce::PopupMenu buildSettingsMenu() const;
    void handleSettingsMenuResult (int result);
    void toggleMidiMapMode (bool on);
    void startDirectMidiLearn (const MidiTarget& target);
    // Every mappable control on screen now, in editor coordinates; the first one containing a click wins.
    std::vector<MidiMapOverlay::TargetItem> collectAllMidiTargets() const;
    void drainMidiUiActions();
    // The first call starts a take, the next one stops it and offers to save it if it is worth
    // saving. resized() has to follow the start or stop, since the header's layout depends on the
    // recording state at that moment.
    void toggleRecordWithSaveDialog();

private:
    void timerCallback() override;
    void paintBackground (juce::Graphics&);
    void paintStaticBackground (juce::Graphics&);
    void repaintMetersOnChange();
    juce::Rectangle<int> playingBankCaptionArea() const;

    void configureHeader();
    void configureVoiceInspector();
    void configureKnobs();
    void configureWorkspaceTabs();
    void configurePanels();
    void configureOverlays();
    void configureMidiMapOverlay();
    void showMidiMapOverlay();
    void repaintMidiMapOverlayOnChange();
    void configureAboutCard();
    void configureUpdateCard();
    void selectVoiceFromPanel (int voice);
    void showVoiceEditInPanels();
    // Up passes -1 and Down passes 1.
    void stepPreset (int delta);
    void openKnobLfoPopover (int knobIndex, const juce::String& title, Theme::OrvanKnob& knob);
    void toggleExportPopover();
    void addKeyboardlessChild (juce::Component& child, bool visible = true);

    // Callbacks of the header widgets.
    void setTempoFromEditor (float bpm);
    void showReadoutTempo (double bpm);
    // On a modified session this saves a snapshot and toggles nothing. Otherwise it flips the
    // favourite mark of the current preset, or does nothing when the preset has no favourite key.
    void handleHeartClicked();
    // Overwrites the active user preset, or asks for a name when none is active; the save shortcut
    // without Shift makes the same choice.
    void handleSaveClicked();
    // Saves under the name now displayed. If the processor reports failure, the header is neither
    // resynced nor flashed.
    void saveOverCurrentUserPreset();
    void openQuickSaveWithSuggestedName();
    void flashSavedAndResync();
    void offerToSaveRecordedTake (const juce::File& take);

    // Edits shared by the controls, the keys and the MIDI actions.
    void flipTransport();
    // True redoes, false undoes. A step that fails leaves the controls untouched.
    void applyUndoStep (bool redoStep);
    void applyMidiActionBits (std::uint64_t actions, bool& refresh);
    bool releaseStaleAuditionKeys(); // true when a held key was let go

    int clampedSelectedVoice() const;
    bool isRecording() const { return processorRef.isRecording(); }

    // Must stay above the panels and overlays: their initialisers use it, and members are
    // initialised in declaration order.
    TindrelAudioProcessor& processorRef;
    // Declared before the controls so that it is destroyed after them; a JUCE look-and-feel has to
    // outlive the components that use it.
    Theme::TindrelLookAndFeel lookAndFeel;
    int selectedVoiceIndex = 0;
    int workspaceView = KitGroove;
    int lastPlayingBank = 0;
    bool lastRecordingActive = false;
    bool lastSessionModified = false;
    std::uint32_t lastSessionReplacement = 0;
    int lastMappingRevision = 0;
    juce::int64 lastUpdateCounter = 0;
    // One flag per voice, set when its key first plays and cleared once the key is up. While it is
    // set, key repeats do not trigger the voice again.
    std::array<bool, kNumVoices> heldAuditionKeys{};
    ChamberVisualTelemetry telemetry;
    Theme::CachedLayer backgroundLayer{ true };
    // The view and both output peaks the meters last showed.
    Theme::PaintedInputs<std::array<int, 3>> meterInputs;

    juce::TextButton playButton;
    RecordButton recordButton;
    // Shows the same tempo as bpmReadout, so setTempoFromEditor() updates both. It rounds and
    // limits to 20..400 first: 123.6 becomes 124 and 500 becomes 400.
    juce::Slider tempoKnob;
    BpmReadout bpmReadout;
    Theme::HardwareIconButton bpmLockButton{ "BpmLock", Theme::HardwareIconButton::IconKind::Lock };
    juce::ComboBox speedBox, keyBox, scaleBox;
    juce::TextButton keyLockButton;
    juce::TextButton prevPresetButton;
    PresetPillButton presetPill;
    juce::TextButton nextPresetButton;
    juce::TextButton mutateButton, exportButton;
    Theme::HardwareIconButton settingsButton{ "Audio", Theme::HardwareIconButton::IconKind::Gear };
    juce::ComboBox roleBox, modelBox;
    Theme::HardwareIconButton voiceLockButton{ "VoiceLock", Theme::HardwareIconButton::IconKind::Lock };
    Theme::HardwareIconButton voiceDiceButton{ "VoiceDice", Theme::HardwareIconButton::IconKind::Dice };
    juce::TextButton hitButton;
    // resized() dereferences every pointer here and in globalKnobs without a null check, so both
    // arrays must be filled before the window gets its size.
    std::array<std::unique_ptr<Theme::OrvanKnob>, 8> voiceKnobs;
    std::array<std::unique_ptr<Theme::OrvanKnob>, 6> globalKnobs;
    juce::TextButton kitGrooveTab, masterFxTab;
    juce::TextButton midiMapButton;
    juce::TextButton statusBadgeButton;
    // A member because launchAsync() returns while the dialog is still open, and the chooser has
    // to live until it is answered.
    std::unique_ptr<juce::FileChooser> recordingChooser;

    ChamberFieldComponent soundField{ processorRef };
    StepMatrixComponent stepMatrix{ processorRef };
    SculptPanelComponent sculptPanel{ processorRef };
    FxRackPanelComponent fxRackPanel{ processorRef };
    PresetBrowserOverlay presetBrowser{ processorRef };
    MidiMapOverlay midiMapOverlay{ processorRef.getMidiMapper() };
    ExportPopoverOverlay exportPopover{ processorRef };
    KnobLfoPopoverOverlay knobLfoPopover{ processorRef };
    AboutModalOverlay aboutOverlay{ processorRef.getUpdateManager() };
    TindrelUpdateOverlay updateOverlay{ processorRef.getUpdateManager(),
                                        processorRef.wrapperType == juce::AudioProcessor::wrapperType_Standalone };
    // Shows the controls' tooltips, inside the plug-in window and above every overlay.
    juce::TooltipWindow tooltipWindow{ this };

public:
    // For tests and hosts: the hosted panels and overlays.
    ChamberFieldComponent& getSoundField() noexcept { return soundField; }
    StepMatrixComponent& getStepMatrix() noexcept { return stepMatrix; }
    SculptPanelComponent& getSculptPanel() noexcept { return sculptPanel; }
    FxRackPanelComponent& getFxRackPanel() noexcept { return fxRackPanel; }
    PresetBrowserOverlay& getPresetBrowser() noexcept { return presetBrowser; }
    ExportPopoverOverlay& getExportPopover() noexcept { return exportPopover; }
    KnobLfoPopoverOverlay& getKnobLfoPopover() noexcept { return knobLfoPopover; }
    MidiMapOverlay& getMidiMapOverlay() noexcept { return midiMapOverlay; }
    AboutModalOverlay& getAboutOverlay() noexcept { return aboutOverlay; }
    TindrelUpdateOverlay& getUpdateOverlay() noexcept { return updateOverlay; }
    juce::Button& getStatusBadgeButton() noexcept { return statusBadgeButton; }
    juce::Button& getPrevPresetButton() noexcept { return prevPresetButton; }
    juce::Button& getNextPresetButton() noexcept { return nextPresetButton; }

private:
    // Written only by resized() and read when painting. Rectangles for both views are computed on
    // every pass, so switching the view needs no new arithmetic.
    juce::Rectangle<int> fieldArea, voiceInspectorArea, globalStripArea, stepMatrixArea, outputMeterArea, tabRowArea,
        tabMeterArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TindrelAudioProcessorEditor)
};
} // namespace Tindrel
