#include "PluginEditor.h"

#include <algorithm>
#include <array>

// The editor side of MIDI learn: map mode, learns armed from the knobs, and the
// discrete actions that mapped controls queued on the audio thread.
namespace Tindrel
{
namespace
{
    bool hasBit (std::uint64_t actions, MidiActionBit bit, int offset = 0) noexcept
    {
        return (actions & midiActionMask (bit, offset)) != 0;
    }

    bool hasLaneBit (std::uint32_t set, int voice) noexcept
    {
        return (set & (std::uint32_t{ 1 } << voice)) != 0;
    }

    // Variation amount of each target bank when the edited bank fills the others.
    constexpr std::array<float, kNumBanks> kFillAmounts{ 0.25f, 0.39f, 0.53f, 0.67f };

    template <typename Change>
    void editGlobals (TindrelAudioProcessor& processor, Change&& change)
    {
        auto globals = processor.getGlobalParams();
        change (globals);
        processor.setGlobalParams (globals);
    }

    template <typename Change>
    void editMasterFx (TindrelAudioProcessor& processor, Change&& change)
    {
        auto master = processor.getMasterFxParams();
        change (master);
        processor.setMasterFxParams (master);
    }

    template <typename Change>
    void editVoice (TindrelAudioProcessor& processor, int voice, Change&& change)
    {
        auto params = processor.getVoiceParams (voice);
        change (params);
        processor.setVoiceParams (voice, params);
    }
} // namespace

void TindrelAudioProcessorEditor::configureMidiMapOverlay()
{
    midiMapOverlay.targetProvider = [this] { return collectAllMidiTargets(); };
    // The tabs and the MIDI MAP button stay usable in map mode.
    midiMapOverlay.passThroughProvider = [this] {
        return std::vector<juce::Rectangle<int>>{ kitGrooveTab.getBounds(), masterFxTab.getBounds(), midiMapButton.getBounds() };
    };
    midiMapOverlay.onStateChanged = [this]
    {
        const bool on = processorRef.getMidiMapper().mapMode.load();
        midiMapButton.setToggleState (on, juce::dontSendNotification);
        midiMapOverlay.setVisible (on);
        repaint();
    };
    addChildComponent (midiMapOverlay);
    // Map mode lives in the processor: a window opened while it is on shows it.
    if (processorRef.getMidiMapper().mapMode.load())
        toggleMidiMapMode (true);
}

void TindrelAudioProcessorEditor::showMidiMapOverlay()
{
    midiMapOverlay.setVisible (true);
    midiMapOverlay.toFront (true); // it takes Escape and Delete
}

void TindrelAudioProcessorEditor::startDirectMidiLearn (const MidiTarget& target)
{
    toggleMidiMapMode (true);
    processorRef.getMidiMapper().armLearn (target);
}

void TindrelAudioProcessorEditor::toggleMidiMapMode (bool on)
{
    auto& mapper = processorRef.getMidiMapper();
    mapper.mapMode = on;
    if (!on)
    {
        mapper.cancelLearn();
        mapper.clearSelection();
    }
    midiMapButton.setToggleState (on, juce::dontSendNotification);
    if (on)
        showMidiMapOverlay();
    else
        midiMapOverlay.setVisible (false);
    repaint();
}

void TindrelAudioProcessorEditor::repaintMidiMapOverlayOnChange()
{
    if (!midiMapOverlay.isVisible())
        return;
    const int revision = processorRef.getMidiMapper().mappingRevision.load();
    if (revision != lastMappingRevision)
    {
        lastMappingRevision = revision;
        midiMapOverlay.repaint(); // badges may have moved anywhere
        return;
    }
    midiMapOverlay.repaintLearnOutlines();
}

void TindrelAudioProcessorEditor::drainMidiUiActions()
{
    auto& mapper = processorRef.getMidiMapper();
    const auto actions = mapper.takePendingActions();
    std::array<std::uint32_t, kNumMidiLaneActionSets> lanes{};
    bool anyLane = false;
    for (int set = 0; set < kNumMidiLaneActionSets; ++set)
    {
        lanes[(size_t)set] = mapper.takePendingLaneActions ((MidiLaneActionSet)set);
        anyLane = anyLane || lanes[(size_t)set] != 0;
    }
    if (actions == 0 && !anyLane)
        return;

    bool refresh = false;
    applyMidiActionBits (actions, refresh);
    applyMidiLaneActions (lanes, refresh);
    if (refresh)
        syncAllFromProcessor();
}

void TindrelAudioProcessorEditor::applyMidiActionBits (std::uint64_t actions, bool& refresh)
{
    auto& p = processorRef;
    const auto when = [&] (MidiActionBit bit, int offset, bool refreshes, auto&& action)
    {
        if (!hasBit (actions, bit, offset))
            return;
        action();
        refresh = refresh || refreshes;
    };
    using Bit = MidiActionBit;

    when (Bit::PlayStop, 0, true, [&] { p.setPlaying (!p.isPlaying()); });
    when (Bit::RecordMaster, 0, false, [&] { toggleRecordWithSaveDialog(); });
    when (Bit::TempoLock, 0, true, [&] { editGlobals (p, [] (GlobalParams& g) { g.bpmLocked = !g.bpmLocked; }); });
    when (Bit::KeyLock, 0, true, [&] { editGlobals (p, [] (GlobalParams& g) { g.keyLock = !g.keyLock; }); });
    when (Bit::PreviousPreset, 0, false, [&] { stepPreset (-1); });
    when (Bit::NextPreset, 0, false, [&] { stepPreset (1); });
    when (Bit::MutateAll, 0, true, [&] { p.mutateAll(); });
    when (Bit::ToggleWorkspace, 0, false, [&] { setWorkspaceView (workspaceView == KitGroove ? MasterFx : KitGroove); });
    when (Bit::AuditionSelectedVoice, 0, false, [&] { p.triggerAudition (selectedVoiceIndex, 0.95f); });
    when (Bit::RandomizeSelectedVoice, 0, true, [&] { p.mutateSingleVoice (selectedVoiceIndex); });
    when (Bit::LockSelectedVoice, 0, true,
          [&] { editVoice (p, selectedVoiceIndex, [] (VoiceParams& v) { v.locked = !v.locked; }); });
    when (Bit::AutoFollowBanks, 0, false, [&] { stepMatrix.flipFollowPlayingBank(); });
    when (Bit::FillVariations, 0, true,
          [&]
          {
              const int edited = p.getGlobalParams().editPattern;
              for (int bank = 0; bank < kNumBanks; ++bank)
                  if (bank != edited)
                      p.createVariationInBank (edited, bank, kFillAmounts[(size_t)bank]);
          });
    when (Bit::RandomizePatternBank, 0, true, [&] { p.mutateGroove (true); });
    when (Bit::SequencerLock, 0, true,
          [&]
          {
              auto locks = p.getLockState();
              locks.seq = !locks.seq;
              p.setLockState (locks);
          });
    when (Bit::RandomizeMorph, 0, true, [&] { p.randomizeMorph(); });
    when (Bit::MorphOrbiter, 0, true, [&] { editMasterFx (p, [] (MasterFxParams& m) { m.orbitOn = !m.orbitOn; }); });
    when (Bit::SculptFilterPower, 0, true, [&] { editMasterFx (p, [] (MasterFxParams& m) { m.sculptOn = !m.sculptOn; }); });
    when (Bit::RandomizeSculptFilter, 0, true, [&] { p.randomizeSculptFilter(); });
    for (int lfo = 0; lfo < kNumMasterLfos; ++lfo)
        when (Bit::LfoPowerFirst, lfo, true,
              [&]
              { editMasterFx (p, [lfo] (MasterFxParams& m) { m.lfos[(size_t)lfo].enabled = !m.lfos[(size_t)lfo].enabled; }); });
    for (int lfo = 0; lfo < kNumMasterLfos; ++lfo)
        when (Bit::LfoRandomizeFirst, lfo, true, [&] { p.randomizeLfo (lfo); });
    when (Bit::RandomizeFxRack, 0, true, [&] { p.randomizeAllFx(); });
    for (int slot = 0; slot < kNumFxSlots; ++slot)
    {
        when (Bit::FxSlotPowerFirst, slot, true,
              [&]
              {
                  auto params = p.getMasterFxParams().slots[(size_t)slot];
                  // Switching an empty slot on gives it the first effect.
                  if (!params.enabled && params.type == 0)
                      params.type = 1;
                  params.enabled = !params.enabled;
                  p.setFxSlotParams (slot, params);
              });
        when (Bit::FxSlotRandomizeFirst, slot, true, [&] { p.randomizeFxSlot (slot); });
    }
    for (int bank = 0; bank < kNumBanks; ++bank)
        when (Bit::BankSelectFirst, bank, true, [&] { stepMatrix.selectBank (bank); });
    when (Bit::MappedValueChanged, 0, true, [] {});
}

void TindrelAudioProcessorEditor::applyMidiLaneActions (const std::array<std::uint32_t, kNumMidiLaneActionSets>& lanes,
                                                        bool& refresh)
{
    if (std::all_of (lanes.begin(), lanes.end(), [] (std::uint32_t set) { return set == 0; }))
        return;

    const int editedBank = processorRef.getGlobalParams().editPattern;
    const auto laneSet = [&lanes] (MidiLaneActionSet set) { return lanes[(size_t)set]; };
    for (int voice = 0; voice < kNumVoices; ++voice)
    {
        const auto flip = [&] (MidiLaneActionSet set, bool VoiceParams::*flag)
        {
            if (!hasLaneBit (laneSet (set), voice))
                return;
            editVoice (processorRef, voice, [flag] (VoiceParams& v) { v.*flag = !(v.*flag); });
            refresh = true;
        };
        flip (MidiLaneActionSet::Mute, &VoiceParams::muted);
        flip (MidiLaneActionSet::Solo, &VoiceParams::soloed);
        flip (MidiLaneActionSet::Lock, &VoiceParams::locked);
        if (hasLaneBit (laneSet (MidiLaneActionSet::Randomize), voice))
        {
            processorRef.mutateSingleLane (editedBank, voice, true);
            refresh = true;
        }
    }
}
} // namespace Tindrel
