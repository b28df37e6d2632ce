#pragma once

#include "DspGuards.h"
#include "dsp/math/VectorDispatch.h"
#include "dsp/model/SessionModel.h"

namespace Tindrel
{

// Master gain as applied before the output clipper: 1.15 * masterGain, held to 0..1.45.
inline float masterOutputGain (float masterGain) noexcept
{
    return clampParam (1.15f * masterGain, 0.0f, 1.45f);
}

// The last stage: soft clip of the gained samples, and silence for anything not
// finite, so the output never leaves +-172/171. The clamp and the curve run as
// loops of their own, so that both vectorise.
inline void clipOutputRun (const float* left, const float* right, int frames, float gain, float* outLeft,
                           float* outRight) noexcept
{
    runVectorised (
        [&] [[gnu::always_inline]]
        {
            const float g = gain;
            for (int i = 0; i < frames; ++i)
            {
                outLeft[i] = softClipClamp (g * left[i]);
                outRight[i] = softClipClamp (g * right[i]);
            }
            for (int i = 0; i < frames; ++i)
            {
                outLeft[i] = finiteOrZero (softClipCurve (outLeft[i]));
                outRight[i] = finiteOrZero (softClipCurve (outRight[i]));
            }
        });
}

} // namespace Tindrel
