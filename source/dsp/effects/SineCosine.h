#pragma once

// Sine and cosine together for the effects' per-frame LFOs, where the library's
// sincos was a measurable share of the rack. Worked in double to within a few
// double ulps, so the float values the effects take from it are those of
// std::sin and std::cos (tests/dsp/SineCosineTests.cpp).

#include <bit>
#include <cstdint>

namespace Tindrel
{

struct SineCosine
{
    double sine;
    double cosine;
};

// sin and cos of angle for |angle| below 1e5; a NaN gives NaNs.
inline SineCosine sineCosine (double angle) noexcept
{
    // pi/2 in two parts: the first has enough trailing zeros that k times it is
    // exact for any k this range reaches, so the reduction loses nothing.
    constexpr double halfPiHigh = 1.57079632673412561417e+00;
    constexpr double halfPiLow = 6.07710050650619224932e-11;
    constexpr double twoOverPi = 0.63661977236758134308;
    // Adding and removing 1.5 * 2^52 rounds to the nearest whole quarter turn;
    // the sum's low bits are that number modulo 4.
    constexpr double roundingShift = 6755399441055744.0;

    const double shifted = angle * twoOverPi + roundingShift;
    const auto quadrant = static_cast<unsigned> (std::bit_cast<std::uint64_t> (shifted)) & 3u;
    const double k = shifted - roundingShift;
    const double r = (angle - k * halfPiHigh) - k * halfPiLow; // |r| <= pi / 4
    const double z = r * r;

    // Taylor series to r^17 and r^18 (remainders below 1e-17 on |r| <= pi / 4).
    const double sinePoly =
        -1.0 / 6.0 +
        z * (1.0 / 120.0 +
             z * (-1.0 / 5040.0 + z * (1.0 / 362880.0 + z * (-1.0 / 39916800.0 +
                                                             z * (1.0 / 6227020800.0 + z * (-1.0 / 1307674368000.0 +
                                                                                            z * (1.0 / 355687428096000.0)))))));
    const double cosinePoly =
        1.0 / 24.0 +
        z * (-1.0 / 720.0 +
             z * (1.0 / 40320.0 +
                  z * (-1.0 / 3628800.0 +
                       z * (1.0 / 479001600.0 +
                            z * (-1.0 / 87178291200.0 + z * (1.0 / 20922789888000.0 + z * (-1.0 / 6402373705728000.0)))))));
    const double s = r + (r * z) * sinePoly;
    const double c = 1.0 - 0.5 * z + (z * z) * cosinePoly;

    switch (quadrant)
    {
        case 0:
            return { s, c };
        case 1:
            return { c, -s };
        case 2:
            return { -s, -c };
        default:
            return { -c, s };
    }
}

} // namespace Tindrel
