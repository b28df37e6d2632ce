#include "PluginProcessor.h"

#include "session/PresetBuilder.h"

#include <cmath>
#include <limits>

namespace Tindrel
{

TindrelAudioProcessor::TindrelAudioProcessor() : TindrelAudioProcessor (orvan::UpdateSettings::fromBuildOptions(), nullptr) {}

TindrelAudioProcessor::TindrelAudioProcessor (orvan::UpdateSettings updateSettings,
                                              std::unique_ptr<orvan::ExternalLauncher> launcher)
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      updateManager (std::move (updateSettings), std::move (launcher)),
      parameters (*this, nullptr, "TINDREL_PARAMS", createParameterLayout())
{
    for (int i = 0; i < kNumHostParameters; ++i)
    {
        hostParameters[(size_t)i] = parameters.getParameter (kHostParameterSpecs[(size_t)i].id);
        hostParameterValues[(size_t)i] = parameters.getRawParameterValue (kHostParameterSpecs[(size_t)i].id);
    }

    for (auto& pushed : lastPushedHostValues)
        pushed.store (std::numeric_limits<float>::quiet_NaN());

    presetLibrary.loadFavorites();
    emitGrooveEvent = [this] (const StepTriggerEvent& event) { pendingEvents.push (event); };
    factoryPresets = PresetBuilder::createFactoryPresets();
    loadPreset (0);

    for (int i = 0; i < kNumHostParameters; ++i)
        lastCopiedHostValues[(size_t)i] = hostParameterValues[(size_t)i]->load();
    startMappedActionPolling();
}

TindrelAudioProcessor::~TindrelAudioProcessor()
{
    stopTimer();
}

const juce::String TindrelAudioProcessor::getName() const
{
    return "Tindrel";
}

void TindrelAudioProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;
    voiceEngine.prepare (newSampleRate, maximumExpectedSamplesPerBlock);
    fxRack.prepare (newSampleRate);
    grooveEngine.prepare (newSampleRate);
    knobLfoEngine.setSampleRate (newSampleRate);
    grooveEngine.setInternalPlaying (transportPlaying.load());
}

void TindrelAudioProcessor::releaseResources()
{
    recorder.stopWavRecording();
    voiceEngine.reset();
    fxRack.reset();
}

double TindrelAudioProcessor::getTailLengthSeconds() const
{
    return 1.8;
}
bool TindrelAudioProcessor::acceptsMidi() const
{
    return true;
}
bool TindrelAudioProcessor::producesMidi() const
{
    return true;
}
bool TindrelAudioProcessor::isMidiEffect() const
{
    return false;
}
bool TindrelAudioProcessor::hasEditor() const
{
    return true;
}

bool TindrelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void TindrelAudioProcessor::syncAutomatableParamsToState()
{
    const juce::SpinLock::ScopedLockType lock (stateLock);
    for (const int index : kHostParameterSyncOrder)
    {
        // Read in this order: the last push, whether a push is under way, then
        // the host value (the pusher writes them in the opposite order).
        const float pushed = lastPushedHostValues[(size_t)index].load();
        if (hostPushesInFlight[(size_t)index].load() != 0)
            continue; // looked at again next block
        const float hostValue = hostParameterValues[(size_t)index]->load();

        // The host value now holds that push, so its echo is recognised this once;
        // a later host move to the same value is the host's own. A newer push keeps its mark.
        float consumed = pushed;
        lastPushedHostValues[(size_t)index].compare_exchange_strong (consumed, std::numeric_limits<float>::quiet_NaN());

        // The echo of our own push carries nothing new: the session may already
        // hold a later edit whose push is still to come. A host value that differs
        // from a pending push is the host's, also when it is the value copied last
        // (its automation sent again over our edit).
        const auto& spec = kHostParameterSpecs[(size_t)index];
        const bool pushPending = !std::isnan (pushed);
        const bool echoOfPush = pushPending && std::abs (hostValue - pushed) <= 1.0e-6f * (spec.maxValue - spec.minValue);
        const bool alreadyCopied = !pushPending && hostValue == lastCopiedHostValues[(size_t)index];
        lastCopiedHostValues[(size_t)index] = hostValue;
        if (!echoOfPush && !alreadyCopied)
            writeHostField (index, hostValue, globalParams, masterFxParams);
    }
}

void TindrelAudioProcessor::syncStateToAutomatableParams()
{
    std::array<float, kNumHostParameters> values{};
    {
        const juce::SpinLock::ScopedLockType lock (stateLock);
        for (int i = 0; i < kNumHostParameters; ++i)
            values[(size_t)i] = readHostField (i, globalParams, masterFxParams);
    }

    for (const int index : kHostParameterSyncOrder)
        pushHostParameter (index, values[(size_t)index]);
}

void TindrelAudioProcessor::pushHostParameter (int index, float plainValue)
{
    if (auto* parameter = hostParameters[(size_t)index])
    {
        const float normalised = parameter->convertTo0to1 (plainValue);
        hostPushesInFlight[(size_t)index].fetch_add (1);
        lastPushedHostValues[(size_t)index].store (parameter->convertFrom0to1 (normalised));
        parameter->setValueNotifyingHost (normalised);
        hostPushesInFlight[(size_t)index].fetch_sub (1);
    }
}

} // namespace Tindrel

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Tindrel::TindrelAudioProcessor();
}
