// Loads the built Tindrel.vst3 through JUCE's own VST3 hosting, as a host would.

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "HostedTindrel.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{
using TindrelHostTest::loadTindrel;

// One row of the parameter contract. The numbers are plain values, as a user reads them, while the
// hosting interface works with values from 0 to 1, so the tests convert through the range.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    float minValue, maxValue, defaultValue;
    const char* defaultText;
};

// The row number is also the parameter's index in the plug-in, so the order counts: the typed
// texts below pick 3 for density, 7 for the master gain and 8 for the tempo. A row inserted before
// those shifts them too.
const ExpectedParameter kExpected[] = {
    { "globalSignal", "Signal Morph", 0, 1, 0.2f, "20 %" },   { "globalAlien", "Warp Morph", 0, 1, 0.22f, "22 %" },
    { "tightness", "Tightness", 0, 1, 0.5f, "50 %" },         { "density", "Density", 0, 1, 0.88f, "88 %" },
    { "gravity", "Gravity Swing", 0, 1, 0.28f, "28 %" },      { "globalDrift", "Organic Drift", 0, 1, 0.35f, "35 %" },
    { "punch", "Master Punch", 0, 1, 0.35f, "35 %" },         { "masterGain", "Master Gain", 0, 1.2f, 0.85f, "0.85" },
    { "bpm", "Tempo BPM", 20, 400, 118, "118.0 BPM" },        { "scatter", "Stereo Scatter", 0, 1, 0.36f, "36 %" },
    { "sculptCutoff", "Sculpt Cutoff", 0, 1, 0.72f, "72 %" }, { "sculptReso", "Sculpt Reso", 0, 1, 0.24f, "24 %" },
    { "sculptMorph", "Sculpt Morph", 0, 1, 0.0f, "0 %" },     { "fxDryLevel", "FX Rack Dry", 0, 1, 1.0f, "100 %" },
};

// Throws instead of using ASSERT_NE, which needs a function returning void; the exception fails
// the running test. An index past the end also ends up here, since JUCE's array returns null for
// it.
juce::HostedAudioProcessorParameter& hostedParameter (juce::AudioPluginInstance& plugin, int index)
{
    auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (plugin.getParameters()[index]);
    if (hosted == nullptr)
        throw std::runtime_error ("no hosted parameter " + std::to_string (index));
    return *hosted;
}
} // namespace

TEST (Vst3Host, DescribesAStereoInstrumentWithMidiInAndOut)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, TindrelHostTest::vst3Bundle().getFullPathName());
    // Has to stop the test on failure, because found[0] is read next; the path in the message
    // shows where the scan looked.
    ASSERT_EQ (found.size(), 1) << TindrelHostTest::vst3Bundle().getFullPathName();
    const auto& d = *found[0];
    EXPECT_EQ (d.name, "Tindrel");
    EXPECT_EQ (d.manufacturerName, "Orvan");
    EXPECT_TRUE (d.isInstrument);
    EXPECT_EQ (d.category, "Instrument|Synth");

    auto plugin = loadTindrel();
    ASSERT_NE (plugin, nullptr);
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_TRUE (plugin->producesMidi());
    // The argument true asks for input buses, false for output buses.
    EXPECT_EQ (plugin->getBusCount (true), 0);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Output");
    EXPECT_TRUE (plugin->getBus (false, 0)->isEnabled());
    EXPECT_EQ (plugin->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
}

TEST (Vst3Host, ExposesExactlyTheFourteenParametersInOrder)
{
    auto plugin = loadTindrel();
    ASSERT_NE (plugin, nullptr);
    const auto& params = plugin->getParameters();
    // Besides our fourteen, the wrapper adds only its own bypass and program
    // parameters and hidden, non-automatable MIDI CC stand-ins.
    juce::StringArray extraAutomatable;
    for (int i = (int)std::size (kExpected); i < params.size(); ++i)
        if (params[i]->isAutomatable())
            extraAutomatable.add (params[i]->getName (64));
    // Sorting makes the comparison independent of the order in which the wrapper adds its
    // parameters.
    extraAutomatable.sort (false);
    EXPECT_EQ (extraAutomatable, juce::StringArray ({ "Bypass", "Program" }));

    for (int i = 0; i < (int)std::size (kExpected); ++i)
    {
        const auto& expected = kExpected[i];
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (params[i]);
        // A plug-in with fewer parameters fails here too, as the missing entries come back null.
        ASSERT_NE (hosted, nullptr);
        SCOPED_TRACE (expected.id);
        // VST3 carries the string id as its hash.
        const auto expectedHash = (juce::uint32)juce::String (expected.id).hashCode() & 0x7fffffffu;
        // The mask clears the top bit, so the id is a non-negative 31-bit number, compared as
        // decimal text. Changing an id string changes this number, and hosts would no longer match
        // saved automation to the parameter.
        EXPECT_EQ (hosted->getParameterID(), juce::String (expectedHash));
        EXPECT_EQ (hosted->getName (64), expected.name);
        EXPECT_TRUE (hosted->isAutomatable());
        const float span = expected.maxValue - expected.minValue;
        // For the tempo the expected value is (118 - 20) / 380, about 0.258.
        EXPECT_NEAR (hosted->getDefaultValue(), (expected.defaultValue - expected.minValue) / span, 1e-5f);
    }
}

TEST (Vst3Host, ParameterTextsReadAtAGlanceAndTypedTextsReadBack)
{
    auto plugin = loadTindrel();
    ASSERT_NE (plugin, nullptr);
    for (int i = 0; i < (int)std::size (kExpected); ++i)
    {
        const auto& expected = kExpected[i];
        SCOPED_TRACE (expected.id);
        auto& hosted = hostedParameter (*plugin, i);
        const float span = expected.maxValue - expected.minValue;
        const auto normalised = [&] (float plain) { return (plain - expected.minValue) / span; };
        EXPECT_EQ (hosted.getText (normalised (expected.defaultValue), 32), expected.defaultText);

        // What a text shows reads back to the value it shows, and out-of-range texts stop at the ends.
        for (const float plain :
             { expected.minValue, expected.defaultValue, expected.minValue + 0.37f * span, expected.maxValue })
        {
            const auto text = hosted.getText (normalised (plain), 32);
            const float readBack = expected.minValue + hosted.getValueForText (text) * span;
            // The tolerance leaves room for display rounding: with two decimals, a master gain of
            // 0.444 shows as 0.44, which reads back 0.004 off and within the allowed 0.006.
            EXPECT_NEAR (readBack, plain, 0.005f * span) << text;
            // The second pass has to give the same text, so a value does not creep when a user
            // confirms it unchanged.
            EXPECT_EQ (hosted.getText (hosted.getValueForText (text), 32), text);
        }
        EXPECT_NEAR (hosted.getValueForText ("-5000"), 0.0f, 1e-6f);
        EXPECT_NEAR (hosted.getValueForText ("5000"), 1.0f, 1e-6f);
    }

    struct Typed
    {
        int index;
        const char* text;
        float plain;
    };
    // Texts as a user types them: with or without the unit and its space.
    for (const auto& typed :
         { Typed{ 3, "88 %", 0.88f }, Typed{ 3, "88%", 0.88f }, Typed{ 3, "88", 0.88f }, Typed{ 8, "122.0 BPM", 122.0f },
           Typed{ 8, "122", 122.0f }, Typed{ 8, " 96.5bpm", 96.5f }, Typed{ 7, "0.85", 0.85f }, Typed{ 7, "1.2", 1.2f } })
    {
        SCOPED_TRACE (typed.text);
        const auto& expected = kExpected[typed.index];
        // Converts back to plain units: "122" should give about 0.2684, and 20 + 0.2684 * 380 is
        // 122.
        const float plain = expected.minValue + hostedParameter (*plugin, typed.index).getValueForText (typed.text) *
                                                    (expected.maxValue - expected.minValue);
        EXPECT_NEAR (plain, typed.plain, 1e-4f);
    }
    EXPECT_EQ (hostedParameter (*plugin, 8).getText ((122.0f - 20.0f) / 380.0f, 32), "122.0 BPM");
}

TEST (Vst3Host, ProcessesSilenceAndMidiIntoFiniteStereo)
{
    // Uses blocks of 256 samples and sets no play head, unlike HostedTindrel, so the plug-in also
    // has to run without a host position.
    auto plugin = loadTindrel (48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    plugin->setPlayConfigDetails (0, 2, 48000.0, 256);
    plugin->prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    for (int block = 0; block < 200; ++block)
    {
        juce::MidiBuffer midi;
        // Sends twenty notes in 200 blocks, going twice through notes 36 to 45 at offsets 0, 10
        // and so on up to 190. The starts thus move through the block but stay inside its 256
        // samples.
        if (block % 10 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36 + (block / 10) % 10, (juce::uint8)110), block % 256);
        buffer.clear();
        plugin->processBlock (buffer, midi);
        // The assertion leaves the test at the first NaN or infinity, which avoids a separate
        // failure for each of up to 102,400 samples.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    }
    plugin->releaseResources();
}
