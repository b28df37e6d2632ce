#include "PunchStage.h"

#include "dsp/math/VectorDispatch.h"
#include "dsp/model/SessionModel.h"

#include <cmath>

namespace Tindrel
{

PunchStage::Run PunchStage::startRun (float punch) noexcept
{
    const float amount = clampUnit (punch);
    if (amount <= 0.01f)
        return { false, amount, 1.0f, 1.0f };
    if (!sameBits (amount, tunedAmount))
    {
        tunedAmount = amount;
        baseGain = 1.0f + 0.72f * amount;
        makeUp = 1.0f / std::sqrt (baseGain);
    }
    return { true, amount, baseGain, makeUp };
}

void PunchStage::clipRun (const Run& run, float* left, float* right, float* lift, int frames) noexcept
{
    runVectorised (
        [&] [[gnu::always_inline]]
        {
            // Copies the frames' stores cannot alias, std::max (lift, 0) as a
            // select, and the clamp and curve of the clipper in loops of their
            // own, so that each vectorises.
            const float makeUp = run.makeUp, baseGain = run.baseGain, amount = run.amount;
            float* gain = lift;
            for (int i = 0; i < frames; ++i)
                gain[i] = baseGain * (1.0f + 2.4f * amount * (lift[i] < 0.0f ? 0.0f : lift[i]));
            for (int i = 0; i < frames; ++i)
            {
                left[i] = softClipClamp (gain[i] * left[i]);
                right[i] = softClipClamp (gain[i] * right[i]);
            }
            for (int i = 0; i < frames; ++i)
            {
                left[i] = softClipCurve (left[i]) * makeUp;
                right[i] = softClipCurve (right[i]) * makeUp;
            }
        });
}

} // namespace Tindrel
