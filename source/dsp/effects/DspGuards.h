#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace Tindrel
{

// Clamp that sends NaN to the lower bound: values restored from a session or
// pushed by modulation may be anything, and the DSP must never see them raw.
inline float clampParam (float x, float lo, float hi) noexcept
{
    if (!(x >= lo))
        return lo;
    return x > hi ? hi : x;
}

inline float clampUnit (float x) noexcept
{
    return clampParam (x, 0.0f, 1.0f);
}

// Non-finite samples become silence.
inline float finiteOrZero (float x) noexcept
{
    return std::fabs (x) <= FLT_MAX ? x : 0.0f;
}

// For recursive states: a non-finite value resets to 0 so one bad sample cannot
// silence the instrument until a reset, and tiny values flush to 0 so decays
// never hang on subnormals when the caller runs without flush-to-zero.
inline float guardState (float x) noexcept
{
    const float magnitude = std::fabs (x);
    // Both compares, then one select: no branch on a recursion's chain.
    return (magnitude >= 1.0e-20f) & (magnitude <= FLT_MAX) ? x : 0.0f;
}

// Equality for caches keyed on controls: bit for bit, so a NaN key never matches
// and whatever depends on it is worked out afresh.
inline bool sameBits (float a, float b) noexcept
{
    return std::bit_cast<std::uint32_t> (a) == std::bit_cast<std::uint32_t> (b) && a == a;
}

} // namespace Tindrel
