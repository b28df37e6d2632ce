/*
 * Writes the master output to WAV takes in a private temporary folder, one at a time. Starting
 * ends any running take, opens a file and publishes a FIFO writer under the lock; blocks from the
 * audio thread then go to that writer while the recorder thread empties it. Stopping unpublishes
 * the writer, destroys it to finish the file, and then corrects the header if needed.
 */
#include "MasterRecorder.h"

#include "TakeHeaderFit.h"
#include "session/files/PrivateTempFolder.h"

namespace Tindrel
{

MasterRecorder::MasterRecorder()
{
    recorderThread.startThread();
}

MasterRecorder::~MasterRecorder()
{
    // Ends the take while the thread is still running, so no writer is left registered when it
    // stops. The thread then gets up to 2000 ms to finish.
    stopWavRecording();
    recorderThread.stopThread (2000);
}

bool MasterRecorder::startWavRecording (double sampleRate)
{
    stopWavRecording();

    const auto folder = getTakesFolder();
    if (folder == juce::File())
        return false;

    const auto name = "Tindrel_Rec_" + juce::Time::getCurrentTime().formatted ("%Y-%m-%d_%H-%M-%S");
    const auto file = uniqueFileIn (folder, name, ".wav");
    if (file == juce::File())
        return false;
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream (32768).release());
    if (stream == nullptr)
    {
        file.deleteFile();
        return false;
    }

    // Rates of 8000 or less fall back to 48000: 0 becomes 48000, 44100 stays.
    const double rate = sampleRate > 8000.0 ? sampleRate : 48000.0;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> fileWriter (wav.createWriterFor (stream.get(), rate, 2, 24, {}, 0));
    if (fileWriter == nullptr)
    {
        // A failed createWriterFor leaves the stream with the caller; it is closed first so that
        // the file can be deleted.
        stream.reset();
        file.deleteFile();
        return false;
    }
    stream.release(); // the writer owns it now

    samplesRecorded = 0;
    auto threaded = std::make_unique<RecordingFifoWriter> (std::move (fileWriter), recorderThread, 65536);

    // Declared outside the lock's scope so that an old writer would be flushed and destroyed only
    // after the lock is free.
    std::unique_ptr<RecordingFifoWriter> replaced;
    {
        const juce::SpinLock::ScopedLockType lock (recordLock);
        lastRecordedFile = file;
        replaced = std::move (writer);
        writer = std::move (threaded);
        activeWriter = writer.get();
    }
    recording = true;
    return true;
}

juce::File MasterRecorder::stopWavRecording()
{
    juce::File result;
    std::unique_ptr<RecordingFifoWriter> finished;
    {
        const juce::SpinLock::ScopedLockType lock (recordLock);
        if (activeWriter != nullptr)
            result = lastRecordedFile;
        activeWriter = nullptr;
        finished = std::move (writer);
    }
    recording = false;
    // Deleting outside the lock flushes the FIFO and closes the file.
    finished.reset();
    // Runs after the writer is gone, because the header can only be judged once the file is
    // complete.
    if (result != juce::File())
        fitWavHeaderToWrittenData (result);
    return result;
}

double MasterRecorder::getRecordingDurationSeconds (double sampleRate) const noexcept
{
    return sampleRate > 0.0 ? (double)samplesRecorded.load() / sampleRate : 0.0;
}

juce::File MasterRecorder::getLastRecordedFile() const
{
    const juce::SpinLock::ScopedLockType lock (recordLock);
    return lastRecordedFile;
}

void MasterRecorder::writeBlock (const float* const* channels, int numSamples) noexcept
{
    const juce::SpinLock::ScopedTryLockType lock (recordLock);
    if (!lock.isLocked() || activeWriter == nullptr)
        return;
    if (activeWriter->write (channels, numSamples))
        samplesRecorded += numSamples;
}

juce::File MasterRecorder::getRecordingsDirectory()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userMusicDirectory)
                            .getChildFile ("Orvan")
                            .getChildFile ("Tindrel")
                            .getChildFile ("Recordings");
    folder.createDirectory();
    return folder;
}

juce::File MasterRecorder::getTakesFolder()
{
    return getPrivateTempFolder ("Orvan_Tindrel_Recordings");
}

} // namespace Tindrel
