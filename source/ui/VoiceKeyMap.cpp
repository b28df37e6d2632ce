/*
 * Links keys and voice numbers in both directions: one function turns a key event into a voice,
 * the other asks whether that voice's key is still down. Both use the same letter table, so an
 * index returned by the first can be passed straight to the second.
 */
#include "VoiceKeyMap.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace Tindrel
{
namespace
{
    // The position is the voice number, so reordering remaps the keys: 'A' is 0, 'L' is 8, and the
    // semicolon follows as 9.
    constexpr std::array<char, 9> kVoiceLetters{ 'A', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L' };
    constexpr int kSemicolonVoice = 9;

    bool isSemicolonKey (juce::juce_wchar c) noexcept
    {
        return c == ';' || c == ':';
    }
} // namespace

int mapQwertyKeyToVoice (int keyCode, juce::juce_wchar textCharacter) noexcept
{
    const auto upperText = juce::CharacterFunctions::toUpperCase (textCharacter);
    for (int v = 0; v < (int)kVoiceLetters.size(); ++v)
    {
        const auto letter = kVoiceLetters[(size_t)v];
        if (keyCode == letter || keyCode == juce::CharacterFunctions::toLowerCase ((juce::juce_wchar)letter) ||
            upperText == (juce::juce_wchar)letter)
            return v;
    }
    if (isSemicolonKey ((juce::juce_wchar)keyCode) || isSemicolonKey (textCharacter))
        return kSemicolonVoice;
    return -1;
}

bool isVoiceKeyDown (int voice)
{
    if (voice == kSemicolonVoice)
        return juce::KeyPress::isKeyCurrentlyDown (';') || juce::KeyPress::isKeyCurrentlyDown (':');
    // Guards the array index; the -1 of an unmapped key ends here as "not down".
    if (voice < 0 || voice >= (int)kVoiceLetters.size())
        return false;
    return juce::KeyPress::isKeyCurrentlyDown (kVoiceLetters[(size_t)voice]);
}
} // namespace Tindrel
