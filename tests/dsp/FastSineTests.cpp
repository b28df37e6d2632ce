/*
 * Measures fastSin and fastSinPrecise against std::sin in double precision. One sweep function
 * takes either of them as a function pointer and returns its largest absolute error over a range,
 * and the test holds that to a multiple of the float spacing at 1. Small arguments, odd symmetry,
 * zero and NaN are checked apart from the sweeps.
 */
#include "dsp/math/FastSine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Tindrel;

namespace
{
constexpr double kFloatUlpAtOne = 1.1920929e-7;

using Sine = float (*) (float) noexcept;

double worstAbsoluteError (Sine sine, double from, double to, int steps)
{
    double worst = 0.0;
    for (int i = 0; i <= steps; ++i)
    {
        // Rounding to float comes first, so both sines see the same argument and its rounding does
        // not count as error.
        const auto x = static_cast<float> (from + (to - from) * i / steps);
        worst = std::max (worst, std::fabs (static_cast<double> (sine (x)) - std::sin (static_cast<double> (x))));
    }
    return worst;
}

struct SineCase
{
    const char* name;
    Sine sine;
    double ulps;
};

TEST (FastSine, BothSinesStayWithinTheirErrorOverEveryArgumentTheVoicesUse)
{
    for (const SineCase& c : { SineCase{ "float", fastSin, 1.5 }, SineCase{ "double", fastSinPrecise, 0.6 } })
    {
        // Oscillator phases and wavefolds, then time-based sweeps of the longest hits.
        EXPECT_LT (worstAbsoluteError (c.sine, -8.0, 8.0, 2000003), c.ulps * kFloatUlpAtOne) << c.name;
        EXPECT_LT (worstAbsoluteError (c.sine, -3000.0, 3000.0, 2000003), c.ulps * kFloatUlpAtOne) << c.name;
        EXPECT_LT (worstAbsoluteError (c.sine, -1.0e5, 1.0e5, 2000003), c.ulps * kFloatUlpAtOne) << c.name;

        // Near zero it keeps its relative precision, and the odd symmetry is exact.
        for (const float x : { 1.0e-30f, 1.0e-6f, 3.0e-3f, 0.1f })
        {
            // The tolerance scales with x: at 3.0e-3 it is 3.0e-10, far below the sweeps' absolute
            // limits.
            EXPECT_NEAR (c.sine (x), std::sin (static_cast<double> (x)), 1.0e-7 * x) << c.name;
            EXPECT_EQ (c.sine (-x), -c.sine (x)) << c.name;
        }
        EXPECT_EQ (c.sine (0.0f), 0.0f) << c.name;
        EXPECT_TRUE (std::isnan (c.sine (std::numeric_limits<float>::quiet_NaN()))) << c.name;
    }
}
} // namespace
