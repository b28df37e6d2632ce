/*
 * Builds the settings popup, shows it inside the editor and carries out the chosen command. The
 * item ids link the two halves: the builder attaches an id to each entry and the handler switches
 * on the id the menu returns. The handler reads the processor afresh instead of relying on what
 * the menu showed, since state can change while it is open. Commands such as the tempo lock and
 * the session reset end in a sync, which brings the controls back in step with the processor.
 */
#include "PluginEditor.h"

#include "StandaloneAppHooks.h"
#include "ui/theme/EditorMenus.h"
#include "ui/theme/PlatformKeyNames.h"

// The gear key's menu: the instance's commands in one list, built anew on every
// click so its ticks and captions show the state of the moment it opens.
namespace Tindrel
{
namespace
{
    // Ids must be unique and above 0, because JUCE returns 0 when a menu is dismissed without a
    // choice.
    enum SettingsMenuItem
    {
        audioSettingsItem = 10,
        resetAudioEngineItem = 11,
        panicItem = 12,
        undoItem = 18,
        redoItem = 19,
        tempoLockItem = 20,
        followBanksItem = 21,
        userPresetsFolderItem = 22,
        resetSessionItem = 23,
        midiMapModeItem = 24,
        clearMidiMappingsItem = 25,
        unlockAllItem = 26,
        recordingsFolderItem = 27,
        saveItem = 28,
        saveAsItem = 29,
        shortcutsItem = 30,
        helpPageItem = 31,
        clearKnobLfosItem = 32,
        relaunchItem = 40,
        aboutItem = 41,
        installUpdateItem = 50,
        checkForUpdatesItem = 51,
        autoCheckUpdatesItem = 52,
        // The bar count is added to this base, so 4 bars has id 104; 101 to 108 must stay free of
        // other commands.
        firstExportBarsItem = 100 // + bars
    };

    juce::String helpItemCaption (const juce::String& helpPageUrl)
    {
        // A page address with no host part leaves the plain caption, without empty brackets.
        const auto host = juce::URL (helpPageUrl).getDomain();
        return host.isEmpty() ? juce::String ("Help & User Guide") : "Help & User Guide  (" + host + ")";
    }
} // namespace

juce::PopupMenu TindrelAudioProcessorEditor::buildSettingsMenu() const
{
    auto& p = processorRef;
    auto& updates = p.getUpdateManager();
    juce::PopupMenu menu;

    const auto latest = updates.getLatestVersionDisplayLabel();
    // A running download takes precedence over a known update, so at most one banner heads the
    // menu. Both banners use the id that opens the install prompt.
    if (updates.downloadInProgress.load())
    {
        // The progress line without byte counts is the bare rounded percentage.
        const auto percent = TindrelUpdateOverlay::formatProgressLine (updates.downloadProgress.load(), 0, 0);
        menu.addItem (installUpdateItem, "Downloading Update (" + percent + ") - Show Progress...");
        menu.addSeparator();
    }
    else if (updates.updateAvailable.load())
    {
        menu.addItem (installUpdateItem, "Update Available: Tindrel " + latest + " - Install...");
        menu.addSeparator();
    }

    menu.addSectionHeader ("AUDIO & ENGINE");
    // The entry is present only when the hook is set; the handler tests the hook again before
    // calling it.
    if (gOpenStandaloneAudioSettings)
        menu.addItem (audioSettingsItem, "Audio & MIDI Settings...");
    if (gResetStandaloneAudioDevice)
        menu.addItem (resetAudioEngineItem, "Reset Audio Engine");
    menu.addItem (panicItem, "Panic / Silence All Voices");

    menu.addSeparator();
    menu.addSectionHeader ("WORKFLOW & MIDI");
    using Theme::withPlatformKeyNames;
    // The last argument enables the entry: with nothing to undo it stays in the list, greyed out.
    menu.addItem (undoItem, withPlatformKeyNames ("Undo Mutation  (Cmd+Z)"), p.canUndo());
    menu.addItem (redoItem, withPlatformKeyNames ("Redo Mutation  (Cmd+Shift+Z)"), p.canRedo());
    menu.addItem (saveItem,
                  withPlatformKeyNames (p.isUserPresetActive() ? "Save Preset  (Cmd+S)" : "Save as User Preset  (Cmd+S)"));
    menu.addItem (saveAsItem, withPlatformKeyNames ("Save Preset As New...  (Cmd+Shift+S)"));
    menu.addSeparator();
    // The third argument enables the entry and the fourth ticks it.
    menu.addItem (tempoLockItem, "Tempo Lock", true, p.getGlobalParams().bpmLocked);
    menu.addItem (followBanksItem, "Auto-Follow A/B/C/D Banks", true, stepMatrix.followPlayingBank);
    menu.addItem (midiMapModeItem, "MIDI Map Mode", true, p.getMidiMapper().mapMode.load());
    // With no mappings the entry is left out rather than greyed.
    if (const int mapped = p.getMidiMapper().countActiveEntries(); mapped > 0)
        menu.addItem (clearMidiMappingsItem, "Clear All MIDI Mappings (" + juce::String (mapped) + ")");
    if (const int modulated = p.getActiveKnobLfoCount(); modulated > 0)
        menu.addItem (clearKnobLfosItem, "Clear All Knob LFOs (" + juce::String (modulated) + ")");
    menu.addItem (unlockAllItem, "Unlock All Parameters & Modules");

    juce::PopupMenu exportLength;
    // Gives ids 101, 102, 104 and 108. A stored length outside these four, such as 3, leaves all
    // of them unticked.
    for (const int bars : { 1, 2, 4, 8 })
        exportLength.addItem (firstExportBarsItem + bars, juce::String (bars) + (bars == 1 ? " Bar" : " Bars"), true,
                              p.getExportBars() == bars);
    menu.addSubMenu ("WAV / MIDI Export Length", exportLength);

    menu.addItem (recordingsFolderItem, "Open Recordings Folder");
    menu.addItem (userPresetsFolderItem, "Open User Presets Folder");
    menu.addItem (resetSessionItem, "Reset to Default Session");

    menu.addSeparator();
    menu.addSectionHeader ("UPDATES  -  TINDREL " + orvan::SoftwareUpdateManager::getInstalledVersionLabel());
    // With an update known, this entry repeats the id of the banner at the top, so both lead to
    // the same prompt.
    if (updates.updateAvailable.load())
        menu.addItem (installUpdateItem, "Install Update (" + latest + ")...");
    else
        menu.addItem (checkForUpdatesItem, "Check for Updates...");
    menu.addItem (autoCheckUpdatesItem, "Automatically Check for Updates", true, updates.autoCheckUpdates.load());

    menu.addSeparator();
    menu.addSectionHeader ("HELP");
    menu.addItem (shortcutsItem, "Keyboard Shortcuts");
    menu.addItem (helpPageItem, helpItemCaption (updates.getSettings().helpPageUrl));

    menu.addSeparator();
    if (gRelaunchStandaloneApp)
        menu.addItem (relaunchItem, "Relaunch Tindrel");
    menu.addItem (aboutItem, "About Tindrel");
    return menu;
}

void TindrelAudioProcessorEditor::openSettingsMenu()
{
    // The parent component makes the menu a child of the editor rather than a desktop window of
    // its own, placed by the settings button.
    const auto options =
        juce::PopupMenu::Options().withTargetComponent (&settingsButton).withParentComponent (this).withMinimumWidth (242);
    // The choice comes back through a callback, and the editor may have been deleted by then; the
    // SafePointer turns null in that case and the result is dropped.
    Theme::showMenuInParent (buildSettingsMenu(), options,
                             [safeThis = juce::Component::SafePointer (this)] (int result)
                             {
                                 if (safeThis != nullptr)
                                     safeThis->handleSettingsMenuResult (result);
                             });
}

void TindrelAudioProcessorEditor::handleSettingsMenuResult (int result)
{
    auto& p = processorRef;
    switch (result)
    {
        case audioSettingsItem:
            if (gOpenStandaloneAudioSettings)
                gOpenStandaloneAudioSettings();
            return;
        case resetAudioEngineItem:
            // The processor's reset runs first, then the device hook if there is one. Without the
            // hook this does the same as the panic command.
            p.panicResetAudio();
            if (gResetStandaloneAudioDevice)
                gResetStandaloneAudioDevice();
            return;
        case panicItem:
            p.panicResetAudio();
            return;
        case undoItem:
            applyUndoStep (false);
            return;
        case redoItem:
            applyUndoStep (true);
            return;
        case saveItem:
            handleSaveClicked();
            return;
        case saveAsItem:
            openQuickSaveWithSuggestedName();
            return;
        case tempoLockItem:
        {
            // Works on a copy: one field is flipped and the whole set written back, then the
            // header is synced so the lock button shows the new state.
            auto globals = p.getGlobalParams();
            globals.bpmLocked = !globals.bpmLocked;
            p.setGlobalParams (globals);
            syncHeaderBar();
            return;
        }
        case followBanksItem:
            stepMatrix.flipFollowPlayingBank();
            return;
        case midiMapModeItem:
            toggleMidiMapMode (!p.getMidiMapper().mapMode.load());
            return;
        case clearMidiMappingsItem:
            p.getMidiMapper().clearAll();
            // The overlay draws the mapping badges, so it has to be redrawn once the mappings are
            // gone.
            midiMapOverlay.repaint();
            return;
        case clearKnobLfosItem:
            p.clearAllKnobLfos();
            updateActiveKnobLfoVisuals();
            return;
        case unlockAllItem:
            p.clearAllLocks();
            // Locks show on the knobs, the voice lock button and the dice button, so a full sync
            // is needed rather than one part.
            syncAllFromProcessor();
            return;
        case recordingsFolderItem:
            TindrelAudioProcessor::getRecordingsDirectory().revealToUser();
            return;
        case userPresetsFolderItem:
            PresetLibrary::getUserPresetsDir().revealToUser();
            return;
        case resetSessionItem:
            p.loadPreset (0);
            // The selection moves before the sync, which fills the inspector from it.
            selectedVoiceIndex = 0;
            syncAllFromProcessor();
            return;
        case autoCheckUpdatesItem:
            p.getUpdateManager().setAutoCheckUpdates (!p.getUpdateManager().autoCheckUpdates.load());
            return;
        case installUpdateItem:
            updateOverlay.openInstallPrompt();
            return;
        case checkForUpdatesItem:
            updateOverlay.openAndCheck();
            return;
        case shortcutsItem:
            aboutOverlay.openShortcuts();
            return;
        case helpPageItem:
            p.getUpdateManager().openInBrowser (p.getUpdateManager().getSettings().helpPageUrl);
            return;
        case relaunchItem:
            if (gRelaunchStandaloneApp)
                gRelaunchStandaloneApp();
            return;
        case aboutItem:
            aboutOverlay.openAbout();
            return;
        // A dismissed menu returns 0, which fails the range test and changes nothing, as does 109;
        // 104 sets 4 bars.
        default:
            // Any id 101..108 picks that many export bars; the processor guards the value.
            if (result > firstExportBarsItem && result <= firstExportBarsItem + 8)
                p.setExportBars (result - firstExportBarsItem);
            return;
    }
}
} // namespace Tindrel
