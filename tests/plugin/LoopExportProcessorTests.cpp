/*
 * Tests loop export as the processor offers it: the suggested file stem, the length and chain
 * settings, exports to temporary and chosen files, and their independence from playback.
 * Processors are prepared where the sample rate or the audio matters; the MIDI exports here also
 * work without prepareToPlay. One test drives two processors identically and compares their saved
 * state and audio after just one of them has exported.
 */
#include "LoopExportTestSupport.h"
#include "plugin/PluginProcessor.h"
#include "plugin/export/ExportStemName.h"
#include "support/WavFileReader.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Tindrel;
using namespace LoopExportTest;

namespace
{
// Appends a block's left channel and then its right, so the result suits sample-for-sample
// comparison between processors but is not a continuous signal.
std::vector<float> runBlocks (TindrelAudioProcessor& p, int blocks)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        midi.clear();
        p.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.insert (out.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + buffer.getNumSamples());
    }
    return out;
}

juce::MemoryBlock stateOf (TindrelAudioProcessor& p)
{
    juce::MemoryBlock state;
    p.getStateInformation (state);
    return state;
}

// Changes a copy of the current parameters and sets it back, so the other globals stay as they
// are.
void setTempo (TindrelAudioProcessor& p, float bpm, int speed)
{
    auto g = p.getGlobalParams();
    g.bpm = bpm;
    g.speed = speed;
    p.setGlobalParams (g);
}
} // namespace

TEST (LoopExportStemName, NamesThePresetAndTheRoundedTempo)
{
    // Spaces turn into underscores one for one, characters such as : / ? * | are dropped, and a
    // name with nothing left becomes Session, so "Kit: A/B?" ends as Kit_AB. Tempos round to the
    // nearest whole number, 120.5 up to 121, and NaN counts as 118.
    const struct
    {
        const char* preset;
        float bpm;
        const char* stem;
    } cases[] = {
        { "Deep Pulse", 118.0f, "Tindrel_Deep_Pulse_118bpm" },
        { "Glass  Room", 120.5f, "Tindrel_Glass__Room_121bpm" },
        { "Kit: A/B?", 99.4f, "Tindrel_Kit_AB_99bpm" },
        { "", 90.0f, "Tindrel_Session_90bpm" },
        { "?*|", 90.0f, "Tindrel_Session_90bpm" },
        { "Init", std::numeric_limits<float>::quiet_NaN(), "Tindrel_Init_118bpm" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (makeExportStemName (c.preset, c.bpm), juce::String (c.stem)) << c.preset;
}

TEST (LoopExportProcessor, ExportLeavesTheSessionAndThePlayingEnginesAlone)
{
    TindrelAudioProcessor exporting, untouched;
    for (auto* p : { &exporting, &untouched })
    {
        p->prepareToPlay (48000.0, 512);
        setTempo (*p, 400.0f, 1);
        p->setPlaying (true);
        runBlocks (*p, 12);
    }
    const auto stateBefore = stateOf (exporting);

    const auto wav = exporting.exportTempWavLoop (1);
    const auto midi = exporting.exportTempMidiLoop (1);
    EXPECT_TRUE (wav.existsAsFile());
    EXPECT_TRUE (midi.existsAsFile());

    EXPECT_EQ (stateOf (exporting), stateBefore);
    EXPECT_EQ (stateOf (exporting), stateOf (untouched));
    // Forty blocks last about 0.43 s, some 11 steps at 400 BPM, so new hits can expose a disturbed
    // playhead or voice. The peak check rules out two equally silent runs.
    const auto after = runBlocks (exporting, 40);
    EXPECT_EQ (after, runBlocks (untouched, 40));
    EXPECT_GT (*std::max_element (after.begin(), after.end()), 0.001f);
    wav.deleteFile();
    midi.deleteFile();
}

TEST (LoopExportProcessor, WavExportRunsAtTheProcessorRateAndTheChosenLength)
{
    const struct
    {
        double processorRate;
        int fileRate;
    } cases[] = { { 96000.0, 96000 }, { 22050.0, 44100 } };

    // At 400 BPM and speed 3 a bar lasts 0.3 s, so two bars make 57600 frames at 96 kHz. A
    // processor rate of 22050 is raised to 44100, which gives 26460.
    for (const auto& c : cases)
    {
        TindrelAudioProcessor p;
        p.prepareToPlay (c.processorRate, 512);
        setTempo (p, 400.0f, 3);
        const ScratchFolder scratch;
        const auto target = scratch.file ("loop.wav");
        ASSERT_TRUE (p.exportWavLoopToFile (target, 2));
        const auto wav = TindrelTest::parseWavFile (target);
        EXPECT_EQ (wav.sampleRate, c.fileRate);
        EXPECT_EQ (wav.frames, juce::roundToInt (2 * 0.3 * c.fileRate));
    }
}

TEST (LoopExportProcessor, ExportSettingsStartAtFourChainedBarsAndGuardTheLength)
{
    TindrelAudioProcessor p;
    EXPECT_EQ (p.getExportBars(), 4);
    EXPECT_TRUE (p.getExportChain());
    p.setExportBars (6);
    EXPECT_EQ (p.getExportBars(), 4);
    p.setExportBars (8);
    EXPECT_EQ (p.getExportBars(), 8);
    p.setExportBars (-1);
    EXPECT_EQ (p.getExportBars(), 1);
    p.setExportChain (false);
    EXPECT_FALSE (p.getExportChain());
}

TEST (LoopExportProcessor, ExportsToNoFileOrAnUnwritablePlaceReportFailure)
{
    TindrelAudioProcessor p;
    const ScratchFolder scratch;
    EXPECT_FALSE (p.exportWavLoopToFile ({}, 1));
    EXPECT_FALSE (p.exportMidiLoopToFile ({}, 1));
    EXPECT_FALSE (p.exportMidiLoopToFile (scratch.file ("no folder").getChildFile ("loop.mid"), 1));

    const auto target = scratch.file ("loop.mid");
    ASSERT_TRUE (p.exportMidiLoopToFile (target, 1));
    // The count also covers the failed attempts above, so none of them may have left a file in
    // this folder.
    EXPECT_EQ (countFilesIn (scratch.folder), 1);
}

TEST (LoopExportProcessor, SuggestedStemNamesTheActiveUserPreset)
{
    TindrelAudioProcessor p;
    // The tempo is set before saving so that the preset carries 126.5, which the stem rounds to
    // 127 after loading.
    setTempo (p, 126.5f, 1);
    ASSERT_TRUE (p.saveCurrentAsUserPreset ("Night Shift"));
    ASSERT_TRUE (p.loadUserPreset ("Night Shift"));
    EXPECT_EQ (p.getSuggestedExportStemName(), "Tindrel_Night_Shift_127bpm");

    const auto temp = p.exportTempMidiLoop (2);
    EXPECT_TRUE (temp.getFileName().startsWith ("Tindrel_Night_Shift_127bpm_2bar_")) << temp.getFileName();
    temp.deleteFile();
}
