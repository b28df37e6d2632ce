#pragma once

#include <juce_core/juce_core.h>

namespace Tindrel
{
// The audition keys A S D F G H J K L ; of voices 0..9 (":" also plays voice 9).
// Upper and lower case match by key code or by text character; anything else gives -1.
int mapQwertyKeyToVoice (int keyCode, juce::juce_wchar textCharacter) noexcept;

// Whether the physical key of voice 0..9 is still held (voice 9: ';' or ':').
bool isVoiceKeyDown (int voice);
} // namespace Tindrel
