/*
 * Loads the built plug-in through JUCE's VST3 hosting, runs it block by block and converts session
 * documents to and from the host's state format. The constructor connects the play head and
 * prepares the plug-in; each render call then continues where the last one stopped, moving the
 * sample count and play head on together. To restore a document, it becomes plug-in bytes, then
 * base64 text in the wrapper XML, then the host block; sessionDocumentOf undoes the same layers in
 * reverse.
 */
#include "HostedTindrel.h"

#include <cstring>

namespace TindrelHostTest
{

namespace
{
    // The leading bytes of juce::AudioProcessor::copyXmlToBinary's output.
    constexpr char kBinaryXmlMagic[] = { 'V', 'C', '2', '!' };
} // namespace

juce::File vst3Bundle()
{
    // The binary lives at Tindrel.vst3/Contents/<arch>/Tindrel.so.
    return juce::File (TINDREL_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
}

// Null stands for both an empty scan and a failed creation, so callers have one thing to check.
std::unique_ptr<juce::AudioPluginInstance> loadTindrel (double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, vst3Bundle().getFullPathName());
    if (found.isEmpty())
        return nullptr;
    juce::String error;
    return format.createInstanceFromDescription (*found[0], sampleRate, blockSize, error);
}

// JUCE's isNoteOn is false for a note-on with velocity zero, which MIDI treats as a note-off, so
// such messages are left out.
std::vector<TimedMidi> Rendering::noteOns() const
{
    std::vector<TimedMidi> result;
    for (const auto& event : midi)
        if (event.message.isNoteOn())
            result.push_back (event);
    return result;
}

std::vector<juce::String> Rendering::describeMidi() const
{
    std::vector<juce::String> result;
    for (const auto& event : midi)
        result.push_back (juce::String (event.sample) + ": " + event.message.getDescription());
    return result;
}

HostedTindrel::HostedTindrel() : plugin (loadTindrel())
{
    if (plugin == nullptr)
        return;
    playHead.bpm = 120.0;
    // The plug-in keeps a plain pointer to this member. playHead is declared before plugin and so
    // destroyed after it, which keeps the pointer valid; swapping the two members would break
    // that.
    plugin->setPlayHead (&playHead);
    plugin->setPlayConfigDetails (0, 2, kSampleRate, kBlockSize);
    plugin->prepareToPlay (kSampleRate, kBlockSize);
}

HostedTindrel::~HostedTindrel()
{
    if (plugin != nullptr)
        plugin->releaseResources();
}

Rendering HostedTindrel::render (int numBlocks, const std::vector<TimedMidi>& input)
{
    Rendering out;
    juce::AudioBuffer<float> buffer (2, kBlockSize);
    for (int block = 0; block < numBlocks; ++block)
    {
        // Takes the events inside this block's half-open window and makes them relative to it:
        // sample 650 falls in the block starting at 512 and enters at 138. Events before the
        // current position or after the last block are not sent.
        juce::MidiBuffer midi;
        for (const auto& event : input)
            if (event.sample >= samplesRendered && event.sample < samplesRendered + kBlockSize)
                midi.addEvent (event.message, (int)(event.sample - samplesRendered));

        // The buffer is reused, so the last block's output would otherwise go in as input.
        buffer.clear();
        plugin->processBlock (buffer, midi);

        // After processBlock this buffer holds the plug-in's output messages in place of the
        // input.
        for (const auto metadata : midi)
            out.midi.push_back ({ samplesRendered + metadata.samplePosition, metadata.getMessage() });
        out.left.insert (out.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + kBlockSize);
        out.right.insert (out.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + kBlockSize);

        // Both move only now, so the plug-in and the collected events still see the block's start
        // position.
        samplesRendered += kBlockSize;
        playHead.advance (kBlockSize, kSampleRate);
    }
    return out;
}

juce::MemoryBlock hostStateForPluginBytes (const void* data, size_t size)
{
    // The base64 text is JUCE's own variant with the size in front, so it has to be read back with
    // fromBase64Encoding.
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (juce::MemoryBlock (data, size).toBase64Encoding());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);
    return block;
}

juce::MemoryBlock hostStateForDocument (const juce::XmlElement& document)
{
    juce::MemoryBlock pluginBytes;
    juce::AudioProcessor::copyXmlToBinary (document, pluginBytes);
    return hostStateForPluginBytes (pluginBytes.getData(), pluginBytes.getSize());
}

juce::MemoryBlock hostStateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation (block);
    return block;
}

void restoreHostState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& block)
{
    plugin.setStateInformation (block.getData(), (int)block.getSize());
}

void restoreDocument (juce::AudioPluginInstance& plugin, const juce::XmlElement& document)
{
    restoreHostState (plugin, hostStateForDocument (document));
}

std::unique_ptr<juce::XmlElement> sessionDocumentOf (juce::AudioPluginInstance& plugin)
{
    const auto block = hostStateOf (plugin);
    const auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int)block.getSize());
    if (state == nullptr || state->getChildByName ("IComponent") == nullptr)
        return nullptr;
    juce::MemoryBlock component;
    if (!component.fromBase64Encoding (state->getChildByName ("IComponent")->getAllSubText()))
        return nullptr;

    // The wrapper may put its own header in front of the plug-in's bytes.
    const auto* bytes = static_cast<const char*> (component.getData());
    const auto size = component.getSize();
    // Adding on the left keeps the test valid for fewer than four bytes, where size - 4 would wrap
    // around to a huge unsigned value.
    for (size_t i = 0; i + sizeof (kBinaryXmlMagic) <= size; ++i)
        if (std::memcmp (bytes + i, kBinaryXmlMagic, sizeof (kBinaryXmlMagic)) == 0)
            return juce::AudioProcessor::getXmlFromBinary (bytes + i, (int)(size - i));
    return nullptr;
}

juce::String repeatedSteps (const juce::String& entry, int count)
{
    return juce::String::repeatedString (entry, count);
}

std::unique_ptr<juce::XmlElement> documentWithLanes (const std::vector<juce::String>& laneSteps)
{
    auto document = std::make_unique<juce::XmlElement> ("TindrelStateV2");
    for (int bank = 0; bank < 4; ++bank)
    {
        auto* pattern = document->createNewChildElement ("Pattern");
        pattern->setAttribute ("bank", bank);
        for (int voice = 0; voice < 10; ++voice)
        {
            auto* lane = pattern->createNewChildElement ("Lane");
            lane->setAttribute ("voice", voice);
            lane->setAttribute ("length", 16);
            // The reader leaves steps beyond the text as they were: fill them with rests.
            const auto steps = voice < (int)laneSteps.size() ? laneSteps[(size_t)voice] : juce::String();
            // Rests are worked out from the semicolons: four entries get twelve rests. Each entry
            // must therefore end in one, or the last would go uncounted and run into the first
            // rest.
            lane->setAttribute ("steps", steps + repeatedSteps ("0,1,1;", 16 - steps.retainCharacters (";").length()));
        }
    }
    return document;
}

juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (64) == name)
            return parameter;
    return nullptr;
}

// A normalised 0.5 on the range 20 to 400 gives 20 + 0.5 * 380 = 210.
float plainValue (const juce::AudioProcessorParameter& parameter, float minValue, float maxValue)
{
    return minValue + parameter.getValue() * (maxValue - minValue);
}

} // namespace TindrelHostTest
