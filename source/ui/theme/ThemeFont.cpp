#include "ThemeFont.h"

namespace Tindrel::Theme
{
juce::Font makeFont (float height, bool bold)
{
    // No typeface name: the platform's default sans everywhere.
    return juce::Font (juce::FontOptions (height).withStyle (bold ? "Bold" : "Regular"));
}
} // namespace Tindrel::Theme
