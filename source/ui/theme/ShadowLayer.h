#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Soft shadows of a path: each layer is the path's shape, grown by `spread`,
// moved by `offset` and blurred to a Gaussian-looking edge of `radius`.
namespace Tindrel::Theme
{
struct ShadowLayer
{
    juce::Colour colour;
    float radius = 0.0f;
    juce::Point<float> offset;
    float spread = 0.0f;
};

// Paints the shadow outside the path; call before filling the path.
void drawDropShadow (juce::Graphics&, const juce::Path&, const std::vector<ShadowLayer>& layers);

// Paints the shadow inside the path, clipped to it; call after filling the path.
void drawInnerShadow (juce::Graphics&, const juce::Path&, const std::vector<ShadowLayer>& layers);
} // namespace Tindrel::Theme
