/*
 * Constant tables of knob captions, ranges, defaults and value formats, with ranges and defaults
 * in the knob's own units.
 */
#pragma once

#include "KnobValueFormat.h"

#include <array>

// The editor's fourteen knobs: eight per voice, six global macros.
namespace Tindrel::Theme
{
// Rows fill these fields by position. Swapping two of the doubles would still compile and silently
// change what each row means.
struct KnobSpec
{
    const char* name;
    double minimum;
    double maximum;
    double defaultValue;
    KnobValueFormat format;
};

// PITCH and PAN run either side of zero and start there, at mid-range.
inline constexpr std::array<KnobSpec, 8> kVoiceKnobSpecs{ {
    { "MATERIAL", 0.0, 1.0, 0.30, KnobValueFormat::Percent },
    { "TENSION", 0.0, 1.0, 0.35, KnobValueFormat::Percent },
    { "PITCH", -24.0, 24.0, 0.0, KnobValueFormat::Semitones },
    { "DECAY", 0.0, 1.0, 0.38, KnobValueFormat::Percent },
    { "TONE", 0.0, 1.0, 0.55, KnobValueFormat::Percent },
    { "DRIFT", 0.0, 1.0, 0.32, KnobValueFormat::Percent },
    { "PAN", -1.0, 1.0, 0.0, KnobValueFormat::Pan },
    { "LEVEL", 0.0, 1.0, 0.80, KnobValueFormat::Percent },
} };

// OUTPUT goes above 1: in the percent format its maximum reads 120% and its default 85%.
inline constexpr std::array<KnobSpec, 6> kGlobalKnobSpecs{ {
    { "SIGNAL", 0.0, 1.0, 0.20, KnobValueFormat::Percent },
    { "WARP", 0.0, 1.0, 0.22, KnobValueFormat::Percent },
    { "TIGHT", 0.0, 1.0, 0.50, KnobValueFormat::Percent },
    { "DENSITY", 0.0, 1.0, 0.88, KnobValueFormat::Percent },
    { "GRAVITY", 0.0, 1.0, 0.28, KnobValueFormat::Percent },
    { "OUTPUT", 0.0, 1.2, 0.85, KnobValueFormat::Percent },
} };
} // namespace Tindrel::Theme
