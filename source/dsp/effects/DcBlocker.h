#pragma once

#include "FloatLanes.h"

namespace Tindrel
{

// First-order DC blocker of both channels (pole at 0.9965) ahead of the master stages.
struct DcBlocker
{
    FloatLanes dcInput{};
    FloatLanes dcOutput{};

    void reset() noexcept
    {
        dcInput = FloatLanes{};
        dcOutput = FloatLanes{};
    }

    FloatLanes process (FloatLanes x) noexcept
    {
        x = finiteOrZero (x); // an overflowed sum must not linger in the input state
        const FloatLanes y = x - dcInput + 0.9965f * dcOutput;
        dcInput = x;
        dcOutput = guardState (y);
        return y;
    }
};

} // namespace Tindrel
