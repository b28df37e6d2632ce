// Whole-record getters and setters used by the editor and the MIDI action handler.
// Each runs on the message thread and holds stateLock only for its copy.

#include "PluginProcessor.h"

#include "dsp/lfo/KnobIndex.h"

#include <cmath>

namespace Tindrel
{

namespace
{
    // Reads and replaces session records by value. The indexed getters clamp a bad index, whereas
    // the indexed setters ignore the call, and sessionModified is set once stateLock is released.
    // For the globals, countsAsChange decides whether a new record is an edit, with a small
    // tolerance on the float fields. Adding and removing voices keeps those in use packed from
    // slot 0 up to activeVoiceCount - 1, with their lanes and knob LFOs at matching positions.
    bool countsAsChange (const GlobalParams& live, const GlobalParams& next) noexcept
    {
        // The difference must exceed the threshold: a tempo going from 120 to 120.005 is no
        // change, one going to 120.02 is.
        const auto differs = [] (float a, float b, float threshold) { return std::abs (a - b) > threshold; };
        return differs (live.bpm, next.bpm, 0.01f) || differs (live.globalSignal, next.globalSignal, 0.001f) ||
               differs (live.globalAlien, next.globalAlien, 0.001f) || differs (live.tightness, next.tightness, 0.001f) ||
               differs (live.density, next.density, 0.001f) || differs (live.gravity, next.gravity, 0.001f) ||
               live.speed != next.speed || live.keyRoot != next.keyRoot || live.scale != next.scale ||
               live.keyLock != next.keyLock || live.chainMode != next.chainMode || live.activeVoiceCount != next.activeVoiceCount;
    }
} // namespace

GlobalParams TindrelAudioProcessor::getGlobalParams() const
{
    const juce::SpinLock::ScopedLockType lock (stateLock);
    return globalParams;
}

void TindrelAudioProcessor::setGlobalParams (const GlobalParams& newParams)
{
    bool changed = false;
    {
        const juce::SpinLock::ScopedLockType lock (stateLock);
        // Must be worked out before the store below overwrites the live record. editPattern is not
        // compared, so choosing another bank to edit does not mark the session as modified.
        changed = countsAsChange (globalParams, newParams);
        globalParams = newParams;
        // Other methods use the stored count and bank as array positions, so both are brought into
        // range here; a count of 0 becomes 1.
        globalParams.activeVoiceCount = juce::jlimit (1, kNumVoices, globalParams.activeVoiceCount);
        globalParams.editPattern = juce::jlimit (0, kNumBanks - 1, globalParams.editPattern);
    }
    if (changed)
        sessionModified = true;

    // In Lock mode the playing bank follows the edited one at once, also mid-bar
    // and while stopped; the groove engine takes it at the next block start.
    if (newParams.chainMode == static_cast<int> (PatternChainMode::Lock))
        requestedPlayingBank = juce::jlimit (0, kNumBanks - 1, newParams.editPattern);

    syncStateToAutomatableParams();
}

VoiceParams TindrelAudioProcessor::getVoiceParams (int voice) const
{
    const juce::SpinLock::ScopedLockType lock (stateLock);
    return voiceParams[(size_t)juce::jlimit (0, kNumVoices - 1, voice)];
}

void TindrelAudioProcessor::setVoiceParams (int voice, const VoiceParams& newParams)
{
    if (voice < 0 || voice >= kNumVoices)
        return;
    {
        const juce::SpinLock::ScopedLockType lock (stateLock);
        voiceParams[(size_t)voice] = newParams;
    }
    sessionModified = true;
}

int TindrelAudioProcessor::getActiveVoiceCount() const
{
    const juce::SpinLock::ScopedLockType lock (stateLock);
    return juce::jlimit (1, kNumVoices, globalParams.activeVoiceCount);
}

int TindrelAudioProcessor::addVoice (VoiceRole role, int model)
{
    const juce::SpinLock::ScopedLockType lock (stateLock);
    // The count is also the index of the first free slot: with 3 voices in use, the new one goes
    // to slot 3. When all slots are used, -1 is returned before anything has changed.
    const int slot = globalParams.activeVoiceCount;
    if (slot > kNumVoices - 1)
        return -1;
    globalParams.activeVoiceCount = slot + 1;

    const int roleIndex = static_cast<int> (role);
    // A resonator takes models 0 to 7 and the other roles 0 to 5, so model 9 becomes 7 or 5.
    const int clampedModel = juce::jlimit (0, role == VoiceRole::Resonator ? 7 : 5, model);
    auto& voice = voiceParams[(size_t)slot];
    // The slot may still hold the record of an earlier voice, since removeVoice lowers the count
    // without clearing it.
    voice = VoiceParams{};
    voice.role = roleIndex;
    voice.model = clampedModel;
    voice.fxSend = role == VoiceRole::Mass ? 0.15f : 0.9f;

    mutationSeed = nextRandomState (mutationSeed);
    GrooveEngine::randomizeSingleVoice (voice, mutationSeed, 0.2f, 0.2f);
    // Set again after the randomizer has had the whole record, so the model the caller asked for
    // holds whatever was rolled.
    voice.model = clampedModel;

    // Gives the voice a lane in every bank, not just the edited one. The factors separate the
    // seeds by slot and bank: slot 2 in bank 1 adds 262 + 997 = 1259. Unsigned overflow simply
    // wraps.
    for (int k = 0; k < kNumBanks; ++k)
        GrooveEngine::randomizeSingleLane (patternBanks[(size_t)k].lanes[(size_t)slot], voiceRoleOrMass (roleIndex), true,
                                           mutationSeed + 131u * (std::uint32_t)slot + 997u * (std::uint32_t)k, 0.2f);
    return slot;
}

bool TindrelAudioProcessor::removeVoice (int voice)
{
    const juce::SpinLock::ScopedLockType lock (stateLock);
    const int count = globalParams.activeVoiceCount;
    // The last remaining voice cannot be removed, which keeps the count at 1 or more.
    if (count < 2 || voice < 0 || voice >= count)
        return false;

    // Closes the gap from the removed slot upwards, so each record is read before it is
    // overwritten: removing voice 1 of 4 moves 2 to 1, then 3 to 2. Lanes in all banks and the
    // knob LFOs move along, otherwise a voice would end up with its neighbour's rhythm or
    // modulation.
    for (int j = voice; j < count - 1; ++j)
    {
        voiceParams[(size_t)j] = voiceParams[(size_t)j + 1];
        for (auto& bank : patternBanks)
            bank.lanes[(size_t)j] = bank.lanes[(size_t)j + 1];
        for (int k = 0; k < kKnobsPerVoice; ++k)
            knobLfoState.slots[(size_t)voiceKnobIndex (j, k)] = knobLfoState.slots[(size_t)voiceKnobIndex (j + 1, k)];
    }
    // The slot just vacated still has its old LFO settings. addVoice does not reset them, so
    // without this a voice added there later would inherit them.
    for (int k = 0; k < kKnobsPerVoice; ++k)
        knobLfoState.slots[(size_t)voiceKnobIndex (count - 1, k)] = KnobLfoConfig{};
    globalParams.activeVoiceCount = count - 1;
    return true;
}

MasterFxParams TindrelAudioProcessor::getMasterFxParams() const
{
    const juce::SpinLock::ScopedLockType lock (stateLock);
    return masterFxParams;
}

void TindrelAudioProcessor::setMasterFxParams (const MasterFxParams& newParams)
{
    {
        const juce::SpinLock::ScopedLockType lock (stateLock);
        masterFxParams = newParams;
    }
    sessionModified = true;
    syncStateToAutomatableParams();
}

void TindrelAudioProcessor::setFxSlotParams (int slot, const FxSlotParams& newParams)
{
    if (slot < 0 || slot >= kNumFxSlots)
        return;
    {
        const juce::SpinLock::ScopedLockType lock (stateLock);
        masterFxParams.slots[(size_t)slot] = newParams;
    }
    sessionModified = true;
}

PatternBank TindrelAudioProcessor::getPatternBank (int bank) const
{
    const juce::SpinLock::ScopedLockType lock (stateLock);
    return patternBanks[(size_t)juce::jlimit (0, kNumBanks - 1, bank)];
}

VoiceLane TindrelAudioProcessor::getVoiceLane (int bank, int voice) const
{
    const juce::SpinLock::ScopedLockType lock (stateLock);
    return patternBanks[(size_t)juce::jlimit (0, kNumBanks - 1, bank)].lanes[(size_t)juce::jlimit (0, kNumVoices - 1, voice)];
}

void TindrelAudioProcessor::setStepCell (int bank, int voice, int step, const StepCell& cell)
{
    if (bank < 0 || bank >= kNumBanks || voice < 0 || voice >= kNumVoices || step < 0 || step >= kNumSteps)
        return;
    {
        const juce::SpinLock::ScopedLockType lock (stateLock);
        patternBanks[(size_t)bank].lanes[(size_t)voice].steps[(size_t)step] = cell;
    }
    sessionModified = true;
}

void TindrelAudioProcessor::setLaneLength (int bank, int voice, int length)
{
    if (bank < 0 || bank >= kNumBanks || voice < 0 || voice >= kNumVoices)
        return;
    {
        const juce::SpinLock::ScopedLockType lock (stateLock);
        // Unlike a bad index, a bad length is corrected and stored: 0 becomes 1, and anything
        // above kNumSteps becomes kNumSteps.
        patternBanks[(size_t)bank].lanes[(size_t)voice].length = juce::jlimit (1, kNumSteps, length);
    }
    sessionModified = true;
}

} // namespace Tindrel
