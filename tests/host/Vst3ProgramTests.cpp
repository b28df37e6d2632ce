// The factory presets as the host's program list, through the built VST3.

#include <gtest/gtest.h>

#include "HostedTindrel.h"

using namespace TindrelHostTest;

// Program 180 is one past the last index, so it checks the upper bound exactly. Indices outside 0
// to 179, negative ones included, must give an empty name.
TEST (Vst3Programs, ListsTheFactoryPresetsByName)
{
    auto plugin = loadTindrel();
    ASSERT_NE (plugin, nullptr);
    ASSERT_EQ (plugin->getNumPrograms(), 180);

    const std::pair<int, const char*> names[] = {
        { 0, "Ordex Sine Pulse" },
        { 4, "Velsk Rain Chamber" },
        { 9, "Insect Terrarium" },
        { 10, "Broken Radio Telemetry" },
        { 59, "Half-Time Tectonic Sub" },
        { 179, "Hyper-Speed Warp Core" },
        { 180, "" },
        { 1000, "" },
        { -1, "" },
    };
    for (const auto& [index, name] : names)
        EXPECT_EQ (plugin->getProgramName (index), juce::String (name)) << index;
}

TEST (Vst3Programs, SelectingAProgramLoadsItIntoTheStateAndTheHostParameters)
{
    struct Expected
    {
        int program;
        float bpm, signal, gravity;
    };
    // The order matters: program 0 comes last, after others have replaced its values, so selecting
    // it has to be a real change.
    const Expected programs[] = {
        { 4, 132.0f, 0.08f, 0.64f },   // hand-built
        { 10, 134.0f, 0.72f, 0.1f },   // first library row
        { 179, 112.0f, 0.18f, 0.14f }, // last library row
        { 0, 122.0f, 0.88f, 0.08f },   // back to the first
    };

    HostedTindrel host;
    ASSERT_TRUE (host.isLoaded());
    host.playHead.playing = false;
    for (const auto& p : programs)
    {
        SCOPED_TRACE (p.program);
        host.instance().setCurrentProgram (p.program);
        // One block runs between the selection and the checks, with the transport stopped so that
        // no steps play.
        host.render (1);
        EXPECT_EQ (host.instance().getCurrentProgram(), p.program);

        // The tempo is converted back to BPM over 20 to 400, so 132 BPM is a normalised (132 - 20)
        // / 380, about 0.295. The other two already range from 0 to 1 and are compared as they
        // are.
        EXPECT_NEAR (plainValue (*parameterNamed (host.instance(), "Tempo BPM"), 20, 400), p.bpm, 1e-3f);
        EXPECT_NEAR (parameterNamed (host.instance(), "Signal Morph")->getValue(), p.signal, 1e-6f);
        EXPECT_NEAR (parameterNamed (host.instance(), "Gravity Swing")->getValue(), p.gravity, 1e-6f);

        // The same values are read a second time from the saved document, so the parameters and
        // the state cannot drift apart unnoticed.
        const auto document = sessionDocumentOf (host.instance());
        ASSERT_NE (document, nullptr);
        EXPECT_EQ (document->getIntAttribute ("presetIdx"), p.program);
        EXPECT_NEAR (document->getDoubleAttribute ("bpm"), p.bpm, 1e-4);
        EXPECT_NEAR (document->getDoubleAttribute ("gravity"), p.gravity, 1e-6);
    }
}
