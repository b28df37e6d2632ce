#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The value captions of the editor's knobs.
namespace Tindrel::Theme
{
enum class KnobValueFormat
{
    Percent,   // round(v * 100) + "%"
    Semitones, // "+12st", "0st", "-5st"
    Pan        // "L50", "C", "R25"
};

juce::String formatPercent (double value);
juce::String formatSemitones (double value);
juce::String formatPan (double value);

std::function<juce::String (double)> makeKnobFormatter (KnobValueFormat);
} // namespace Tindrel::Theme
