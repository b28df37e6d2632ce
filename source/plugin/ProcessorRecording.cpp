// Master recording: the message-thread controls and the audio thread's hand-off.

#include "PluginProcessor.h"

namespace Tindrel
{

bool TindrelAudioProcessor::startWavRecording()
{
    return recorder.startWavRecording (sampleRate);
}

juce::File TindrelAudioProcessor::stopWavRecording()
{
    return recorder.stopWavRecording();
}

double TindrelAudioProcessor::getRecordingDurationSeconds() const noexcept
{
    return recorder.getRecordingDurationSeconds (sampleRate);
}

void TindrelAudioProcessor::recordBlock (const juce::AudioBuffer<float>& buffer) noexcept
{
    // Takes are always stereo; a mono buffer is recorded on both sides, one without channels not at all.
    if (!recorder.isRecording() || buffer.getNumChannels() == 0)
        return;
    const float* left = buffer.getReadPointer (0);
    const float* channels[2] = { left, buffer.getNumChannels() > 1 ? buffer.getReadPointer (1) : left };
    recorder.writeBlock (channels, buffer.getNumSamples());
}

} // namespace Tindrel
