// Factory presets as host programs, user presets on disk and the current preset's name.

#include "PluginProcessor.h"

namespace Tindrel
{

// Presents the factory presets as host programs and loads, saves, names and deletes user presets.
// presetIdx remembers the last factory preset, and userPresetActive decides whether the current
// name comes from currentUserPresetName, guarded by stateLock, or from the factory list. Loading
// either kind replaces the session, empties both undo stacks, clears sessionModified and then
// syncs the automatable parameters. Hosts are told of at least one program even when the factory
// list is empty.
int TindrelAudioProcessor::getNumPrograms()
{
    return juce::jmax (1, (int)factoryPresets.size());
}

int TindrelAudioProcessor::getCurrentProgram()
{
    return presetIdx.load();
}

// Hosts may change programs from any thread: loadPreset only touches the
// session under stateLock, atomics and the audio engines' request flags.
void TindrelAudioProcessor::setCurrentProgram (int index)
{
    loadPreset (index);
}

const juce::String TindrelAudioProcessor::getProgramName (int index)
{
    return juce::isPositiveAndBelow (index, (int)factoryPresets.size()) ? factoryPresets[(size_t)index].name : juce::String();
}

void TindrelAudioProcessor::changeProgramName (int, const juce::String&) {}

void TindrelAudioProcessor::loadPreset (int index)
{
    if (factoryPresets.empty())
        return;
    // An index beyond either end loads the nearest preset: with 20 presets, 25 loads the one at
    // 19.
    index = juce::jlimit (0, (int)factoryPresets.size() - 1, index);
    presetIdx = index;
    userPresetActive = false;

    const auto& preset = factoryPresets[(size_t)index];
    int bank = 0;
    {
        const juce::SpinLock::ScopedLockType lock (stateLock);
        restoreSessionLocked (
            { preset.globalParams, preset.voiceParams, preset.patternBanks, preset.masterFxParams, preset.knobLfoState });
        // Emptied in the same locked section as the restore, so there is no moment at which an
        // undo could bring the previous session back over the new preset.
        undoStack.clear();
        redoStack.clear();
        // Read from the restored session while the lock is still held, because the request for the
        // playing bank is made after it is released.
        bank = juce::jlimit (0, kNumBanks - 1, globalParams.editPattern);
    }
    requestKnobLfoReset();
    sessionModified = false;
    requestedPlayingBank = bank;
    syncStateToAutomatableParams();
    ++sessionReplacements;
    reportProgramChange();
}

void TindrelAudioProcessor::reportProgramChange()
{
    // Hosts are told on the message thread; a host thread's program change waits for the timer.
    if (juce::MessageManager::existsAndIsCurrentThread())
        updateHostDisplay (ChangeDetails().withProgramChanged (true));
    else
        programChangeToReport = true;
}

juce::String TindrelAudioProcessor::getCurrentPresetDisplayName() const
{
    if (userPresetActive)
    {
        const juce::SpinLock::ScopedLockType lock (stateLock);
        // An empty user name falls through to the factory preset at presetIdx, and an index
        // outside that list gives Init.
        if (currentUserPresetName.isNotEmpty())
            return currentUserPresetName;
    }
    const int index = presetIdx.load();
    return juce::isPositiveAndBelow (index, (int)factoryPresets.size()) ? factoryPresets[(size_t)index].name
                                                                        : juce::String ("Init");
}

juce::String TindrelAudioProcessor::getCurrentPresetFavoriteKey() const
{
    if (userPresetActive)
    {
        const juce::SpinLock::ScopedLockType lock (stateLock);
        // The prefix keeps a user preset and a factory preset of the same name apart, and matches
        // the key that saveMutatedSnapshot adds to the favourites.
        return "user:" + currentUserPresetName;
    }
    const int index = presetIdx.load();
    return juce::isPositiveAndBelow (index, (int)factoryPresets.size()) ? "factory:" + factoryPresets[(size_t)index].name
                                                                        : juce::String();
}

bool TindrelAudioProcessor::saveCurrentAsUserPreset (const juce::String& name)
{
    const auto legal = PresetLibrary::toLegalPresetName (name);
    if (legal.isEmpty())
        return false;
    const auto xml = createStateTree().createXml();
    // The current name and flags below change only after the save has succeeded, so a failure
    // leaves the previous preset current and the session still marked as it was.
    if (xml == nullptr || !presetLibrary.saveUserPreset (legal, xml->toString()))
        return false;
    {
        const juce::SpinLock::ScopedLockType lock (stateLock);
        currentUserPresetName = legal;
    }
    userPresetActive = true;
    sessionModified = false;
    return true;
}

juce::String TindrelAudioProcessor::suggestNextMutationName() const
{
    auto base = getCurrentPresetDisplayName().trim();
    if (base.isEmpty())
        base = "Tindrel";
    // Drops an earlier suffix so that suffixes do not pile up: "Pad (Mut 3)" goes back to "Pad"
    // before a new number is sought.
    const int suffix = base.lastIndexOf (" (Mut ");
    if (suffix > 0 && base.endsWithChar (')'))
        base = base.substring (0, suffix).trim();

    const auto existing = presetLibrary.listUserPresets();
    // Takes the lowest free number, so with 1 and 3 in use the next name gets 2.
    for (int n = 1; n <= 999; ++n)
    {
        const auto candidate = PresetLibrary::toLegalPresetName (base + " (Mut " + juce::String (n) + ")");
        // Any file already there is taken, readable or not.
        const bool taken = PresetLibrary::findUserPresetFile (candidate).exists() ||
                           std::any_of (existing.begin(), existing.end(),
                                        [&] (const UserPresetEntry& e) { return e.name.equalsIgnoreCase (candidate); });
        if (!taken)
            return candidate;
    }
    // Reached when all 999 numbers are taken; the time of day then serves as the suffix, so
    // 14:05:09 gives 140509.
    return PresetLibrary::toLegalPresetName (base + " " + juce::Time::getCurrentTime().formatted ("%H%M%S"));
}

juce::String TindrelAudioProcessor::saveMutatedSnapshot (bool addToFavourites)
{
    // With a user preset active, the snapshot is saved under that preset's own name; only a
    // factory starting point gets a new numbered one.
    const auto name = userPresetActive ? getCurrentPresetDisplayName() : suggestNextMutationName();
    if (!saveCurrentAsUserPreset (name))
        return {};
    // Repeats the conversion made while saving, so that the favourite key carries the name the
    // preset was stored under.
    const auto legal = PresetLibrary::toLegalPresetName (name);
    if (addToFavourites)
        presetLibrary.addFavorite ("user:" + legal);
    return legal;
}

bool TindrelAudioProcessor::loadUserPreset (const juce::String& name)
{
    const auto presetName = PresetLibrary::findUserPresetFile (name).getFileNameWithoutExtension();
    const auto text = presetLibrary.loadUserPresetXml (name);
    if (text.isEmpty())
        return false;
    const auto xml = PresetLibrary::parseSessionDocument (text);
    if (xml == nullptr)
        return false;

    bool tempoLocked = false;
    float tempo = 0.0f;
    {
        const juce::SpinLock::ScopedLockType lock (stateLock);
        // Read before applyStateTree replaces the globals. With the tempo locked at 128, a preset
        // holding 140 is loaded but 128 and the lock are put back afterwards. applyStateTree
        // itself is called between the two locked sections, without stateLock held.
        tempoLocked = globalParams.bpmLocked;
        tempo = globalParams.bpm;
    }
    // A file that is not a session changes nothing and does not become current.
    if (!applyStateTree (juce::ValueTree::fromXml (*xml)))
        return false;

    {
        const juce::SpinLock::ScopedLockType lock (stateLock);
        if (tempoLocked)
        {
            globalParams.bpm = tempo;
            globalParams.bpmLocked = true;
        }
        currentUserPresetName = presetName;
        undoStack.clear();
        redoStack.clear();
    }
    userPresetActive = true;
    sessionModified = false;
    // Comes after the locked tempo is put back, so the sync works from the final session and not
    // from the file's tempo.
    syncStateToAutomatableParams();
    return true;
}

bool TindrelAudioProcessor::deleteUserPreset (const juce::String& name)
{
    const auto presetName = PresetLibrary::findUserPresetFile (name).getFileNameWithoutExtension();
    const bool deleted = presetLibrary.deleteUserPreset (name);
    if (deleted && userPresetActive)
    {
        const juce::SpinLock::ScopedLockType lock (stateLock);
        // Deleting the current preset only makes the name fall back to the factory entry; the
        // session being played is left alone.
        if (currentUserPresetName == presetName)
            userPresetActive = false;
    }
    return deleted;
}

} // namespace Tindrel
