#pragma once

#include <juce_graphics/juce_graphics.h>

// Small guards and stroke styles shared by the kit's drawing code.
namespace Tindrel::Theme
{
// Nothing to draw for empty or non-finite areas; this also keeps gradients off zero-length axes.
inline bool isPaintable (juce::Rectangle<float> area)
{
    return area.isFinite() && area.getWidth() > 0.0f && area.getHeight() > 0.0f;
}

inline juce::PathStrokeType roundedStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}
} // namespace Tindrel::Theme
