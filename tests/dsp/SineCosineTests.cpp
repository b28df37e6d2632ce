#include "dsp/effects/SineCosine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

using namespace Tindrel;

namespace
{
TEST (SineCosine, MatchesTheLibraryToAFewDoubleUlps)
{
    // The LFO angles (a full turn), then a wider sweep of both signs.
    for (const double span : { 2.0 * std::numbers::pi, 400.0 })
    {
        constexpr int steps = 1000003;
        double worst = 0.0;
        for (int i = 0; i <= steps; ++i)
        {
            const double angle = span * (2.0 * i / steps - (span > 10.0 ? 1.0 : 0.0));
            const auto sc = sineCosine (angle);
            worst = std::max ({ worst, std::fabs (sc.sine - std::sin (angle)), std::fabs (sc.cosine - std::cos (angle)) });
        }
        EXPECT_LT (worst, 8.0e-16) << "span " << span;
    }

    EXPECT_EQ (sineCosine (0.0).sine, 0.0);
    EXPECT_EQ (sineCosine (0.0).cosine, 1.0);
    const auto nan = sineCosine (std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE (std::isnan (nan.sine) && std::isnan (nan.cosine));
}
} // namespace
