/*
 * Connects the host to the engines: it prepares and resets them and carries parameter values both
 * ways between the host's parameter tree and the session records. Both sync methods touch those
 * records only under stateLock. The last copied host values decide which host changes reach the
 * session.
 */
#include "PluginProcessor.h"

namespace Tindrel
{

TindrelAudioProcessor::TindrelAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "TINDREL_PARAMS", createParameterLayout())
{
    // These pointers to the tree's atomic values let the audio thread read parameters without a
    // lookup by name. They must be filled before the loads at the end of the constructor.
    for (int i = 0; i < kNumHostParameters; ++i)
        hostParameterValues[(size_t) i] = parameters.getRawParameterValue (kHostParameterSpecs[(size_t) i].id);

    emitGrooveEvent = [this] (const StepTriggerEvent& event) { pendingEvents.push (event); };

    // The session's values go out first and are then recorded as already copied, so the first sync
    // does not mistake them for host changes.
    syncStateToAutomatableParams();
    for (int i = 0; i < kNumHostParameters; ++i)
        lastCopiedHostValues[(size_t) i] = hostParameterValues[(size_t) i]->load();
}

TindrelAudioProcessor::~TindrelAudioProcessor() = default;

const juce::String TindrelAudioProcessor::getName() const { return "Tindrel"; }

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

double TindrelAudioProcessor::getTailLengthSeconds() const { return 1.8; }
bool TindrelAudioProcessor::acceptsMidi() const { return true; }
bool TindrelAudioProcessor::producesMidi() const { return true; }
bool TindrelAudioProcessor::isMidiEffect() const { return false; }
bool TindrelAudioProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* TindrelAudioProcessor::createEditor()
{
    // JUCE builds this editor from the parameter list; the caller takes ownership of it.
    return new juce::GenericAudioProcessorEditor (*this);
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
        const float hostValue = hostParameterValues[(size_t) index]->load (std::memory_order_relaxed);
        // Exact comparison is right here, since both sides are copies of the same stored value and
        // not results of arithmetic.
        if (hostValue != lastCopiedHostValues[(size_t) index])
        {
            lastCopiedHostValues[(size_t) index] = hostValue;
            writeHostField (index, hostValue, globalParams, masterFxParams);
        }
    }
}

void TindrelAudioProcessor::syncStateToAutomatableParams()
{
    std::array<float, kNumHostParameters> values {};
    {
        // The lock covers only the reading. Notifying the host runs listeners synchronously, and
        // one that took this non-reentrant lock again would spin for ever.
        const juce::SpinLock::ScopedLockType lock (stateLock);
        for (int i = 0; i < kNumHostParameters; ++i)
            values[(size_t) i] = readHostField (i, globalParams, masterFxParams);
    }

    for (const int index : kHostParameterSyncOrder)
        if (auto* parameter = parameters.getParameter (kHostParameterSpecs[(size_t) index].id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (values[(size_t) index]));
}

} // namespace Tindrel

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Tindrel::TindrelAudioProcessor();
}
