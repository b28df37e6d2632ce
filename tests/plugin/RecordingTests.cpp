/*
 * Records known samples through the master recorder and reads the finished WAV back to check its
 * format, length and content. The recorder tests start a take, push blocks from writeRamp, stop,
 * and parse the file that the stop returns. Others cover an idle stop, a restart during a take, a
 * limit on file size, and the folder that takes are kept in. The last test records through a whole
 * processor while a second thread keeps calling processBlock.
 */
#include "LoopExportTestSupport.h"
#include "plugin/PluginProcessor.h"
#include "plugin/recording/MasterRecorder.h"
#include "session/files/PrivateTempFolder.h"
#include "support/WavFileReader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>

using namespace Tindrel;

namespace
{
// Frame n holds 0.5 * (n % 100) / 100 on the left and its negative on the right, so a test can
// work out any frame from its index alone. The index runs on across blocks but starts again at 0
// with each call.
void writeRamp (MasterRecorder& recorder, int blocks, int blockSize)
{
    std::vector<float> left ((size_t)blockSize), right ((size_t)blockSize);
    for (int b = 0; b < blocks; ++b)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            left[(size_t)i] = 0.5f * (float)((b * blockSize + i) % 100) / 100.0f;
            right[(size_t)i] = -left[(size_t)i];
        }
        const float* channels[2] = { left.data(), right.data() };
        recorder.writeBlock (channels, blockSize);
    }
}
} // namespace

TEST (MasterRecording, TakeIsA24BitStereoWavHoldingWhatWasPlayed)
{
    MasterRecorder recorder;
    ASSERT_TRUE (recorder.startWavRecording (44100.0));
    EXPECT_DOUBLE_EQ (recorder.getRecordingDurationSeconds (44100.0), 0.0);
    writeRamp (recorder, 10, 441);
    // Duration follows the frames written, not the clock: 10 blocks of 441 frames are 4410 frames,
    // or 0.1 s at 44100 Hz.
    EXPECT_NEAR (recorder.getRecordingDurationSeconds (44100.0), 0.1, 1e-9);

    const auto file = recorder.stopWavRecording();
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file, recorder.getLastRecordedFile());
    EXPECT_TRUE (file.getFileName().startsWith ("Tindrel_Rec_"));

    const auto wav = TindrelTest::parseWavFile (file);
    ASSERT_TRUE (wav.valid);
    EXPECT_EQ (wav.formatTag, 1);
    EXPECT_EQ (wav.channels, 2);
    EXPECT_EQ (wav.bitsPerSample, 24);
    EXPECT_EQ (wav.sampleRate, 44100);
    ASSERT_EQ (wav.frames, 4410);
    // Frame 150 is at ramp position 50, so it holds 0.25. The tolerance is far wider than one
    // 24-bit step, about 1.2e-7.
    EXPECT_NEAR (wav.samples[0][150], 0.5f * 0.5f, 1e-5f);
    EXPECT_NEAR (wav.samples[1][150], -0.5f * 0.5f, 1e-5f);
}

TEST (MasterRecording, StopWhileIdleAndRestartWhileRecording)
{
    MasterRecorder recorder;
    EXPECT_EQ (recorder.stopWavRecording(), juce::File());
    EXPECT_FALSE (recorder.isRecording());

    ASSERT_TRUE (recorder.startWavRecording (48000.0));
    writeRamp (recorder, 4, 480);
    // Read before the restart, while the first take is still the latest one.
    const auto first = recorder.getLastRecordedFile();
    ASSERT_TRUE (recorder.startWavRecording (48000.0));
    const auto second = recorder.stopWavRecording();

    // The first take was finished, not lost, and the second got its own name
    // even when both started within the same second.
    EXPECT_NE (first, second);
    const auto firstWav = TindrelTest::parseWavFile (first);
    ASSERT_TRUE (firstWav.valid);
    EXPECT_EQ (firstWav.frames, 4 * 480);
    // No block was written to the second take, and an empty take must still be a readable WAV.
    EXPECT_TRUE (TindrelTest::parseWavFile (second).valid);
}

TEST (MasterRecording, SampleRateOfEightThousandOrBelowRecordsAt48k)
{
    MasterRecorder recorder;
    // A rate of 0 cannot go into a header, so the file is expected to state the fallback rate.
    ASSERT_TRUE (recorder.startWavRecording (0.0));
    writeRamp (recorder, 1, 64);
    EXPECT_EQ (TindrelTest::parseWavFile (recorder.stopWavRecording()).sampleRate, 48000);
}

TEST (MasterRecording, ATakeCutShortByAFullDiskClaimsOnlyTheAudioItHolds)
{
    MasterRecorder recorder;
    ASSERT_TRUE (recorder.startWavRecording (48000.0));
    juce::File take;
    {
        // The disk fills after about 11000 of the 24000 frames played.
        const LoopExportTest::FileSizeLimit limit (64 * 1024);
        // 24000 stereo frames at 6 bytes each need 144000 bytes, while 65536 bytes hold at most
        // 10922 frames.
        writeRamp (recorder, 50, 480);
        // Stopping under the limit matters: the take has to be finished while the file still
        // cannot grow.
        take = recorder.stopWavRecording();
    }

    const auto wav = TindrelTest::parseWavFile (take);
    ASSERT_TRUE (wav.valid); // its data chunk fits in the file
    ASSERT_GT (wav.frames, 10000);
    ASSERT_LT (wav.frames, 24000);
    const auto last = (size_t)wav.frames - 1;
    EXPECT_NEAR (wav.samples[0][last], 0.5f * (float)(last % 100) / 100.0f, 1e-5f);
    EXPECT_NEAR (wav.samples[1][last], -0.5f * (float)(last % 100) / 100.0f, 1e-5f);
    take.deleteFile();
}

TEST (MasterRecording, TakesLiveInAPrivateFolderAndAPlantedLinkIsRefused)
{
    const auto folder = MasterRecorder::getTakesFolder();
    ASSERT_TRUE (folder.isDirectory());
    struct stat info
    {
    };
    // lstat does not follow a link, so the permissions read are those of the entry itself.
    ASSERT_EQ (lstat (folder.getParentDirectory().getFullPathName().toRawUTF8(), &info), 0);
    // The mask 077 covers all group and other rights: mode 0700 gives 0, while 0755 would leave
    // 055.
    EXPECT_EQ (info.st_mode & 077, 0u);

    // Another folder name whose place is taken by a link to somewhere else.
    const auto target = juce::File::createTempFile ("elsewhere");
    ASSERT_TRUE (target.createDirectory());
    const auto planted = folder.getParentDirectory().getChildFile ("Planted");
    // Passing true lets the call replace a link that an earlier run left at this path.
    ASSERT_TRUE (target.createSymbolicLink (planted, true));
    EXPECT_EQ (getPrivateTempFolder ("Planted"), juce::File());
    planted.deleteFile();
    target.deleteRecursively();
}

TEST (MasterRecording, RecordsWhileBlocksRunOnAnotherThread)
{
    TindrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    processor.setPlaying (true);

    std::atomic<bool> stop{ false };
    std::atomic<int> blocks{ 0 };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            while (!stop)
            {
                processor.processBlock (buffer, midi);
                ++blocks;
            }
        });

    ASSERT_TRUE (processor.startWavRecording());
    while (blocks < 400)
        std::this_thread::yield();
    const auto file = processor.stopWavRecording();
    // Read after the stop while blocks still run, so the duration must stay at the finished take's
    // length and match the file's frame count exactly.
    const double seconds = processor.getRecordingDurationSeconds();
    stop = true;
    audio.join();

    const auto wav = TindrelTest::parseWavFile (file);
    ASSERT_TRUE (wav.valid);
    EXPECT_EQ ((double)wav.frames / 48000.0, seconds);
    EXPECT_GT (wav.frames, 0);
}
