#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Tindrel::Theme
{
// The one font factory of the editor: the default typeface at `height`, bold or regular.
juce::Font makeFont (float height, bool bold);
} // namespace Tindrel::Theme
