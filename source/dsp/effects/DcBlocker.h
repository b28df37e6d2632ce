#pragma once

#include "DspGuards.h"

#include <array>

namespace Tindrel
{

// First-order DC blocker per channel (pole at 0.9965) ahead of the master stages.
struct DcBlocker
{
    std::array<float, 2> dcInput{};
    std::array<float, 2> dcOutput{};

    void reset() noexcept
    {
        dcInput = {};
        dcOutput = {};
    }

    float process (int channel, float x) noexcept
    {
        x = finiteOrZero (x); // an overflowed sum must not linger in the input state
        const float y = x - dcInput[channel] + 0.9965f * dcOutput[channel];
        dcInput[channel] = x;
        dcOutput[channel] = guardState (y);
        return y;
    }
};

} // namespace Tindrel
