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

void PunchStage::clipRun (const Run& run, float* left, float* right, const float* gain, int frames) noexcept
{
    const float makeUp = run.makeUp;
    runVectorised (
        [&] [[gnu::always_inline]]
        {
            for (int i = 0; i < frames; ++i)
            {
                left[i] = softClip (gain[i] * left[i]) * makeUp;
                right[i] = softClip (gain[i] * right[i]) * makeUp;
            }
        });
}

} // namespace Tindrel
