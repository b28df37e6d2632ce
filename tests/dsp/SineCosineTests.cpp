/*
 * Checks sineCosineOfTurn against the double-precision library over one turn, first in a fine
 * sweep, then at the eighths.
 */
#include "dsp/effects/SineCosine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Tindrel;

namespace
{
TEST (SineCosine, MatchesTheLibraryToAFewFloatUlpsAcrossATurn)
{
    // Every quadrant and the turns on their borders, where the rounding picks one.
    constexpr int steps = 1000003;
    double worst = 0.0;
    for (int i = 0; i <= steps; ++i)
    {
        const float turn = static_cast<float> (i) / steps;
        // The reference angle comes from the already rounded float turn, so the rounding of i /
        // steps does not count as an error of the function under test.
        const double angle = 2.0 * std::numbers::pi * static_cast<double> (turn);
        const auto sc = sineCosineOfTurn (turn);
        worst = std::max ({ worst, std::fabs (sc.sine - std::sin (angle)), std::fabs (sc.cosine - std::cos (angle)) });
    }
    EXPECT_LT (worst, 3.0e-7);

    for (const float turn : { 0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1.0f })
    {
        const double angle = 2.0 * std::numbers::pi * static_cast<double> (turn);
        EXPECT_NEAR (sineCosineOfTurn (turn).sine, std::sin (angle), 3.0e-7) << turn;
        EXPECT_NEAR (sineCosineOfTurn (turn).cosine, std::cos (angle), 3.0e-7) << turn;
    }
    // Zero has to give exactly 0 and 1; the tolerance above would let a tiny offset through.
    EXPECT_EQ (sineCosineOfTurn (0.0f).sine, 0.0f);
    EXPECT_EQ (sineCosineOfTurn (0.0f).cosine, 1.0f);
}
} // namespace
