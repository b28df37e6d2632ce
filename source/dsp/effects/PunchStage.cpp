#include "PunchStage.h"

#include "DspGuards.h"
#include "dsp/math/VectorDispatch.h"
#include "dsp/model/SessionModel.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Tindrel
{

void PunchStage::processRun (float* left, float* right, int frames, float punch) noexcept
{
    const float amount = clampUnit (punch);
    if (amount <= 0.01f)
        return;
    if (!sameBits (amount, tunedAmount))
    {
        tunedAmount = amount;
        baseGain = 1.0f + 0.72f * amount;
        makeUp = 1.0f / std::sqrt (baseGain);
    }

    // The followers' recursion first, then the clipper across the run.
    const auto count = static_cast<std::size_t> (std::clamp (frames, 0, kMaxRunFrames));
    std::array<float, kMaxRunFrames> gain;
    for (std::size_t i = 0; i < count; ++i)
    {
        const float e = (std::fabs (left[i]) + std::fabs (right[i])) * 0.5f;
        punchFast = guardState (punchFast + (e - punchFast) * 0.14f);
        punchSlow = guardState (punchSlow + (e - punchSlow) * 0.008f);
        // The followers are guarded finite, so max does what fmax would, without a library call.
        gain[i] = baseGain * (1.0f + 2.4f * amount * std::max (punchFast - punchSlow, 0.0f));
    }
    runVectorised (
        [&] [[gnu::always_inline]]
        {
            for (std::size_t i = 0; i < count; ++i)
            {
                left[i] = softClip (gain[i] * left[i]) * makeUp;
                right[i] = softClip (gain[i] * right[i]) * makeUp;
            }
        });
}

} // namespace Tindrel
