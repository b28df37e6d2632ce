#pragma once

#include "StereoFrame.h"

namespace Tindrel
{

// First-order DC blocker of both channels (pole at 0.9965) ahead of the master stages.
struct DcBlocker
{
    StereoFrame dcInput{};
    StereoFrame dcOutput{};

    void reset() noexcept
    {
        dcInput = StereoFrame{};
        dcOutput = StereoFrame{};
    }

    StereoFrame process (StereoFrame x) noexcept
    {
        x = finiteOrZero (x); // an overflowed sum must not linger in the input state
        const StereoFrame y = x - dcInput + 0.9965f * dcOutput;
        dcInput = x;
        dcOutput = guardState (y);
        return y;
    }
};

} // namespace Tindrel
