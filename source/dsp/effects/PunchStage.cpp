#include "PunchStage.h"

#include "DspGuards.h"
#include "dsp/model/SessionModel.h"

#include <algorithm>
#include <cmath>

namespace Tindrel
{

void PunchStage::process (float& left, float& right, float punch) noexcept
{
    const float amount = clampUnit (punch);
    if (amount <= 0.01f)
        return;

    const float e = (std::fabs (left) + std::fabs (right)) * 0.5f;
    punchFast = guardState (punchFast + (e - punchFast) * 0.14f);
    punchSlow = guardState (punchSlow + (e - punchSlow) * 0.008f);

    if (!sameBits (amount, tunedAmount))
    {
        tunedAmount = amount;
        baseGain = 1.0f + 0.72f * amount;
        makeUp = 1.0f / std::sqrt (baseGain);
    }
    // The followers are guarded finite, so max does what fmax would, without a library call.
    const float gain = baseGain * (1.0f + 2.4f * amount * std::max (punchFast - punchSlow, 0.0f));
    left = softClip (gain * left) * makeUp;
    right = softClip (gain * right) * makeUp;
}

} // namespace Tindrel
