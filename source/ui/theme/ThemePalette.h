/*
 * Holds the colours the drawing code shares, as inline constants, so including it in many files
 * still gives one object per colour. In 0xff4d82e0, for instance, ff is alpha, 4d red, 82 green
 * and e0 blue. Every entry is fully opaque; code that needs a tint applies its own alpha.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's one palette of dark anodised hardware (ARGB, alpha first).
namespace Tindrel::Theme
{
inline const juce::Colour bgMain{ 0xff1b1b1e };
inline const juce::Colour bgRackBay{ 0xff141417 };
inline const juce::Colour bgWell{ 0xff0a0a0d };
inline const juce::Colour bgCard{ 0xff1e1e22 };
inline const juce::Colour bgCardTop{ 0xff222227 };
inline const juce::Colour bgCardBot{ 0xff19191d };
inline const juce::Colour bgCardHover{ 0xff28282e };
inline const juce::Colour borderSubtle{ 0xff101013 };
inline const juce::Colour bevelLight{ 0xff383940 };
inline const juce::Colour hairline{ 0xff292a30 };
inline const juce::Colour textPrimary{ 0xfff3f3f6 };
inline const juce::Colour textRow{ 0xffd2d3da };
inline const juce::Colour textMuted{ 0xff8a8c95 };
inline const juce::Colour textDim{ 0xff52545d };
inline const juce::Colour accentSapphire{ 0xff4d82e0 };
inline const juce::Colour accentGlacier{ 0xff76a6f5 };
inline const juce::Colour accentSilver{ 0xffd8e2f0 };
inline const juce::Colour accentMint{ 0xff6fbfa6 };
inline const juce::Colour accentIvory{ 0xffdcc08e };
inline const juce::Colour accentRed{ 0xffd9646a };
// Has the same value as heartRed but is a separate constant, so changing one leaves the other
// alone.
inline const juce::Colour recRed{ 0xffe54854 };
inline const juce::Colour accentAmber{ 0xffe2b55a };
inline const juce::Colour midiViolet{ 0xff8b74ff };
inline const juce::Colour midiMappedCyan{ 0xff4deeea };
inline const juce::Colour heartRed{ 0xffe54854 };
} // namespace Tindrel::Theme
