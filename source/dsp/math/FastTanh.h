#pragma once

// tanh for the per-sample paths. The library's tanhf goes through expm1f and
// costs about twice this; worked in double, this lands within about half a
// float ulp of the exact value (tests/dsp/FastTanhTests.cpp).

#include <cmath>

namespace Tindrel
{

inline float fastTanh (float x) noexcept
{
    // Beyond +-20 tanh is 1 to far more than float precision; the clamp also
    // keeps the exponential finite. A NaN passes both compares and stays NaN.
    const double clamped = x < -20.0f ? -20.0 : (x > 20.0f ? 20.0 : static_cast<double> (x));
    return static_cast<float> (1.0 - 2.0 / (std::exp (2.0 * clamped) + 1.0));
}

} // namespace Tindrel
