#pragma once

// Inline sine for the voices' per-sample paths, where the library's sinf and
// its range branches were most of the cost. Worked in double, it lands within
// about half a float ulp of the exact value (tests/dsp/FastSineTests.cpp).

#include <bit>
#include <cstdint>

namespace Tindrel
{

// sin(x) for |x| below 1e6; a NaN stays NaN.
inline float fastSin (float x) noexcept
{
    constexpr double invPi = 0.31830988618379067154;
    constexpr double pi = 3.14159265358979323846;
    // Adding and removing 1.5 * 2^52 rounds to the nearest whole number of
    // half turns; the sum's lowest bit says whether that number is odd.
    constexpr double roundingShift = 6755399441055744.0;

    const auto xd = static_cast<double> (x);
    const double shifted = xd * invPi + roundingShift;
    // sin(x) = (-1)^k sin(x - k pi), and the series is odd: flipping the
    // reduced argument flips the result exactly. The sign is ready before r,
    // so it costs no time on the chain, unlike flipping the finished sine.
    const double sign = std::bit_cast<double> (std::bit_cast<std::uint64_t> (1.0) | std::bit_cast<std::uint64_t> (shifted) << 63);
    const double r = xd - (shifted - roundingShift) * pi; // |r| <= pi / 2
    const double z = r * r;
    const double signedR = sign * r;

    // Taylor series to r^13 (remainder below 1e-10), evaluated in pairs so the
    // multiplications overlap instead of waiting on each other.
    const double z2 = z * z;
    const double low = -1.0 / 6.0 + z * (1.0 / 120.0);
    const double mid = -1.0 / 5040.0 + z * (1.0 / 362880.0);
    const double high = -1.0 / 39916800.0 + z * (1.0 / 6227020800.0);
    const double poly = low + z2 * (mid + z2 * high);
    return static_cast<float> (signedR + (signedR * z) * poly);
}

} // namespace Tindrel
