#pragma once

// Small numeric helpers shared by the voice engine and its models.

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/model/SessionModel.h"

namespace Tindrel
{

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kPi = 3.14159265358979323846f;

// Offline renders run without flush-to-zero, so decaying states are flushed
// by hand; the cut-off mirrors what the processor's FTZ guard would do.
inline float flushDenormal (float x) noexcept
{
    return std::fabs (x) < std::numeric_limits<float>::min() ? 0.0f : x;
}

// Restored sessions may carry NaN or infinities; each reader picks its fallback.
inline float finiteOr (float x, float fallback) noexcept
{
    return std::isfinite (x) ? x : fallback;
}

// A draw advances the generator one step and reads the new state.
inline std::uint32_t drawNext (std::uint32_t& state) noexcept
{
    state = nextRandomState (state);
    return state;
}

// -1..1: the state as a signed 32-bit integer times 2^-31.
inline float signedDraw (std::uint32_t state) noexcept
{
    return static_cast<float> (static_cast<std::int32_t> (state)) * 4.656612873077392578125e-10f;
}

// 0..1, derived from the signed draw (the voice engine's own convention).
inline float unitDraw (std::uint32_t state) noexcept
{
    return 0.5f * signedDraw (state) + 0.5f;
}

} // namespace Tindrel
