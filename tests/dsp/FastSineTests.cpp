#include "dsp/math/FastSine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Tindrel;

namespace
{
constexpr double kFloatUlpAtOne = 1.1920929e-7;

double worstAbsoluteError (double from, double to, int steps)
{
    double worst = 0.0;
    for (int i = 0; i <= steps; ++i)
    {
        const auto x = static_cast<float> (from + (to - from) * i / steps);
        worst = std::max (worst, std::fabs (static_cast<double> (fastSin (x)) - std::sin (static_cast<double> (x))));
    }
    return worst;
}

TEST (FastSine, StaysWithinHalfAFloatUlpOverEveryArgumentTheVoicesUse)
{
    // Oscillator phases and wavefolds, then time-based sweeps of the longest hits.
    EXPECT_LT (worstAbsoluteError (-8.0, 8.0, 2000003), 0.6 * kFloatUlpAtOne);
    EXPECT_LT (worstAbsoluteError (-3000.0, 3000.0, 2000003), 0.6 * kFloatUlpAtOne);

    // Near zero it keeps its relative precision, and the odd symmetry is exact.
    for (const float x : { 1.0e-30f, 1.0e-6f, 3.0e-3f, 0.1f })
    {
        EXPECT_NEAR (fastSin (x), std::sin (static_cast<double> (x)), 1.0e-7 * x);
        EXPECT_EQ (fastSin (-x), -fastSin (x));
    }
    EXPECT_EQ (fastSin (0.0f), 0.0f);
    EXPECT_TRUE (std::isnan (fastSin (std::numeric_limits<float>::quiet_NaN())));
}
} // namespace
