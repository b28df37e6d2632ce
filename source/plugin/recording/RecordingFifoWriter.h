#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace Tindrel
{

// Hands audio from the audio thread to a file writer on a TimeSliceThread.
// Unlike juce::AudioFormatWriter::ThreadedWriter, write() never wakes the
// thread (that takes a mutex): the thread polls the FIFO instead.
class RecordingFifoWriter : private juce::TimeSliceClient
{
public:
    RecordingFifoWriter (std::unique_ptr<juce::AudioFormatWriter> writer, juce::TimeSliceThread& thread, int fifoFrames);
    // Writes what is still queued, then closes the file.
    ~RecordingFifoWriter() override;

    // Audio thread: false, writing nothing, when the FIFO has no room for the block.
    bool write (const float* const* channels, int numSamples) noexcept;

private:
    int useTimeSlice() override;
    // Moves everything queued so far into the file writer; the number of frames moved.
    int drain();

    std::unique_ptr<juce::AudioFormatWriter> fileWriter;
    juce::TimeSliceThread& thread;
    juce::AbstractFifo fifo;
    juce::AudioBuffer<float> buffer;

    JUCE_DECLARE_NON_COPYABLE (RecordingFifoWriter)
};

} // namespace Tindrel
