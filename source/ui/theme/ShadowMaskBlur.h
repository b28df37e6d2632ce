#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace Tindrel::Theme
{
// Radii of three successive box blurs whose result approximates a Gaussian of `sigma` pixels.
std::array<int, 3> gaussianBoxRadii (float sigma);

// Blurs a single-channel image with the three box passes, each horizontal then vertical;
// pixels beyond the edges repeat the edge pixel.
void blurMaskInPlace (juce::Image& singleChannelImage, const std::array<int, 3>& boxRadii);
} // namespace Tindrel::Theme
