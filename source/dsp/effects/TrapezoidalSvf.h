#pragma once

#include "DspGuards.h"
#include "FloatLanes.h" // the guard the filter finds for both channels side by side

namespace Tindrel
{

// Coefficients of the trapezoidal state-variable filter for one frame; shared by
// both channels.
struct SvfCoefficients
{
    float a1, a2, a3;

    // g = tan(pi * fc / sampleRate); k is the damping (lower rings more).
    static SvfCoefficients make (float g, float k) noexcept
    {
        const float a1 = 1.0f / (1.0f + g * (g + k));
        const float a2 = g * a1;
        return { a1, a2, g * a2 };
    }
};

template <typename Sample>
struct SvfOutputs
{
    Sample low;
    Sample band;
};

// One step of the filter; s1 and s2 are its integrator states. Sample is float
// or a FloatLanes of both channels.
template <typename Sample>
inline SvfOutputs<Sample> tickTrapezoidalSvf (const SvfCoefficients& c, Sample vin, Sample& s1, Sample& s2) noexcept
{
    const Sample vd = vin - s2;
    const Sample vb = c.a1 * s1 + c.a2 * vd;
    const Sample vl = s2 + c.a2 * s1 + c.a3 * vd;
    s1 = guardState (2.0f * vb - s1);
    s2 = guardState (2.0f * vl - s2);
    return { vl, vb };
}

} // namespace Tindrel
