#pragma once

#include "dsp/model/SessionModel.h"

#include <cstdint>

// Deterministic white noise in -1..1 for the effect tests.
class TestNoise
{
public:
    explicit TestNoise (std::uint32_t seed = 0x1234567u) : state (seed) {}

    float next() noexcept
    {
        state = Tindrel::nextRandomState (state);
        return static_cast<float> (static_cast<std::int32_t> (state)) * (1.0f / 2147483648.0f);
    }

private:
    std::uint32_t state;
};
