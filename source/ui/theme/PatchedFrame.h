#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <vector>

// The picture of a panel whose small parts change a few at a time (the sound field's
// nodes and spokes): kept at the display's pixel scale over a still picture drawn once,
// and patched only where a part changed. Each part is drawn under the few stale areas
// it meets rather than under all of them, so a frame costs the parts that moved.
namespace Tindrel::Theme
{
class PatchedFrame
{
public:
    // Offers one part, in drawing order: the area it may cover (in the panel's coordinates)
    // and how to draw it, in the same coordinates as the frame's Graphics.
    using PartSink = std::function<void (juce::Rectangle<int> area, const std::function<void (juce::Graphics&)>& paint)>;

    // An opaque picture (one that covers every pixel of its area) is kept without alpha and copies faster.
    explicit PatchedFrame (bool opaqueFrame = false) : opaque (opaqueFrame) {}

    // The next draw paints `area` (in the panel's coordinates) afresh.
    void markStale (juce::Rectangle<int> area);

    // Draws the picture covering `area`. `paintStill` draws what never moves, afresh when the
    // area, the scale or `stillKey` changed; `paintParts` offers every moving part to its sink.
    void draw (juce::Graphics& g, juce::Rectangle<int> area, std::uint64_t stillKey,
               const std::function<void (juce::Graphics&)>& paintStill, const std::function<void (const PartSink&)>& paintParts);

private:
    juce::Rectangle<int> pixelsOf (juce::Rectangle<int> area) const;
    void patch (const std::function<void (const PartSink&)>& paintParts);

    bool opaque = false;
    juce::Image still, frame;
    juce::Rectangle<int> imageArea;
    float imageScale = 0.0f;
    std::uint64_t imageKey = 0;
    std::vector<juce::Rectangle<int>> staleAreas;
};
} // namespace Tindrel::Theme
