#pragma once

// Small numeric helpers shared by the voice engine and its models.

#include <cmath>
#include <cstdint>

#include "dsp/math/FastSine.h"
#include "dsp/model/SessionModel.h"

namespace Tindrel
{

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kPi = 3.14159265358979323846f;

// A phase just past a full turn, brought back by one turn.
inline float wrapPhase (float phase) noexcept
{
    return phase > kTwoPi ? phase - kTwoPi : phase;
}

// Offline renders run without the processor's flush-to-zero guard, and a
// float resonator can also hover in a limit cycle just above the subnormal
// range; anything 600 dB below full scale is therefore cut to zero.
constexpr float kInaudible = 1.0e-30f;

inline float flushToZero (float x) noexcept
{
    return std::fabs (x) < kInaudible ? 0.0f : x;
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
