#include "StandaloneAppHooks.h"

#if defined(JucePlugin_Build_Standalone) && JucePlugin_Build_Standalone
// The player header needs the device and utility modules declared before it.
#include <juce_audio_utils/juce_audio_utils.h>

// JUCE's own standalone player, the one the standalone application runs us in.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>
#define TINDREL_HAS_STANDALONE_PLAYER 1
#else
#define TINDREL_HAS_STANDALONE_PLAYER 0
#endif

namespace Tindrel
{
std::function<void()> gOpenStandaloneAudioSettings;
std::function<void()> gResetStandaloneAudioDevice;
std::function<void()> gRelaunchStandaloneApp;

#if TINDREL_HAS_STANDALONE_PLAYER
namespace
{
    // Looked up at each call: the player outlives every editor, but never assume so.
    template <typename Action>
    std::function<void()> withPlayer (Action action)
    {
        return [action]
        {
            if (auto* player = juce::StandalonePluginHolder::getInstance())
                action (*player);
        };
    }

    void relaunch (juce::StandalonePluginHolder& player)
    {
        // Keep the session and the device choice for the new instance, and free the
        // device before it starts so it can open it.
        player.savePluginState();
        player.saveAudioDeviceState();
        if (player.settings != nullptr)
            if (auto* file = dynamic_cast<juce::PropertiesFile*> (player.settings.get()))
                file->saveIfNeeded();
        player.deviceManager.closeAudioDevice();

        juce::ChildProcess newInstance;
        const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
        if (!newInstance.start (juce::StringArray{ executable.getFullPathName() }, 0))
        {
            player.deviceManager.restartLastAudioDevice();
            return;
        }
        if (auto* application = juce::JUCEApplicationBase::getInstance())
            application->systemRequestedQuit();
    }
} // namespace
#endif

void installStandaloneAppHooks ([[maybe_unused]] const juce::AudioProcessor& processor)
{
#if TINDREL_HAS_STANDALONE_PLAYER
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone ||
        juce::StandalonePluginHolder::getInstance() == nullptr)
        return;

    gOpenStandaloneAudioSettings = withPlayer ([] (juce::StandalonePluginHolder& player) { player.showAudioSettingsDialog(); });
    gResetStandaloneAudioDevice = withPlayer (
        [] (juce::StandalonePluginHolder& player)
        {
            player.deviceManager.closeAudioDevice();
            player.deviceManager.restartLastAudioDevice();
        });
    gRelaunchStandaloneApp = withPlayer (relaunch);
#endif
}
} // namespace Tindrel
