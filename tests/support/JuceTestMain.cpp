// Entry point of the JUCE test programs. Tests never touch the real home
// folder: HOME points at a fresh temporary folder before JUCE is first asked
// for a special location.

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>

int main (int argc, char** argv)
{
    std::string home = "/tmp/tindrel-test-home-XXXXXX";
    if (mkdtemp (home.data()) == nullptr)
        return 2;
    setenv ("HOME", home.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    unsetenv ("XDG_MUSIC_DIR");

    ::testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const int result = RUN_ALL_TESTS();
    juce::File (home).deleteRecursively();
    return result;
}
