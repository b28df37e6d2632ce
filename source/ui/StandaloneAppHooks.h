#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace Tindrel
{
// Commands only the standalone application can carry out. Each stays empty in a
// plug-in host, and the settings menu lists an item only while its hook is set.
// Message thread.
extern std::function<void()> gOpenStandaloneAudioSettings;
extern std::function<void()> gResetStandaloneAudioDevice;
extern std::function<void()> gRelaunchStandaloneApp;

// Points the hooks at JUCE's standalone player when `processor` runs inside it;
// in a plug-in host it leaves them as they are.
void installStandaloneAppHooks (const juce::AudioProcessor& processor);
} // namespace Tindrel
