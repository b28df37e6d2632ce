// Mapped MIDI buttons: the actions the audio thread queued as bits, run on the
// message thread. An open window drains them itself (it also runs the actions
// that act on its own controls and re-syncs); with none open the processor's
// timer runs them, so a controller works with the window closed.

#include "PluginProcessor.h"

namespace Tindrel
{

namespace
{
    // Turns queued MIDI action bits into calls on the processor's own getters, setters and
    // mutation methods. Each timer tick first reports a waiting program change; then, with no
    // editor open, it takes the pending words and runs them in two passes, session actions before
    // recording, preset and bank selection. Parameter toggles copy a record, flip a field and
    // store the record again through its setter.
    constexpr int kMappedActionPollHz = 30;

    // Variation amount of each target bank when the edited bank fills the others.
    constexpr std::array<float, kNumBanks> kFillAmounts{ 0.25f, 0.39f, 0.53f, 0.67f };

    // Bit n of a lane word stands for voice n, so voice 3 is tested with mask 8. The shift needs a
    // voice from 0 to 31.
    bool hasLaneBit (std::uint32_t set, int voice) noexcept
    {
        return (set & (std::uint32_t{ 1 } << voice)) != 0;
    }
} // namespace

void TindrelAudioProcessor::startMappedActionPolling()
{
    startTimerHz (kMappedActionPollHz);
}

void TindrelAudioProcessor::timerCallback()
{
    // Sits ahead of the editor check so that a program change from a host thread is reported with
    // the window open too; exchange clears the flag, so the next tick does not repeat it.
    if (programChangeToReport.exchange (false))
        updateHostDisplay (ChangeDetails().withProgramChanged (true));

    if (getActiveEditor() != nullptr)
        return;

    const auto actions = midiMapper.takePendingActions();
    const auto lanes = midiMapper.takePendingLaneActionWords();
    runMappedSessionActions (actions, lanes, midiMapper.selectedVoice.load());
    // Bank selection comes last, so a fill or randomize queued in the same tick still works on the
    // bank that was being edited before.
    runMappedActionsWithoutWindow (actions);
}

void TindrelAudioProcessor::runMappedActionsWithoutWindow (std::uint64_t actions)
{
    using Bit = MidiActionBit;
    if (hasMidiAction (actions, Bit::RecordMaster))
    {
        // No window to offer a save dialog: the take stays in the recordings folder.
        if (isRecording())
            stopWavRecording();
        else
            startWavRecording();
    }

    // Next and previous queued in the same tick cancel to 0, and no preset is loaded.
    const int presetStep =
        (hasMidiAction (actions, Bit::NextPreset) ? 1 : 0) - (hasMidiAction (actions, Bit::PreviousPreset) ? 1 : 0);
    if (presetStep != 0)
    {
        const int count = getNumPrograms();
        // Adding count before the second modulo wraps backwards steps too: with 12 presets, going
        // back from 0 gives (-1 + 12) % 12 = 11. getNumPrograms returns at least 1, so the divisor
        // is not zero.
        loadPreset (((presetIdx.load() + presetStep) % count + count) % count);
    }

    // Scans downwards and stops at the first set bit, so if banks 1 and 3 were both queued, bank 3
    // wins.
    for (int bank = kNumBanks - 1; bank >= 0; --bank)
        if (hasMidiAction (actions, Bit::BankSelectFirst, bank))
        {
            auto globals = getGlobalParams();
            globals.editPattern = bank;
            setGlobalParams (globals);
            break;
        }
}

// The result says whether an action that counts as a session change was requested, not whether
// data really differs: a re-roll refused by its lock still gives true, an audition alone gives
// false. Actions run in the order written here, so later ones build on what earlier ones stored.
bool TindrelAudioProcessor::runMappedSessionActions (std::uint64_t actions, const MidiLaneActionWords& lanes, int selectedVoice)
{
    using Bit = MidiActionBit;
    const int voice = juce::jlimit (0, kNumVoices - 1, selectedVoice);
    bool changed = false;
    const auto when = [&] (Bit bit, int offset, bool changes, auto&& action)
    {
        if (!hasMidiAction (actions, bit, offset))
            return;
        action();
        changed = changed || changes;
    };
    // The getter and the setter each take stateLock themselves. Holding it around them would
    // deadlock, because juce::SpinLock is not re-entrant.
    const auto editGlobals = [this] (auto&& change)
    {
        auto globals = getGlobalParams();
        change (globals);
        setGlobalParams (globals);
    };
    const auto editMasterFx = [this] (auto&& change)
    {
        auto master = getMasterFxParams();
        change (master);
        setMasterFxParams (master);
    };
    // The flag arrives as a pointer to member, so the selected-voice lock and the per-lane mute,
    // solo and lock all share this one path.
    const auto flipVoiceFlag = [this] (int v, bool VoiceParams::*flag)
    {
        auto params = getVoiceParams (v);
        params.*flag = !(params.*flag);
        setVoiceParams (v, params);
    };

    when (Bit::PlayStop, 0, true, [&] { setPlaying (!isPlaying()); });
    when (Bit::TempoLock, 0, true, [&] { editGlobals ([] (GlobalParams& g) { g.bpmLocked = !g.bpmLocked; }); });
    when (Bit::KeyLock, 0, true, [&] { editGlobals ([] (GlobalParams& g) { g.keyLock = !g.keyLock; }); });
    when (Bit::MutateAll, 0, true, [&] { mutateAll(); });
    when (Bit::AuditionSelectedVoice, 0, false, [&] { triggerAudition (voice, 0.95f); });
    when (Bit::RandomizeSelectedVoice, 0, true, [&] { mutateSingleVoice (voice); });
    when (Bit::LockSelectedVoice, 0, true, [&] { flipVoiceFlag (voice, &VoiceParams::locked); });
    when (Bit::FillVariations, 0, true,
          [&]
          {
              // The edited bank is the source and is skipped as a target: with bank 1 edited, bank
              // 0 is filled at 0.25 and bank 2 at 0.53. Each target makes its own undo step.
              const int edited = getGlobalParams().editPattern;
              for (int bank = 0; bank < kNumBanks; ++bank)
                  if (bank != edited)
                      createVariationInBank (edited, bank, kFillAmounts[(size_t)bank]);
          });
    when (Bit::RandomizePatternBank, 0, true, [&] { mutateGroove (true); });
    when (Bit::SequencerLock, 0, true,
          [&]
          {
              auto locks = getLockState();
              locks.seq = !locks.seq;
              setLockState (locks);
          });
    when (Bit::RandomizeMorph, 0, true, [&] { randomizeMorph(); });
    when (Bit::MorphOrbiter, 0, true, [&] { editMasterFx ([] (MasterFxParams& m) { m.orbitOn = !m.orbitOn; }); });
    when (Bit::SculptFilterPower, 0, true, [&] { editMasterFx ([] (MasterFxParams& m) { m.sculptOn = !m.sculptOn; }); });
    when (Bit::RandomizeSculptFilter, 0, true, [&] { randomizeSculptFilter(); });
    for (int lfo = 0; lfo < kNumMasterLfos; ++lfo)
        when (Bit::LfoPowerFirst, lfo, true,
              [&] { editMasterFx ([lfo] (MasterFxParams& m) { m.lfos[(size_t)lfo].enabled = !m.lfos[(size_t)lfo].enabled; }); });
    for (int lfo = 0; lfo < kNumMasterLfos; ++lfo)
        when (Bit::LfoRandomizeFirst, lfo, true, [&] { randomizeLfo (lfo); });
    when (Bit::RandomizeFxRack, 0, true, [&] { randomizeAllFx(); });
    for (int slot = 0; slot < kNumFxSlots; ++slot)
    {
        when (Bit::FxSlotPowerFirst, slot, true,
              [&]
              {
                  auto params = getMasterFxParams().slots[(size_t)slot];
                  // Switching an empty slot on gives it the first effect.
                  if (!params.enabled && params.type == 0)
                      params.type = 1;
                  // Switching off leaves the type alone, so switching on again brings back the
                  // same effect.
                  params.enabled = !params.enabled;
                  setFxSlotParams (slot, params);
              });
        when (Bit::FxSlotRandomizeFirst, slot, true, [&] { randomizeFxSlot (slot); });
    }

    const int editedBank = getGlobalParams().editPattern;
    const auto laneSet = [&lanes] (MidiLaneActionSet set) { return lanes[(size_t)set]; };
    for (int v = 0; v < kNumVoices; ++v)
    {
        const auto flip = [&] (MidiLaneActionSet set, bool VoiceParams::*flag)
        {
            if (!hasLaneBit (laneSet (set), v))
                return;
            flipVoiceFlag (v, flag);
            changed = true;
        };
        flip (MidiLaneActionSet::Mute, &VoiceParams::muted);
        flip (MidiLaneActionSet::Solo, &VoiceParams::soloed);
        flip (MidiLaneActionSet::Lock, &VoiceParams::locked);
        // Tested after the lock flip above, so a lane locked in this same tick refuses the new
        // rhythm and one just unlocked accepts it.
        if (hasLaneBit (laneSet (MidiLaneActionSet::Randomize), v))
        {
            mutateSingleLane (editedBank, v, true);
            changed = true;
        }
    }
    return changed;
}

} // namespace Tindrel
