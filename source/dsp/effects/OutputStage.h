#pragma once

#include "DspGuards.h"
#include "dsp/model/SessionModel.h"

namespace Tindrel
{

// Master gain as applied before the output clipper: 1.15 * masterGain, held to 0..1.45.
inline float masterOutputGain (float masterGain) noexcept
{
    return clampParam (1.15f * masterGain, 0.0f, 1.45f);
}

// The last stage: soft clip of the gained sample, and silence for anything not finite,
// so the output never leaves +-172/171.
inline float clipOutputSample (float x, float gain) noexcept
{
    return finiteOrZero (softClip (gain * x));
}

} // namespace Tindrel
