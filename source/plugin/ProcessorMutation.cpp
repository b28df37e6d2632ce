// Re-rolls of sounds, rhythms, morph, filter, LFOs and effects; bank copies and
// variations; effects-rack presets. Each makes an undo step first, then
// respects its locks. The undo entry and the change are taken in one stateLock
// section, so no restore or other writer can slip between them.

#include "PluginProcessor.h"

#include "dsp/groove/SeededRandom.h"
#include "session/FxRackPresets.h"

namespace Tindrel
{

namespace
{
    // Re-rolls or copies parts of the session in place. A typical operation draws a seed from
    // mutationSeed and passes a lambda to runHistoryOperation, which runs it under stateLock and
    // learns from its result whether anything was changed. Some locks make the lambda return false
    // before it writes; others let the generator overwrite a record and then put the locked fields
    // back from a copy taken beforehand. Methods ending in Locked rely on the caller holding
    // stateLock, and parameter syncing and auditions wait until it is released.
    void keepVoiceKnobLocks (VoiceParams& voice, const VoiceParams& before, const LockState& locks, int v) noexcept
    {
        // The order of this table ties each lock flag to a field: vK[v][2] guards pitch and
        // vK[v][7] guards level. Reordering it would make the flags hold the wrong knobs.
        float VoiceParams::*const knobs[8] = { &VoiceParams::material, &VoiceParams::tension, &VoiceParams::pitch,
                                               &VoiceParams::decay,    &VoiceParams::tone,    &VoiceParams::drift,
                                               &VoiceParams::pan,      &VoiceParams::level };
        for (int k = 0; k < 8; ++k)
            if (locks.vK[v][k])
                voice.*knobs[k] = before.*knobs[k];
        if (locks.vFx[v])
            voice.fxSend = before.fxSend;
    }

    // A variation starts as a copy of its source bank, so it would hand a locked
    // voice its bank-A lane; a locked voice's lanes stay as they were in every bank.
    void keepLockedVoiceLanes (BankArray& banks, const BankArray& before, const VoiceArray& voices) noexcept
    {
        // Covers every voice slot, not only the active ones, so a locked voice beyond the active
        // count keeps its lanes as well.
        for (int v = 0; v < kNumVoices; ++v)
            if (voices[(size_t)v].locked)
                for (int b = 0; b < kNumBanks; ++b)
                    banks[(size_t)b].lanes[(size_t)v] = before[(size_t)b].lanes[(size_t)v];
    }

    void keepSlotKnobLocks (FxSlotParams& slot, const FxSlotParams& before, const LockState& locks, int j) noexcept
    {
        // Flag k guards the k-th entry, so fxK[j][3] holds mix. The slot's type and enabled flag
        // are not in the table and keep their new values even when all four knobs are locked.
        float FxSlotParams::*const knobs[4] = { &FxSlotParams::p1, &FxSlotParams::p2, &FxSlotParams::p3, &FxSlotParams::mix };
        for (int k = 0; k < 4; ++k)
            if (locks.fxK[j][k])
                slot.*knobs[k] = before.*knobs[k];
    }
} // namespace

// Moves the shared random state on and returns it as the seed. Callers draw before the locks are
// checked, so a refused re-roll still advances the sequence.
std::uint32_t TindrelAudioProcessor::advanceMutationSeed() noexcept
{
    mutationSeed = nextRandomState (mutationSeed);
    return mutationSeed;
}

// Pushes the undo snapshot, then runs change, both under stateLock. The change must return true
// only if it altered the session, since that result sets sessionModified, and it must not take
// stateLock itself, because the spin lock is not re-entrant.
template <typename Change>
bool TindrelAudioProcessor::runHistoryOperation (Change&& change)
{
    bool changed = false;
    {
        const juce::SpinLock::ScopedLockType lock (stateLock);
        pushUndoSnapshot();
        changed = change();
    }
    if (changed)
        sessionModified = true;
    return changed;
}

// The caller must hold stateLock. The generator works on the live array, and the loop afterwards
// restores what is locked: whole records for locked voices, single knobs and the effect send for
// the others.
void TindrelAudioProcessor::mutateSoundsLocked (std::uint32_t seed) noexcept
{
    const auto before = voiceParams;
    const int count = juce::jlimit (1, kNumVoices, globalParams.activeVoiceCount);
    GrooveEngine::randomizeAllVoices (voiceParams, count, seed, globalParams.globalSignal, globalParams.globalAlien);
    // A locked voice keeps its whole record, wherever it sits.
    for (int v = 0; v < kNumVoices; ++v)
    {
        if (before[(size_t)v].locked)
            voiceParams[(size_t)v] = before[(size_t)v];
        else
            keepVoiceKnobLocks (voiceParams[(size_t)v], before[(size_t)v], lockState, v);
    }
}

// The caller must hold stateLock and must have checked lockState.fxRack, because only the slot and
// knob locks are looked at here.
void TindrelAudioProcessor::randomizeAllFxLocked (std::uint32_t seed) noexcept
{
    const auto before = masterFxParams.slots;
    MasterFxRack::randomizeAllSlots (masterFxParams, seed);
    for (int j = 0; j < kNumFxSlots; ++j)
    {
        if (lockState.fxSlot[j])
            masterFxParams.slots[(size_t)j] = before[(size_t)j];
        else
            keepSlotKnobLocks (masterFxParams.slots[(size_t)j], before[(size_t)j], lockState, j);
    }
}

void TindrelAudioProcessor::mutateSingleVoice (int voice)
{
    if (voice < 0 || voice >= kNumVoices)
        return;
    const auto seed = advanceMutationSeed();
    const bool changed = runHistoryOperation (
        [&]
        {
            auto& v = voiceParams[(size_t)voice];
            if (v.locked)
                return false;
            // Has to be a copy: v refers to the live record, which the next call overwrites, and
            // the locked knobs are then read back from here.
            const auto before = v;
            GrooveEngine::randomizeSingleVoice (v, seed, globalParams.globalSignal, globalParams.globalAlien);
            keepVoiceKnobLocks (v, before, lockState, voice);
            return true;
        });
    // Runs after stateLock is released, and only for a voice that was really re-rolled, so a
    // locked one stays silent.
    if (changed)
        triggerAudition (voice, 0.9f);
}

void TindrelAudioProcessor::mutateSingleLane (int bank, int voice, bool allowPoly)
{
    // Bad indexes leave before a seed is drawn or an undo step is made. The bank need not be the
    // one being edited.
    if (bank < 0 || bank >= kNumBanks || voice < 0 || voice >= kNumVoices)
        return;
    const auto seed = advanceMutationSeed();
    runHistoryOperation (
        [&]
        {
            const auto& v = voiceParams[(size_t)voice];
            if (lockState.seq || v.locked)
                return false;
            GrooveEngine::randomizeSingleLane (patternBanks[(size_t)bank].lanes[(size_t)voice], voiceRoleOrMass (v.role),
                                               allowPoly, seed, globalParams.globalSignal);
            return true;
        });
}

void TindrelAudioProcessor::mutateSounds()
{
    const auto seed = advanceMutationSeed();
    runHistoryOperation (
        [&]
        {
            mutateSoundsLocked (seed);
            return true;
        });
}

void TindrelAudioProcessor::mutateGroove (bool allowPoly)
{
    const auto seed = advanceMutationSeed();
    runHistoryOperation (
        [&]
        {
            if (lockState.seq)
                return false;
            auto& bank = patternBanks[(size_t)juce::jlimit (0, kNumBanks - 1, globalParams.editPattern)];
            GrooveEngine::randomizePattern (bank, voiceParams, juce::jlimit (1, kNumVoices, globalParams.activeVoiceCount),
                                            allowPoly, seed, globalParams.globalSignal);
            return true;
        });
}

// Sounds, patterns and effects change inside one history operation, so a single undo step covers
// them all. The parts derive different seeds from one draw, by xor or by an offset, so they do not
// reuse the same random sequence.
void TindrelAudioProcessor::mutateAll()
{
    const auto seed = advanceMutationSeed();
    runHistoryOperation (
        [&]
        {
            mutateSoundsLocked (seed);
            if (!lockState.seq)
            {
                const int count = juce::jlimit (1, kNumVoices, globalParams.activeVoiceCount);
                auto& banks = patternBanks;
                // banks refers to the live patterns, while this is a full copy;
                // keepLockedVoiceLanes needs the old lanes after all the banks have been
                // rewritten.
                const auto before = banks;
                GrooveEngine::randomizePattern (banks[0], voiceParams, count, true, seed ^ 0x55aa55aau,
                                                globalParams.globalSignal);
                GrooveEngine::generateVariation (banks[0], banks[1], voiceParams, count, 0.28f, seed + 111u);
                GrooveEngine::generateVariation (banks[0], banks[2], voiceParams, count, 0.44f, seed + 222u);
                // Built from bank 2, not bank 0, so it lies two variations away from the first
                // bank. Bank 2 must therefore be generated before this call.
                GrooveEngine::generateVariation (banks[2], banks[3], voiceParams, count, 0.52f, seed + 333u);
                keepLockedVoiceLanes (banks, before, voiceParams);
            }
            if (!lockState.fxRack)
                randomizeAllFxLocked (seed ^ 0x1f2e3d4cu);
            return true;
        });
    syncStateToAutomatableParams();
}

void TindrelAudioProcessor::copyPatternBank (int from, int to)
{
    // Copying a bank onto itself is refused here, before it could add an undo step that changes
    // nothing.
    if (from < 0 || from >= kNumBanks || to < 0 || to >= kNumBanks || from == to)
        return;
    runHistoryOperation (
        [&]
        {
            patternBanks[(size_t)to] = patternBanks[(size_t)from];
            return true;
        });
}

void TindrelAudioProcessor::createVariationInBank (int from, int to, float amount)
{
    if (from < 0 || from >= kNumBanks || to < 0 || to >= kNumBanks)
        return;
    const auto seed = advanceMutationSeed();
    runHistoryOperation (
        [&]
        {
            // Copied because from may equal to, which the check above allows; the generator then
            // reads the old bank while it overwrites the live one.
            const auto source = patternBanks[(size_t)from];
            GrooveEngine::generateVariation (source, patternBanks[(size_t)to], voiceParams,
                                             juce::jlimit (1, kNumVoices, globalParams.activeVoiceCount), amount, seed);
            return true;
        });
}

void TindrelAudioProcessor::randomizeMorph()
{
    SeededRandom random (advanceMutationSeed());
    runHistoryOperation (
        [&]
        {
            if (lockState.morph)
                return false;
            // Both values are drawn before the knob locks are tested, so locking a knob does not
            // alter the orbit values that follow from the same seed.
            const float a = random.nextUnit();
            const float b = random.nextUnit();
            // Folds the pair back into the triangle where the sum is at most 1: 0.7 and 0.6 add up
            // to 1.3 and become 0.3 and 0.4. If one knob is locked, the other still takes its
            // folded value, and the sum no longer has that limit.
            const bool mirrored = a + b > 1.0f;
            if (!lockState.gK[0])
                globalParams.globalSignal = mirrored ? 1.0f - a : a;
            if (!lockState.gK[1])
                globalParams.globalAlien = mirrored ? 1.0f - b : b;
            masterFxParams.orbitOn = random.nextUnit() < 0.72f;
            // The cast drops the fraction, so a draw of 0.5 gives 3 + 2 = 5, and draws below 1
            // give 3 to 7.
            masterFxParams.orbitRate = 3 + (int)(5.0f * random.nextUnit());
            masterFxParams.orbitRadius = 0.28f + 0.48f * random.nextUnit();
            return true;
        });
    // The draws advanced a local generator. Storing its state makes the next operation carry on
    // after them instead of repeating these numbers.
    mutationSeed = random.getState();
    syncStateToAutomatableParams();
}

void TindrelAudioProcessor::randomizeSculptFilter()
{
    SeededRandom random (advanceMutationSeed());
    runHistoryOperation (
        [&]
        {
            if (lockState.filter)
                return false;
            auto& m = masterFxParams;
            m.sculptOn = true;
            // Here a locked knob skips its draw, so the knobs after it get different numbers from
            // the same seed than they would with it unlocked.
            if (!lockState.fK[0])
                m.sculptCutoff = 0.25f + 0.68f * random.nextUnit();
            if (!lockState.fK[1])
                m.sculptReso = 0.14f + 0.52f * random.nextUnit();
            if (!lockState.fK[2])
            {
                const float a = random.nextUnit();
                const float b = random.nextUnit();
                // The first draw picks a range and the second a place in it: 0.4 and 0.5 give
                // 0.14, while 0.8 and 0.5 give 0.3 + 0.31 = 0.61.
                m.sculptMorph = a < 0.55f ? 0.28f * b : 0.3f + 0.62f * b;
            }
            if (!lockState.fK[3])
                m.sculptDrive = 0.05f + 0.35f * random.nextUnit();
            return true;
        });
    mutationSeed = random.getState();
    syncStateToAutomatableParams();
}

void TindrelAudioProcessor::randomizeLfo (int index)
{
    if (index < 0 || index >= kNumMasterLfos)
        return;
    SeededRandom random (advanceMutationSeed());
    runHistoryOperation (
        [&]
        {
            if (lockState.lfo[index])
                return false;
            auto& lfo = masterFxParams.lfos[(size_t)index];
            lfo.enabled = true;
            // The modulo covers a draw of exactly 1, which would otherwise give 5, one past the
            // last shape; the target below is wrapped in the same way.
            lfo.shape = (int)(5.0f * random.nextUnit()) % 5;
            lfo.rate = 2 + (int)(5.0f * random.nextUnit());
            lfo.target = (int)(6.0f * random.nextUnit()) % 6;
            const bool positive = random.nextUnit() < 0.5f;
            const float magnitude = 0.22f + 0.52f * random.nextUnit();
            // Drawing sign and size separately keeps the depth away from zero: a draw of 0.5 gives
            // a magnitude of 0.48, used as 0.48 or -0.48.
            lfo.depth = positive ? magnitude : -magnitude;
            return true;
        });
    mutationSeed = random.getState();
}

void TindrelAudioProcessor::randomizeFxSlot (int slot)
{
    if (slot < 0 || slot >= kNumFxSlots)
        return;
    SeededRandom random (advanceMutationSeed());
    runHistoryOperation (
        [&]
        {
            if (lockState.fxRack || lockState.fxSlot[slot])
                return false;
            auto& s = masterFxParams.slots[(size_t)slot];
            const auto before = s;
            // Gives types 1 to 13 and leaves out 0, the empty slot. A draw of 0.5 gives 1 + 6 = 7,
            // and jmin keeps a draw of exactly 1 at 13.
            s.type = 1 + juce::jmin ((int)(13.0f * random.nextUnit()), 12);
            s.enabled = true;
            s.p1 = 0.22f + 0.65f * random.nextUnit();
            s.p2 = 0.22f + 0.62f * random.nextUnit();
            s.p3 = 0.18f + 0.62f * random.nextUnit();
            s.mix = 0.24f + 0.46f * random.nextUnit();
            keepSlotKnobLocks (s, before, lockState, slot);
            return true;
        });
    mutationSeed = random.getState();
}

void TindrelAudioProcessor::randomizeAllFx()
{
    const auto seed = advanceMutationSeed();
    runHistoryOperation (
        [&]
        {
            if (lockState.fxRack)
                return false;
            randomizeAllFxLocked (seed);
            return true;
        });
}

void TindrelAudioProcessor::loadFxRackPreset (int index)
{
    const auto& presets = getFxRackPresets();
    // An index outside the list loads the first or last preset; the list itself must not be empty.
    const auto& preset = presets[(size_t)juce::jlimit (0, (int)presets.size() - 1, index)];
    runHistoryOperation (
        [&]
        {
            // Only the slots are replaced, so the filter, orbit and LFO settings in the same
            // record stay as they are.
            for (int j = 0; j < kNumFxSlots; ++j)
                masterFxParams.slots[(size_t)j] = preset.slots[(size_t)j];
            return true;
        });
}

} // namespace Tindrel
