#pragma once

#include "RecordingFifoWriter.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>

namespace Tindrel
{

// Records the master output into 24-bit stereo WAV takes. Start and stop run on
// the message thread; the audio thread hands each block to a FIFO writer that
// the recorder thread drains to disk.
class MasterRecorder
{
public:
    MasterRecorder();
    ~MasterRecorder();

    // Message thread. False when no file or writer could be made (nothing changes then).
    bool startWavRecording (double sampleRate);
    // Message thread. The finished take, or an empty File when nothing was recording.
    juce::File stopWavRecording();

    double getRecordingDurationSeconds (double sampleRate) const noexcept;
    juce::File getLastRecordedFile() const;
    bool isRecording() const noexcept { return recording.load(); }

    // Audio thread: never waits; a busy lock or a full FIFO drops the block, and
    // only frames the writer accepted count towards the duration.
    void writeBlock (const float* const* channels, int numSamples) noexcept;

    // Folder under the user's music folder that save dialogs start in; created on demand.
    static juce::File getRecordingsDirectory();
    // Private temporary folder that takes are written to first.
    static juce::File getTakesFolder();

private:
    juce::TimeSliceThread recorderThread{ "Tindrel WAV Recorder" };
    mutable juce::SpinLock recordLock; // guards activeWriter and lastRecordedFile
    std::unique_ptr<RecordingFifoWriter> writer;
    RecordingFifoWriter* activeWriter = nullptr;
    std::atomic<juce::int64> samplesRecorded{ 0 };
    std::atomic<bool> recording{ false };
    juce::File lastRecordedFile;

    JUCE_DECLARE_NON_COPYABLE (MasterRecorder)
};

} // namespace Tindrel
