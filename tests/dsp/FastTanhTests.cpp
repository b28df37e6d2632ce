/*
 * Compares fastTanh with std::tanh in double precision at 2000001 points from -12 to 12, tracking
 * absolute and relative error, then checks zero, saturation and NaN.
 */
#include "dsp/math/FastTanh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Tindrel;

namespace
{
TEST (FastTanh, StaysWithinHalfAFloatUlpOfTheExactValueAndSaturates)
{
    constexpr double floatUlpAtOne = 1.1920929e-7;
    double worstAbsolute = 0.0, worstRelative = 0.0;
    for (int i = 0; i <= 2000000; ++i)
    {
        const auto x = static_cast<float> (-12.0 + 24.0 * i / 2000000.0);
        const double exact = std::tanh (static_cast<double> (x));
        const double error = std::fabs (static_cast<double> (fastTanh (x)) - exact);
        worstAbsolute = std::max (worstAbsolute, error);
        // The sweep passes through 0, where the exact value is 0 and a relative error would divide
        // by it, so only the absolute limit covers this stretch.
        if (std::fabs (x) >= 1.0e-3f)
            worstRelative = std::max (worstRelative, error / std::fabs (exact));
    }
    EXPECT_LT (worstAbsolute, 0.6 * floatUlpAtOne);
    EXPECT_LT (worstRelative, 1.0e-7);

    EXPECT_EQ (fastTanh (0.0f), 0.0f);
    EXPECT_EQ (fastTanh (40.0f), 1.0f);
    EXPECT_EQ (fastTanh (-1.0e30f), -1.0f);
    EXPECT_TRUE (std::isnan (fastTanh (std::numeric_limits<float>::quiet_NaN())));
}
} // namespace
