/*
 * Copies audio blocks into a ring buffer and lets a background thread write them to a file. The
 * audio side only fills free space and the thread only empties ready frames, so neither waits for
 * the other. On destruction the thread is detached first and the caller drains the rest.
 */
#include "RecordingFifoWriter.h"

namespace Tindrel
{

namespace
{
    // How long the writer thread sleeps when the FIFO is empty: a few blocks at most.
    constexpr int kIdlePollMs = 5;
} // namespace

RecordingFifoWriter::RecordingFifoWriter (std::unique_ptr<juce::AudioFormatWriter> writer, juce::TimeSliceThread& t,
                                          int fifoFrames)
    : fileWriter (std::move (writer)), thread (t), fifo (fifoFrames), buffer ((int)fileWriter->getNumChannels(), fifoFrames)
{
    // Comes last, since the thread may call useTimeSlice at once and needs the finished buffer.
    thread.addTimeSliceClient (this);
}

RecordingFifoWriter::~RecordingFifoWriter()
{
    thread.removeTimeSliceClient (this);
    while (drain() > 0)
    {
    }
}

bool RecordingFifoWriter::write (const float* const* channels, int numSamples) noexcept
{
    if (numSamples <= 0)
        return true;
    int start1, size1, start2, size2;
    fifo.prepareToWrite (numSamples, start1, size1, start2, size2);
    if (size1 + size2 < numSamples)
        return false;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        // A block may wrap: 4 frames at index 6 of 8 go to 6..7, then 0..1.
        buffer.copyFrom (ch, start1, channels[ch], size1);
        buffer.copyFrom (ch, start2, channels[ch] + size1, size2);
    }
    fifo.finishedWrite (numSamples);
    return true;
}

int RecordingFifoWriter::useTimeSlice()
{
    return drain() > 0 ? 0 : kIdlePollMs;
}

int RecordingFifoWriter::drain()
{
    // The scope frees the frames when it ends, after both writes have read them.
    const auto scope = fifo.read (fifo.getNumReady());
    if (scope.blockSize1 > 0)
        fileWriter->writeFromAudioSampleBuffer (buffer, scope.startIndex1, scope.blockSize1);
    if (scope.blockSize2 > 0)
        fileWriter->writeFromAudioSampleBuffer (buffer, scope.startIndex2, scope.blockSize2);
    return scope.blockSize1 + scope.blockSize2;
}

} // namespace Tindrel
