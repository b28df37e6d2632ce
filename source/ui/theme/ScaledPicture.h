#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// Pictures kept between frames at the display's pixel scale: how large one may be, how it is
// drawn afresh and how it is copied back under a Graphics in the panel's coordinates.
namespace Tindrel::Theme
{
// The device pixels a picture of `area` takes at `scale`; empty when it is too large to keep.
juce::Rectangle<int> scaledPictureBounds (juce::Rectangle<int> area, float scale) noexcept;

// `paint` drawn, in the coordinates of `area`, into a new picture of a non-empty area's pixels.
juce::Image paintScaledPicture (juce::Rectangle<int> area, float scale, bool opaque,
                                const std::function<void (juce::Graphics&)>& paint);

// Copies `picture`, made for `area` at `scale`, into g.
void drawScaledPicture (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> area, float scale);
} // namespace Tindrel::Theme
