#pragma once

// Sine and cosine together for the effects' per-frame LFOs, worked in float
// so that a chunk's frames run eight to a vector register; within a few float
// ulps of std::sin and std::cos (tests/dsp/SineCosineTests.cpp).

#include <cstdint>
#include <numbers>

namespace Tindrel
{

struct SineCosine
{
    float sine;
    float cosine;
};

// sin and cos of 2 pi turn, for turn in 0..1 (an LFO's phase). Selects only,
// no branch or table, so that a loop of them vectorises.
inline SineCosine sineCosineOfTurn (float turn) noexcept
{
    // Whole quarter turns by rounding (exact: 4 turn is), and what is left as an
    // angle of at most pi/4 either way.
    const float quarterTurns = 4.0f * turn;
    const auto quadrant = static_cast<std::int32_t> (quarterTurns + 0.5f);
    const float r = (quarterTurns - static_cast<float> (quadrant)) * (0.5f * std::numbers::pi_v<float>);
    const float z = r * r;

    // Taylor series to r^9 and r^10 (remainders below 1e-9 on |r| <= pi / 4).
    const float s = r + (r * z) * (-1.0f / 6.0f + z * (1.0f / 120.0f + z * (-1.0f / 5040.0f + z * (1.0f / 362880.0f))));
    const float c =
        1.0f - 0.5f * z + (z * z) * (1.0f / 24.0f + z * (-1.0f / 720.0f + z * (1.0f / 40320.0f + z * (-1.0f / 3628800.0f))));

    // Quadrant 1 swaps them and flips the cosine, 2 flips both, 3 swaps and flips the sine.
    const bool odd = (quadrant & 1) != 0;
    const float a = odd ? c : s, b = odd ? s : c;
    return { (quadrant & 2) != 0 ? -a : a, ((quadrant + 1) & 2) != 0 ? -b : b };
}

} // namespace Tindrel
