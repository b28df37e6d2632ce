#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>

// A picture that stays the same from frame to frame (cards, wells, grain, grids):
// drawn once at the display's pixel scale and then only copied, until its area,
// the scale or what it shows (its key) changes.
namespace Tindrel::Theme
{
class CachedLayer
{
public:
    // An opaque layer (one that covers every pixel of its area) is kept without alpha and copies faster.
    explicit CachedLayer (bool opaqueLayer = false) : opaque (opaqueLayer) {}

    // Draws the layer covering `area`; `paintLayer` draws it afresh, in the same
    // coordinates as `g`, when `key` or the area or the scale changed since the last time.
    void draw (juce::Graphics& g, juce::Rectangle<int> area, std::uint64_t key,
               const std::function<void (juce::Graphics&)>& paintLayer);

    // Forgets the picture: the next draw paints it afresh.
    void invalidate() noexcept { image = {}; }

private:
    bool opaque = false;
    juce::Image image;
    juce::Rectangle<int> imageArea;
    float imageScale = 0.0f;
    std::uint64_t imageKey = 0;
};
} // namespace Tindrel::Theme
