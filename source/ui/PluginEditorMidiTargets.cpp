/*
 * Builds the list of click targets afresh on each call from the controls' current bounds and
 * visibility. Three nested helpers do the work: one appends an area, one filters on visibility and
 * one fills in the caption by kind. Header controls are added first, then those of the shown view;
 * the MASTER & FX view returns early, and the panels append straight to the same list.
 */
#include "PluginEditor.h"

#include <array>

// Where every mappable control is on screen, for the MIDI map overlay: the header,
// then the controls and panels of the workspace view shown. The order decides
// overlaps, since the overlay takes the first item containing a click.
namespace Tindrel
{
namespace
{
    // Indexed by knob position without a bounds check, so there must be at least as many names as
    // voice knobs, in the knobs' own order. Entry 2, "Voice Pitch", labels the target with sub 2.
    constexpr std::array<const char*, 8> kVoiceKnobNames{ "Voice Material", "Voice Tension", "Voice Pitch", "Voice Decay",
                                                          "Voice Tone",     "Voice Drift",   "Voice Pan",   "Voice Level" };
    constexpr std::array<const char*, 6> kGlobalKnobNames{ "Global Signal",  "Global Warp",    "Global Tightness",
                                                           "Global Density", "Global Gravity", "Master Output" };
    constexpr float kEditorItemCorner = 6.0f;
} // namespace

std::vector<MidiMapOverlay::TargetItem> TindrelAudioProcessorEditor::collectAllMidiTargets() const
{
    std::vector<MidiMapOverlay::TargetItem> items;
    const auto addArea = [&items] (juce::Rectangle<int> area, MidiTargetKind kind, int sub, const juce::String& label,
                                   bool compact) {
        items.push_back ({ area.toFloat(), makeMidiTarget (kind, sub), label, kEditorItemCorner, compact });
    };
    const auto addLabelled =
        [&] (const juce::Component& control, MidiTargetKind kind, int sub, const juce::String& label, bool compact)
    {
        // isVisible() reads the control's own flag and getBounds() is relative to its parent, so
        // the controls passed here need a common parent for their areas to line up.
        if (control.isVisible())
            addArea (control.getBounds(), kind, sub, label, compact);
    };
    // Kinds without a sub carry their own caption.
    const auto addIfVisible = [&] (const juce::Component& control, MidiTargetKind kind, bool compact)
    { addLabelled (control, kind, 0, getMidiTargetKindCaption ((int)kind), compact); };
    using Kind = MidiTargetKind;

    addIfVisible (playButton, Kind::PlayStop, false);
    addIfVisible (recordButton, Kind::RecordMaster, true);
    // The tempo target spans the knob and its readout, and is listed even while hidden.
    const auto tempo = tempoKnob.getBounds();
    // A knob at x 100 gives an area from 98 to 154, whatever the knob's own width.
    addArea ({ tempo.getX() - 2, tempo.getY(), 56, juce::jmax (tempo.getHeight(), 0) }, Kind::TempoBpm, 0,
             getMidiTargetKindCaption ((int)Kind::TempoBpm), false);
    addIfVisible (bpmLockButton, Kind::TempoLock, true);
    addIfVisible (speedBox, Kind::Speed, true);
    addIfVisible (keyBox, Kind::KeyRoot, true);
    addIfVisible (scaleBox, Kind::ScaleSelect, false);
    addIfVisible (keyLockButton, Kind::KeyLock, true);
    addIfVisible (prevPresetButton, Kind::PreviousPreset, true);
    addIfVisible (nextPresetButton, Kind::NextPreset, true);
    addIfVisible (mutateButton, Kind::MutateAll, false);

    if (workspaceView == MasterFx)
    {
        sculptPanel.collectMidiTargets (&midiMapOverlay, items);
        fxRackPanel.collectMidiTargets (&midiMapOverlay, items);
        return items;
    }

    soundField.collectMidiTargets (&midiMapOverlay, items);
    addIfVisible (voiceLockButton, Kind::LockSelectedVoice, true);
    addIfVisible (voiceDiceButton, Kind::RandomizeSelectedVoice, true);
    addIfVisible (hitButton, Kind::AuditionSelectedVoice, true);
    // The knob's index becomes the target's sub, which tells knobs of one kind apart. Empty slots
    // are skipped.
    for (int k = 0; k < (int)voiceKnobs.size(); ++k)
        if (const auto& knob = voiceKnobs[(size_t)k]; knob != nullptr)
            addLabelled (*knob, Kind::VoiceKnob, k, kVoiceKnobNames[(size_t)k], false);
    for (int k = 0; k < (int)globalKnobs.size(); ++k)
        if (const auto& knob = globalKnobs[(size_t)k]; knob != nullptr)
            addLabelled (*knob, Kind::GlobalKnob, k, kGlobalKnobNames[(size_t)k], false);
    stepMatrix.collectMidiTargets (&midiMapOverlay, items);
    return items;
}
} // namespace Tindrel
