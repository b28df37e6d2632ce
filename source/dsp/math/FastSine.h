#pragma once

// Inline sine for the voices' per-sample paths, where the library's sinf and
// its range branches were most of the cost. Worked in float, so a loop over a
// chunk runs eight lanes under AVX2; it lands within about 1.3 float ulp of
// the exact value (tests/dsp/FastSineTests.cpp).

#include <bit>
#include <cstdint>

namespace Tindrel
{

// sin(x) for |x| below 1e5 (beyond, the reduction loses bits); a NaN stays NaN.
inline float fastSin (float x) noexcept
{
    constexpr float invPi = 0.318309886183790671538f;
    // Adding and removing 1.5 * 2^23 rounds to the nearest whole number of
    // half turns; the sum's lowest bit says whether that number is odd.
    constexpr float roundingShift = 12582912.0f;
    // Pi in three parts: the first two have so few bits that k times each is
    // exact below |x| = 5e4 (and within the argument's own rounding up to
    // 1e5), so the reduced argument keeps its bits.
    constexpr float piHigh = 3.140625f;
    constexpr float piMid = 0.0009670257568359375f;
    constexpr float piLow = static_cast<float> (3.14159265358979323846 - 3.140625 - 0.0009670257568359375);

    const float shifted = x * invPi + roundingShift;
    const float k = shifted - roundingShift;
    // sin(x) = (-1)^k sin(x - k pi), and the series is odd: flipping the
    // reduced argument flips the result exactly. The sign is ready before r,
    // so it costs no time on the chain, unlike flipping the finished sine.
    const float sign = std::bit_cast<float> (std::bit_cast<std::uint32_t> (1.0f) | std::bit_cast<std::uint32_t> (shifted) << 31);
    const float r = ((x - k * piHigh) - k * piMid) - k * piLow; // |r| <= pi / 2
    const float z = r * r;
    const float signedR = sign * r;

    // Odd polynomial to r^9, fitted over |r| <= pi / 2 (within 3e-8 before
    // rounding), evaluated in pairs so the multiplications overlap.
    const float z2 = z * z;
    const float low = -0.16666665956687302f + z * 0.008333241443457352f;
    const float high = -0.00019822646281924291f + z * 2.6344548143150816e-06f;
    const float poly = low + z2 * high;
    return signedR + (signedR * z) * poly;
}

// The same sine worked in double, within about half a float ulp, for a loop
// that feeds its own sine back through a steep fold: there the float sine's
// last bit grows into a different waveform within a few hundred samples.
inline float fastSinPrecise (float x) noexcept
{
    constexpr double invPi = 0.31830988618379067154;
    constexpr double pi = 3.14159265358979323846;
    constexpr double roundingShift = 6755399441055744.0; // 1.5 * 2^52, as above

    const auto xd = static_cast<double> (x);
    const double shifted = xd * invPi + roundingShift;
    const double sign = std::bit_cast<double> (std::bit_cast<std::uint64_t> (1.0) | std::bit_cast<std::uint64_t> (shifted) << 63);
    const double r = xd - (shifted - roundingShift) * pi;
    const double z = r * r;
    const double signedR = sign * r;

    // Taylor series to r^13 (remainder below 1e-10).
    const double z2 = z * z;
    const double low = -1.0 / 6.0 + z * (1.0 / 120.0);
    const double mid = -1.0 / 5040.0 + z * (1.0 / 362880.0);
    const double high = -1.0 / 39916800.0 + z * (1.0 / 6227020800.0);
    const double poly = low + z2 * (mid + z2 * high);
    return static_cast<float> (signedR + (signedR * z) * poly);
}

} // namespace Tindrel
