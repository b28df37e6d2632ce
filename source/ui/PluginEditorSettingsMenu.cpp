#include "ui/PluginEditor.h"

// The gear key's menu: the instance's commands in one list, built anew on every
// click so its ticks and captions show the state of the moment it opens.
namespace Tindrel
{
namespace
{
    enum SettingsMenuItem
    {
        panicItem = 12,
        tempoLockItem = 20,
        userPresetsFolderItem = 22,
        resetSessionItem = 23,
        midiMapModeItem = 24,
        clearMidiMappingsItem = 25,
        unlockAllItem = 26,
        recordingsFolderItem = 27,
        saveItem = 28,
        saveAsItem = 29,
        helpPageItem = 31,
        clearKnobLfosItem = 32,
        undoItem = 18,
        redoItem = 19,
        autoCheckUpdatesItem = 52,
        firstExportBarsItem = 100 // + bars
    };

    juce::String helpItemCaption (const juce::String& helpPageUrl)
    {
        const auto host = juce::URL (helpPageUrl).getDomain();
        return host.isEmpty() ? juce::String ("Help & User Guide") : "Help & User Guide  (" + host + ")";
    }
} // namespace

juce::PopupMenu TindrelAudioProcessorEditor::buildSettingsMenu() const
{
    auto& p = processorRef;
    auto& updates = p.getUpdateManager();
    juce::PopupMenu menu;

    menu.addSectionHeader ("AUDIO & ENGINE");
    menu.addItem (panicItem, "Panic / Silence All Voices");

    menu.addSeparator();
    menu.addSectionHeader ("WORKFLOW & MIDI");
    menu.addItem (undoItem, "Undo Mutation  (Cmd+Z)", p.canUndo());
    menu.addItem (redoItem, "Redo Mutation  (Cmd+Shift+Z)", p.canRedo());
    menu.addItem (saveItem, p.isUserPresetActive() ? "Save Preset  (Cmd+S)" : "Save as User Preset  (Cmd+S)");
    menu.addItem (saveAsItem, "Save Preset As New...  (Cmd+Shift+S)");
    menu.addSeparator();
    menu.addItem (tempoLockItem, "Tempo Lock", true, p.getGlobalParams().bpmLocked);
    menu.addItem (midiMapModeItem, "MIDI Map Mode", true, p.getMidiMapper().mapMode.load());
    if (const int mapped = p.getMidiMapper().countActiveEntries(); mapped > 0)
        menu.addItem (clearMidiMappingsItem, "Clear All MIDI Mappings (" + juce::String (mapped) + ")");
    if (const int modulated = p.getActiveKnobLfoCount(); modulated > 0)
        menu.addItem (clearKnobLfosItem, "Clear All Knob LFOs (" + juce::String (modulated) + ")");
    menu.addItem (unlockAllItem, "Unlock All Parameters & Modules");

    juce::PopupMenu exportLength;
    for (const int bars : { 1, 2, 4, 8 })
        exportLength.addItem (firstExportBarsItem + bars, juce::String (bars) + (bars == 1 ? " Bar" : " Bars"), true,
                              p.getExportBars() == bars);
    menu.addSubMenu ("WAV / MIDI Export Length", exportLength);

    menu.addItem (recordingsFolderItem, "Open Recordings Folder");
    menu.addItem (userPresetsFolderItem, "Open User Presets Folder");
    menu.addItem (resetSessionItem, "Reset to Default Session");

    menu.addSeparator();
    menu.addSectionHeader ("UPDATES  -  TINDREL " + orvan::SoftwareUpdateManager::getInstalledVersionLabel());
    menu.addItem (autoCheckUpdatesItem, "Automatically Check for Updates", true, updates.autoCheckUpdates.load());

    menu.addSeparator();
    menu.addSectionHeader ("HELP");
    menu.addItem (helpPageItem, helpItemCaption (updates.getSettings().helpPageUrl));
    return menu;
}

void TindrelAudioProcessorEditor::openSettingsMenu()
{
    const auto options =
        juce::PopupMenu::Options().withTargetComponent (&settingsButton).withParentComponent (this).withMinimumWidth (242);
    buildSettingsMenu().showMenuAsync (options,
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
            auto globals = p.getGlobalParams();
            globals.bpmLocked = !globals.bpmLocked;
            p.setGlobalParams (globals);
            syncHeaderBar();
            return;
        }
        case midiMapModeItem:
            toggleMidiMapMode (!p.getMidiMapper().mapMode.load());
            return;
        case clearMidiMappingsItem:
            p.getMidiMapper().clearAll();
            return;
        case clearKnobLfosItem:
            p.clearAllKnobLfos();
            updateActiveKnobLfoVisuals();
            return;
        case unlockAllItem:
            p.clearAllLocks();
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
            selectedVoiceIndex = 0;
            syncAllFromProcessor();
            return;
        case autoCheckUpdatesItem:
            p.getUpdateManager().setAutoCheckUpdates (!p.getUpdateManager().autoCheckUpdates.load());
            return;
        case helpPageItem:
            p.getUpdateManager().openInBrowser (p.getUpdateManager().getSettings().helpPageUrl);
            return;
        default:
            // Any id 101..108 picks that many export bars; the processor guards the value.
            if (result > firstExportBarsItem && result <= firstExportBarsItem + 8)
                p.setExportBars (result - firstExportBarsItem);
            return;
    }
}
} // namespace Tindrel
