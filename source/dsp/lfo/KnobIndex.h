#pragma once

// The fixed knob index 0..104 that the knob-LFO engine, the editor's knobs and
// the knob-LFO popover share: eight knobs per voice slot, then the five global
// macros, the four sculpt-filter knobs and four knobs per effect slot.

#include "dsp/model/SessionModel.h"

namespace Tindrel
{

constexpr int kKnobsPerVoice = 8;
constexpr int kVoiceKnobMaterial = 0;
constexpr int kVoiceKnobTension = 1;
constexpr int kVoiceKnobPitch = 2;
constexpr int kVoiceKnobDecay = 3;
constexpr int kVoiceKnobTone = 4;
constexpr int kVoiceKnobDrift = 5;
constexpr int kVoiceKnobPan = 6;
constexpr int kVoiceKnobLevel = 7;

constexpr int kSignalKnobIndex = kNumVoices * kKnobsPerVoice; // 80
constexpr int kWarpKnobIndex = 81;
constexpr int kTightnessKnobIndex = 82;
constexpr int kDensityKnobIndex = 83;
constexpr int kGravityKnobIndex = 84;
constexpr int kSculptCutoffKnobIndex = 85;
constexpr int kSculptResoKnobIndex = 86;
constexpr int kSculptMorphKnobIndex = 87;
constexpr int kSculptDriveKnobIndex = 88;

constexpr int kKnobsPerFxSlot = 4; // p1, p2, p3, mix
constexpr int kFirstFxSlotKnobIndex = 89;

constexpr bool isKnobIndex (int index) noexcept
{
    return index >= 0 && index < kNumKnobLfos;
}

constexpr int voiceKnobIndex (int voice, int knob) noexcept
{
    return kKnobsPerVoice * voice + knob;
}

constexpr int fxSlotKnobIndex (int slot, int knob) noexcept
{
    return kFirstFxSlotKnobIndex + kKnobsPerFxSlot * slot + knob;
}

// Voice slot a knob belongs to, or -1 for the global, sculpt and effect knobs.
constexpr int voiceOfKnobIndex (int index) noexcept
{
    return index >= 0 && index < kSignalKnobIndex ? index / kKnobsPerVoice : -1;
}

static_assert (kSignalKnobIndex == 80);
static_assert (fxSlotKnobIndex (kNumFxSlots - 1, kKnobsPerFxSlot - 1) == kNumKnobLfos - 1);

} // namespace Tindrel
