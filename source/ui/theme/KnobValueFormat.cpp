/*
 * Turns knob values into captions by scaling, rounding to a whole number and adding a sign, letter
 * or unit.
 */
#include "KnobValueFormat.h"

#include <cmath>

namespace Tindrel::Theme
{
namespace
{
    // Halves round away from zero; anything not finite reads as 0.
    long roundedCaptionNumber (double value)
    {
        // The clamp keeps the result within a 32-bit long, where lround would otherwise overflow.
        return std::isfinite (value) ? std::lround (juce::jlimit (-1.0e9, 1.0e9, value)) : 0;
    }
} // namespace

juce::String formatPercent (double value)
{
    return juce::String (roundedCaptionNumber (value * 100.0)) + "%";
}

juce::String formatSemitones (double value)
{
    const auto semitones = roundedCaptionNumber (value);
    // The sign follows the rounded number, so 0.4 reads "0st" and not "+0st".
    return (semitones > 0 ? "+" : "") + juce::String (semitones) + "st";
}

juce::String formatPan (double value)
{
    const auto steps = roundedCaptionNumber (value * 50.0);
    // One step either side still counts as centre: 0.02 reads "C", 0.04 reads "R2".
    if (std::abs (steps) <= 1)
        return "C";
    return (steps < 0 ? "L" : "R") + juce::String (std::abs (steps));
}

std::function<juce::String (double)> makeKnobFormatter (KnobValueFormat format)
{
    switch (format)
    {
        case KnobValueFormat::Semitones:
            return formatSemitones;
        case KnobValueFormat::Pan:
            return formatPan;
        case KnobValueFormat::Percent:
        default:
            return formatPercent;
    }
}
} // namespace Tindrel::Theme
