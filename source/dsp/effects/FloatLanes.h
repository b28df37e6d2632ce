#pragma once

#include "DspGuards.h"
#include "dsp/math/LaneMagnitude.h"

#include <cfloat>
#include <cstdint>

namespace Tindrel
{

// Four floats in one vector register: both channels of a frame side by side
// (the upper two lanes idle at zero) or four taps, so that a recursion over
// frames does its work once for all of them. Every lane rounds as the scalar
// code does; plain x86-64 has the four-lane register, so it needs no dispatch.
using FloatLanes = float __attribute__ ((vector_size (16)));

inline FloatLanes stereoFrame (float left, float right) noexcept
{
    return FloatLanes{ left, right, 0.0f, 0.0f };
}

inline FloatLanes splat (float x) noexcept
{
    return FloatLanes{ x, x, x, x };
}

inline FloatLanes magnitudeOf (FloatLanes x) noexcept
{
    return laneMagnitude (x);
}

// finiteOrZero for both channels.
inline FloatLanes finiteOrZero (FloatLanes x) noexcept
{
    return magnitudeOf (x) <= FLT_MAX ? x : FloatLanes{};
}

// guardState for both channels.
inline FloatLanes guardState (FloatLanes x) noexcept
{
    const FloatLanes magnitude = magnitudeOf (x);
    return (magnitude >= 1.0e-20f) & (magnitude <= FLT_MAX) ? x : FloatLanes{};
}

// The engine's softClip for both channels.
inline FloatLanes softClip (FloatLanes x) noexcept
{
    x = x < -4.0f ? splat (-4.0f) : (x > 4.0f ? splat (4.0f) : x);
    const FloatLanes x2 = x * x;
    return x * (x2 + 27.0f) / (9.0f * x2 + 27.0f);
}

} // namespace Tindrel
