#include "ui/PluginEditor.h"

#include <array>

// Where every mappable control is on screen, for the MIDI map overlay: the header,
// then the controls and panels of the workspace view shown. The order decides
// overlaps, since the overlay takes the first item containing a click.
namespace Tindrel
{
namespace
{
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
    const auto addIfVisible =
        [&] (const juce::Component& control, MidiTargetKind kind, int sub, const juce::String& label, bool compact)
    {
        if (control.isVisible())
            addArea (control.getBounds(), kind, sub, label, compact);
    };
    using Kind = MidiTargetKind;

    addIfVisible (playButton, Kind::PlayStop, 0, "Play / Stop", false);
    addIfVisible (recordButton, Kind::RecordMaster, 0, "Record Master WAV", true);
    // The tempo target spans the knob and its readout, and is listed even while hidden.
    const auto tempo = tempoKnob.getBounds();
    addArea ({ tempo.getX() - 2, tempo.getY(), 56, juce::jmax (tempo.getHeight(), 0) }, Kind::TempoBpm, 0, "Tempo BPM", false);
    addIfVisible (bpmLockButton, Kind::TempoLock, 0, "Tempo Lock", true);
    addIfVisible (speedBox, Kind::Speed, 0, "Speed Multiplier", true);
    addIfVisible (keyBox, Kind::KeyRoot, 0, "Key Root", true);
    addIfVisible (scaleBox, Kind::ScaleSelect, 0, "Scale Select", false);
    addIfVisible (keyLockButton, Kind::KeyLock, 0, "Key Lock", true);
    addIfVisible (prevPresetButton, Kind::PreviousPreset, 0, "Previous Preset", true);
    addIfVisible (nextPresetButton, Kind::NextPreset, 0, "Next Preset", true);
    addIfVisible (mutateButton, Kind::MutateAll, 0, "Mutate All", false);

    if (workspaceView == MasterFx)
    {
        sculptPanel.collectMidiTargets (&midiMapOverlay, items);
        fxRackPanel.collectMidiTargets (&midiMapOverlay, items);
        return items;
    }

    soundField.collectMidiTargets (&midiMapOverlay, items);
    addIfVisible (voiceLockButton, Kind::LockSelectedVoice, 0, "Lock Selected Voice", true);
    addIfVisible (voiceDiceButton, Kind::RandomizeSelectedVoice, 0, "Randomize Selected Voice", true);
    addIfVisible (hitButton, Kind::AuditionSelectedVoice, 0, "Audition Selected Voice", true);
    for (int k = 0; k < (int)voiceKnobs.size(); ++k)
        if (const auto& knob = voiceKnobs[(size_t)k]; knob != nullptr)
            addIfVisible (*knob, Kind::VoiceKnob, k, kVoiceKnobNames[(size_t)k], false);
    for (int k = 0; k < (int)globalKnobs.size(); ++k)
        if (const auto& knob = globalKnobs[(size_t)k]; knob != nullptr)
            addIfVisible (*knob, Kind::GlobalKnob, k, kGlobalKnobNames[(size_t)k], false);
    stepMatrix.collectMidiTargets (&midiMapOverlay, items);
    return items;
}
} // namespace Tindrel
