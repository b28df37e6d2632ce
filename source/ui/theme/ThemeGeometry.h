#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

// Small guards and stroke styles shared by the kit's drawing code.
namespace Tindrel::Theme
{
// Nothing to draw for empty or non-finite areas; this also keeps gradients off zero-length axes.
inline bool isPaintable (juce::Rectangle<float> area)
{
    return area.isFinite() && area.getWidth() > 0.0f && area.getHeight() > 0.0f;
}

// Device pixels per drawing unit of `g` (a display's scale), kept within 1 to 4 for pictures sized from it.
inline float physicalPixelScale (juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    return std::isfinite (scale) ? juce::jlimit (1.0f, 4.0f, scale) : 1.0f;
}

inline juce::PathStrokeType roundedStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}
} // namespace Tindrel::Theme
