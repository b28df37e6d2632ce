#pragma once

#include "DspGuards.h"

#include <cfloat>
#include <cstdint>

namespace Tindrel
{

// Both channels of a frame side by side in one vector register, the upper two
// lanes idle at zero, so that a recursion over frames does its work once for
// the pair. Every lane rounds as the scalar code does; plain x86-64 has the
// four-lane register, so it needs no dispatch.
using StereoFrame = float __attribute__ ((vector_size (16)));
using StereoMask = std::int32_t __attribute__ ((vector_size (16)));

inline StereoFrame stereoFrame (float left, float right) noexcept
{
    return StereoFrame{ left, right, 0.0f, 0.0f };
}

inline StereoFrame splat (float x) noexcept
{
    return StereoFrame{ x, x, x, x };
}

inline StereoFrame magnitudeOf (StereoFrame x) noexcept
{
    return reinterpret_cast<StereoFrame> (reinterpret_cast<StereoMask> (x) & 0x7fffffff);
}

// finiteOrZero for both channels.
inline StereoFrame finiteOrZero (StereoFrame x) noexcept
{
    return magnitudeOf (x) <= FLT_MAX ? x : StereoFrame{};
}

// guardState for both channels.
inline StereoFrame guardState (StereoFrame x) noexcept
{
    const StereoFrame magnitude = magnitudeOf (x);
    return (magnitude >= 1.0e-20f) & (magnitude <= FLT_MAX) ? x : StereoFrame{};
}

// The engine's softClip for both channels.
inline StereoFrame softClip (StereoFrame x) noexcept
{
    x = x < -4.0f ? splat (-4.0f) : (x > 4.0f ? splat (4.0f) : x);
    const StereoFrame x2 = x * x;
    return x * (x2 + 27.0f) / (9.0f * x2 + 27.0f);
}

} // namespace Tindrel
