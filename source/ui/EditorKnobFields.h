#pragma once

#include "dsp/lfo/KnobIndex.h"
#include "dsp/model/SessionModel.h"

#include <array>
#include <cmath>

namespace Tindrel
{
// The session fields behind the editor's knobs: voice knob k edits field k of the
// selected voice; global knobs 0..4 edit the macros, knob 5 (OUTPUT) the master gain.
inline constexpr std::array<float VoiceParams::*, 8> kVoiceKnobFields{ &VoiceParams::material, &VoiceParams::tension,
                                                                       &VoiceParams::pitch,    &VoiceParams::decay,
                                                                       &VoiceParams::tone,     &VoiceParams::drift,
                                                                       &VoiceParams::pan,      &VoiceParams::level };

inline constexpr int kNumGlobalMacroKnobs = 5;
inline constexpr std::array<float GlobalParams::*, kNumGlobalMacroKnobs> kGlobalKnobFields{
    &GlobalParams::globalSignal, &GlobalParams::globalAlien, &GlobalParams::tightness, &GlobalParams::density,
    &GlobalParams::gravity
};

// Pitch is stored in whole semitones (halves away from zero); the others as they come.
inline float voiceKnobValueToField (int knob, double value) noexcept
{
    return knob == kVoiceKnobPitch ? (float)std::round (value) : (float)value;
}
} // namespace Tindrel
