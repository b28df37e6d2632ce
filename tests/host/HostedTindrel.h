#pragma once

// The built Tindrel.vst3, loaded and driven through JUCE's own VST3 hosting
// as a host would: a play head, blocks of audio and MIDI, host state blocks.

#include <juce_audio_processors/juce_audio_processors.h>

#include "support/TestPlayHead.h"

#include <memory>
#include <vector>

namespace TindrelHostTest
{

constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 512;

juce::File vst3Bundle();
std::unique_ptr<juce::AudioPluginInstance> loadTindrel (double sampleRate = kSampleRate, int blockSize = kBlockSize);

// A MIDI message the plug-in sent, at its sample counted from the first rendered block.
struct TimedMidi
{
    juce::int64 sample;
    juce::MidiMessage message;
};

struct Rendering
{
    std::vector<float> left, right;
    std::vector<TimedMidi> midi;

    std::vector<TimedMidi> noteOns() const;
    // Each message as its sample and description, for comparing two renderings.
    std::vector<juce::String> describeMidi() const;
};

// One loaded, prepared instance with a host transport that advances with every block.
class HostedTindrel
{
public:
    HostedTindrel();
    ~HostedTindrel();

    bool isLoaded() const { return plugin != nullptr; }
    juce::AudioPluginInstance& instance() { return *plugin; }
    // Samples rendered so far: the absolute position of the next block's first sample.
    juce::int64 position() const { return samplesRendered; }

    // Renders numBlocks blocks; input events carry absolute sample positions.
    Rendering render (int numBlocks, const std::vector<TimedMidi>& input = {});

    TindrelTest::TestPlayHead playHead;

private:
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::int64 samplesRendered = 0;
};

// A session document as the host hands it to the plug-in: the plug-in's own
// binary state block inside the VST3 host's "VST3PluginState" wrapper.
juce::MemoryBlock hostStateForDocument (const juce::XmlElement& document);
juce::MemoryBlock hostStateForPluginBytes (const void* data, size_t size);

juce::MemoryBlock hostStateOf (juce::AudioPluginInstance&);
void restoreHostState (juce::AudioPluginInstance&, const juce::MemoryBlock&);
void restoreDocument (juce::AudioPluginInstance&, const juce::XmlElement& document);
// The session document inside the instance's host state block; null when there is none.
std::unique_ptr<juce::XmlElement> sessionDocumentOf (juce::AudioPluginInstance&);

// A "TindrelStateV2" root whose pattern banks all hold the given lane texts
// (voice slot -> steps text, padded with rests to sixteen steps); lanes not
// listed are silent.
std::unique_ptr<juce::XmlElement> documentWithLanes (const std::vector<juce::String>& laneSteps);
juce::String repeatedSteps (const juce::String& entry, int count = 16);

juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance&, const juce::String& name);
// The plain value a parameter's normalised value stands for on a linear range.
float plainValue (const juce::AudioProcessorParameter&, float minValue, float maxValue);

} // namespace TindrelHostTest
