#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Tindrel::Theme
{
// The shared 128 x 128 grain image, built once on first use and identical on every run.
// Message thread only.
const juce::Image& getAnodizedNoiseTile();
} // namespace Tindrel::Theme
