/*
 * Turns a 0..1 controller value into the units of the session field a mapping target names, and
 * stores it there. writeMappedValue checks the target, clamps the value and picks the field by
 * kind; voice and global knobs go through a second switch over the knob number. Fields the host
 * also shows pass through writeHostBacked, which records the same plain value in
 * HostParameterPushes for sending after the pass. The records are changed in place through
 * references, so stateLock must stay held for the whole call.
 */
#include "MappedValueWriter.h"

#include <cmath>

namespace Tindrel
{

namespace
{
    // floor (count x v x 0.999): the top of the range still lands on the last step.
    int stepIndex (float v, int count) noexcept
    {
        // With four steps and v = 1 this is 3.996, so index 3; without the 0.999 a full-scale
        // value would give 4, one past the last step.
        return (int)std::floor ((float)count * v * 0.999f);
    }

    // Nearest, halves away from zero.
    float rounded (float x) noexcept
    {
        return std::round (x);
    }

    // The session has the value at once, while the host gets it later from pushes. An index of -1
    // is allowed, since set ignores indices outside the parameters.
    void writeHostBacked (float& field, float plainValue, int parameterIndex, HostParameterPushes& pushes) noexcept
    {
        field = plainValue;
        pushes.set (parameterIndex, plainValue);
    }

    void writeVoiceKnob (VoiceParams& voice, int knob, float v) noexcept
    {
        switch (knob)
        {
            case 0:
                voice.material = v;
                break;
            case 1:
                voice.tension = v;
                break;
            case 2:
                // Whole steps from -24 to 24. A controller at 64 gives about 0.19 before rounding,
                // so the middle of its travel lands on 0.
                voice.pitch = rounded (48.0f * v - 24.0f);
                break;
            case 3:
                voice.decay = v;
                break;
            case 4:
                voice.tone = v;
                break;
            case 5:
                voice.drift = v;
                break;
            case 6:
                voice.pan = 2.0f * v - 1.0f;
                break;
            case 7:
                voice.level = v;
                break;
            default:
                break;
        }
    }

    void writeGlobalKnob (int knob, float v, MappedSessionAccess& s) noexcept
    {
        namespace H = MappedHostParameter;
        auto& g = s.globals;
        switch (knob)
        {
            case 0:
                writeHostBacked (g.globalSignal, v, H::globalSignal, s.hostPushes);
                break;
            case 1:
                writeHostBacked (g.globalAlien, v, H::globalAlien, s.hostPushes);
                break;
            case 2:
                writeHostBacked (g.tightness, v, H::tightness, s.hostPushes);
                break;
            case 3:
                writeHostBacked (g.density, v, H::density, s.hostPushes);
                break;
            case 4:
                writeHostBacked (g.gravity, v, H::gravity, s.hostPushes);
                break;
            case 5:
                // Field and push both carry the scaled gain, 0 to 1.2, not the knob position.
                writeHostBacked (s.masterFx.masterGain, 1.2f * v, H::masterGain, s.hostPushes);
                break;
            default:
                break;
        }
    }

    struct SculptKnobField
    {
        float MasterFxParams::*field;
        int hostParameter; // -1: not a host parameter
    };

    // Indexed by the target's sub, which sessions store, so the row order must not change. The row
    // count must match the sub count of SculptKnob in MidiTarget.cpp, because that range check is
    // what bounds the index.
    constexpr SculptKnobField kSculptKnobs[] = {
        { &MasterFxParams::sculptCutoff, MappedHostParameter::sculptCutoff },
        { &MasterFxParams::sculptReso, MappedHostParameter::sculptReso },
        { &MasterFxParams::sculptMorph, MappedHostParameter::sculptMorph },
        { &MasterFxParams::sculptDrive, -1 },
    };

    constexpr float FxSlotParams::*kFxSlotKnobs[] = { &FxSlotParams::p1, &FxSlotParams::p2, &FxSlotParams::p3,
                                                      &FxSlotParams::mix };
} // namespace

void writeMappedValue (const MidiTarget& target, float value, int selectedVoice, MappedSessionAccess& s) noexcept
{
    // A valid target has its sub inside the kind's range, so the indexing by sub below needs no
    // clamp. Restored mappings may hold unknown kinds or subs, and those stop here.
    if (!isContinuousMidiTargetKind (target.kind) || !isValidMidiTarget (target))
        return;

    namespace H = MappedHostParameter;
    // NaN fails both comparisons of the clamp, so it is caught first.
    const float v = std::isnan (value) ? 0.0f : juce::jlimit (0.0f, 1.0f, value);
    const int sub = target.sub;
    auto& g = s.globals;
    auto& m = s.masterFx;
    auto& selected = s.voices[(size_t)juce::jlimit (0, kNumVoices - 1, selectedVoice)];

    switch (static_cast<MidiTargetKind> (target.kind))
    {
        case MidiTargetKind::TempoBpm:
            // Whole numbers from 20 to 400; v = 0.5 gives 210.
            writeHostBacked (g.bpm, rounded (20.0f + 380.0f * v), H::bpm, s.hostPushes);
            break;
        case MidiTargetKind::Speed:
            g.speed = stepIndex (v, kNumSpeeds);
            break;
        case MidiTargetKind::KeyRoot:
            // v = 1 gives 11.999 and so 11, which keeps the root within 0..11.
            g.keyRoot = (int)std::floor (11.999f * v);
            break;
        case MidiTargetKind::ScaleSelect:
            g.scale = stepIndex (v, kNumScales);
            break;
        case MidiTargetKind::VoiceKnob:
            writeVoiceKnob (selected, sub, v);
            break;
        case MidiTargetKind::VoiceFxSend:
            selected.fxSend = v;
            break;
        case MidiTargetKind::GlobalKnob:
            writeGlobalKnob (sub, v, s);
            break;
        case MidiTargetKind::ChainMode:
            g.chainMode = stepIndex (v, kNumChainModes);
            break;
        case MidiTargetKind::LaneFxSend:
            s.voices[(size_t)sub].fxSend = v;
            break;
        case MidiTargetKind::LaneLength:
            // The length goes to the bank being edited. It runs from 1 to 16: v = 0.5 gives 7.5,
            // which rounds to 8 and is stored as 9.
            s.banks[(size_t)juce::jlimit (0, kNumBanks - 1, g.editPattern)].lanes[(size_t)sub].length =
                (int)rounded (15.0f * v) + 1;
            break;
        case MidiTargetKind::MorphSignal:
            writeHostBacked (g.globalSignal, v, H::globalSignal, s.hostPushes);
            break;
        case MidiTargetKind::MorphWarp:
            writeHostBacked (g.globalAlien, v, H::globalAlien, s.hostPushes);
            break;
        case MidiTargetKind::OrbitRate:
            m.orbitRate = stepIndex (v, kNumRates);
            break;
        case MidiTargetKind::OrbitRadius:
            m.orbitRadius = 0.15f + 0.7f * v;
            break;
        case MidiTargetKind::SculptKnob:
            // sculptDrive has index -1: its field is written and the push is dropped.
            writeHostBacked (m.*kSculptKnobs[sub].field, v, kSculptKnobs[sub].hostParameter, s.hostPushes);
            break;
        case MidiTargetKind::LfoRate:
            m.lfos[(size_t)sub].rate = stepIndex (v, kNumRates);
            break;
        case MidiTargetKind::LfoDepth:
            m.lfos[(size_t)sub].depth = 2.0f * v - 1.0f;
            break;
        case MidiTargetKind::FxSlotParam:
            // sub packs 4 x slot + knob: sub 6 is slot 1, knob 2, which is p3.
            m.slots[(size_t)(sub / 4)].*kFxSlotKnobs[sub % 4] = v;
            break;
        case MidiTargetKind::FxRackDryLevel:
            writeHostBacked (m.dryLevel, v, H::dryLevel, s.hostPushes);
            break;
        default:
            break;
    }
}

} // namespace Tindrel
