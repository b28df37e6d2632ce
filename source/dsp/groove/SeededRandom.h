#pragma once

#include "dsp/model/SessionModel.h"

#include <cstdint>

namespace Tindrel
{

// The shared 32-bit generator, advanced one step per draw. The draw order of
// every caller is part of its contract: factory presets are rebuilt from seeds.
class SeededRandom
{
public:
    explicit SeededRandom (std::uint32_t initialState) noexcept : state (initialState) {}

    // Advances once and returns the top 24 bits as 0..1 (exact in a float).
    float nextUnit() noexcept
    {
        state = nextRandomState (state);
        return static_cast<float> (state >> 8) * (1.0f / 16777216.0f);
    }

    std::uint32_t getState() const noexcept { return state; }

private:
    std::uint32_t state;
};

} // namespace Tindrel
