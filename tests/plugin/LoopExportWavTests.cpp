/*
 * Checks WAV loop export at two levels: the offline renderer, whose samples are collected in
 * memory, and the exporter, whose file is parsed and compared with them. The comparison renders
 * the same inputs a second time, so it relies on a render being repeatable. Other tests compare
 * chained and single-bank renders, look at the names and permissions of temporary exports, and
 * check what remains on disk when a write fails.
 */
#include "LoopExportTestSupport.h"
#include "plugin/export/LoopExporter.h"
#include "plugin/export/OfflineLoopRenderer.h"
#include "session/files/PrivateTempFolder.h"
#include "support/WavFileReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sys/stat.h>

using namespace Tindrel;
using namespace LoopExportTest;

namespace
{
struct RenderedLoop
{
    std::vector<float> left, right;
};

// Renders chunk by chunk until the renderer reports that it is finished, moving the write position
// on by the frame count each call returns. The loop ends only if the chunks make progress.
RenderedLoop renderWhole (const GlobalParams& g, const BankArray& banks, int bars, double sampleRate, bool chain)
{
    OfflineLoopRenderer renderer (g, makeVoices(), banks, MasterFxParams{}, bars, sampleRate, chain);
    RenderedLoop loop;
    // One spare chunk keeps room for a full-size write even when the last chunk starts close to
    // the end; the surplus is cut off once the real count is known.
    loop.left.resize ((size_t)renderer.getTotalFrames() + OfflineLoopRenderer::kChunkFrames);
    loop.right.resize (loop.left.size());
    size_t done = 0;
    while (!renderer.isFinished())
        done += (size_t)renderer.renderNextChunk (loop.left.data() + done, loop.right.data() + done);
    loop.left.resize (done);
    loop.right.resize (done);
    return loop;
}

float peakOf (const std::vector<float>& samples)
{
    float peak = 0.0f;
    for (const float s : samples)
        peak = std::max (peak, std::abs (s));
    return peak;
}

// Largest difference between a rendered channel and its 24-bit copy in the file.
double largestDifference (const std::vector<float>& rendered, const std::vector<float>& decoded)
{
    // Samples beyond full scale are clamped first, since integer PCM can't hold them. The decoded
    // channel must be at least as long as the rendered one, which the caller's frame-count
    // assertions establish before calling.
    double largest = 0.0;
    for (size_t i = 0; i < rendered.size(); ++i)
        largest = std::max (largest, std::abs ((double)std::clamp (rendered[i], -1.0f, 1.0f) - decoded[i]));
    return largest;
}

GlobalParams globalsAt (float bpm, int speed)
{
    GlobalParams g;
    g.bpm = bpm;
    g.speed = speed;
    return g;
}

// One export request, with the sample rate asked for kept apart from the rate and frame count the
// file must end up with.
struct LengthCase
{
    const char* name;
    float bpm;
    int speed;
    int bars;
    double sampleRate;
    int expectedRate;
    juce::int64 expectedFrames;
};

class WavLoopLength : public testing::TestWithParam<LengthCase>
{
};
} // namespace

TEST_P (WavLoopLength, FileHoldsTheRenderedLoopAsTwentyFourBitStereo)
{
    const auto& c = GetParam();
    const ScratchFolder scratch;
    const auto target = scratch.file ("loop.wav");
    ASSERT_TRUE (target.replaceWithText ("an older file that the export replaces"));

    const auto g = globalsAt (c.bpm, c.speed);
    const auto banks = makeGrooveBanks();
    const auto written =
        LoopExporter::renderWavLoop (g, makeVoices(), banks, MasterFxParams{}, c.bars, c.sampleRate, true, "stem", target);
    ASSERT_EQ (written, target);

    const auto wav = TindrelTest::parseWavFile (target);
    ASSERT_TRUE (wav.valid);
    EXPECT_EQ (wav.formatTag, 1); // plain PCM
    EXPECT_EQ (wav.channels, 2);
    EXPECT_EQ (wav.bitsPerSample, 24);
    EXPECT_EQ (wav.sampleRate, c.expectedRate);
    ASSERT_EQ (wav.frames, c.expectedFrames);

    const auto rendered = renderWhole (g, banks, c.bars, c.sampleRate, true);
    ASSERT_EQ ((juce::int64)rendered.left.size(), c.expectedFrames);
    EXPECT_GT (peakOf (rendered.left), 0.01f);
    // A 24-bit sample has 2^23 = 8388608 steps on each side of zero, so the conversion may be off
    // by one step at most.
    const double oneStep = 1.0 / 8388608.0;
    EXPECT_LE (largestDifference (rendered.left, wav.samples[0]), oneStep);
    EXPECT_LE (largestDifference (rendered.right, wav.samples[1]), oneStep);
}

// Frames are bars x 16 steps x step length x rate. Four bars at 118 BPM are 64 steps of 60 / 118 /
// 4 s, about 8.1356 s, which makes 390508 frames at 48 kHz; one bar at 400 BPM and speed 3 lasts
// 0.3 s, so 14400. The lambda turns the case names into test names, so they must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P (LoopExport, WavLoopLength,
                          testing::Values (LengthCase{ "FourBarsAt118", 118.0f, 1, 4, 48000.0, 48000, 390508 },
                                           LengthCase{ "OneBarAt400Double", 400.0f, 3, 1, 48000.0, 48000, 14400 },
                                           LengthCase{ "NanTempoAndUnknownSpeedPlayTheDefaults",
                                                       std::numeric_limits<float>::quiet_NaN(), 9, 1, 48000.0, 48000, 97627 },
                                           LengthCase{ "ThreeBarsBecomeTwo", 400.0f, 1, 3, 48000.0, 48000, 57600 },
                                           LengthCase{ "LowRatesRenderAt44100", 400.0f, 1, 1, 22050.0, 44100, 26460 }),
                          [] (const testing::TestParamInfo<LengthCase>& param) { return std::string (param.param.name); });

TEST (LoopExport, TemporaryWavExportsAreIdenticalAndNeverShareAName)
{
    const auto g = globalsAt (400.0f, 1);
    const auto first = LoopExporter::renderWavLoop (g, makeVoices(), makeGrooveBanks(), MasterFxParams{}, 1, 48000.0, true,
                                                    "Tindrel_Test_400bpm", {});
    const auto second = LoopExporter::renderWavLoop (g, makeVoices(), makeGrooveBanks(), MasterFxParams{}, 1, 48000.0, true,
                                                     "Tindrel_Test_400bpm", {});
    ASSERT_TRUE (first.existsAsFile());
    ASSERT_TRUE (second.existsAsFile());
    EXPECT_NE (first, second);
    EXPECT_EQ (bytesOf (first), bytesOf (second));

    const auto folder = getPrivateTempFolder ("Orvan_Tindrel_Exports");
    EXPECT_EQ (first.getParentDirectory(), folder);
    EXPECT_TRUE (first.getFileName().startsWith ("Tindrel_Test_400bpm_1bar_")) << first.getFileName();
    EXPECT_TRUE (first.hasFileExtension ("wav"));
    struct stat info
    {
    };
    // lstat reports on the folder entry itself, where stat would follow a link. The mask 077 picks
    // the permission bits of group and others, which must be clear so that other users can't list
    // or open the exports.
    ASSERT_EQ (lstat (folder.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 077, 0u);

    first.deleteFile();
    second.deleteFile();
}

TEST (LoopExport, ChainScopePlaysTheChainOrTheEditedBankThroughout)
{
    // An accent on lane 4 at step 2, 5, 8 or 11 tells the four banks apart; without it they would
    // be equal and both scopes would sound the same.
    auto banks = makeGrooveBanks();
    for (int b = 0; b < kNumBanks; ++b)
        banks[(size_t)b].lanes[4].steps[(size_t)(2 + 3 * b)] = hit (StepLevel::Accent);
    auto g = globalsAt (400.0f, 1);

    g.chainMode = (int)PatternChainMode::Lock;
    const auto lockChain = renderWhole (g, banks, 4, 48000.0, true);
    g.chainMode = (int)PatternChainMode::Forward;
    const auto forwardChain = renderWhole (g, banks, 4, 48000.0, true);
    EXPECT_EQ (lockChain.left, forwardChain.left);

    g.editPattern = 2;
    const auto editedBankOnly = renderWhole (g, banks, 4, 48000.0, false);
    EXPECT_NE (editedBankOnly.left, forwardChain.left);
    // A chain over four copies of bank 2 is what playing the edited bank throughout must sound
    // like, sample for sample.
    const BankArray bankTwoEverywhere{ banks[2], banks[2], banks[2], banks[2] };
    EXPECT_EQ (editedBankOnly.left, renderWhole (g, bankTwoEverywhere, 4, 48000.0, true).left);
}

TEST (LoopExport, FailedWavWritesLeaveTheChosenFileAsItWas)
{
    const ScratchFolder scratch;
    const auto target = scratch.file ("keep.wav");
    ASSERT_TRUE (target.replaceWithText ("the take the user already has"));
    const auto before = bytesOf (target);
    const auto g = globalsAt (118.0f, 1);

    {
        const FileSizeLimit limit (64 * 1024); // the loop needs about 580 kB
        EXPECT_EQ (
            LoopExporter::renderWavLoop (g, makeVoices(), makeGrooveBanks(), MasterFxParams{}, 1, 48000.0, true, "stem", target),
            juce::File());
    }
    EXPECT_EQ (bytesOf (target), before);
    EXPECT_EQ (countFilesIn (scratch.folder), 1);

    const auto missingFolderTarget = scratch.file ("missing").getChildFile ("loop.wav");
    EXPECT_EQ (LoopExporter::renderWavLoop (g, makeVoices(), makeGrooveBanks(), MasterFxParams{}, 1, 48000.0, true, "stem",
                                            missingFolderTarget),
               juce::File());
    // A failed export must not have created the missing folder along the way.
    EXPECT_FALSE (scratch.file ("missing").exists());
}
