#pragma once

#include <juce_core/juce_core.h>

namespace Tindrel::Theme
{
// Captions are written with the macOS key names. JUCE's command modifier is Ctrl
// everywhere else, and Option is Alt there, so the caption says what to press.
inline juce::String withPlatformKeyNames (const juce::String& caption)
{
#if JUCE_MAC
    return caption;
#else
    return caption.replace ("Cmd", "Ctrl").replace ("CMD", "CTRL").replace ("Option", "Alt");
#endif
}
} // namespace Tindrel::Theme
