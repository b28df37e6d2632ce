// Pins the sound of every factory preset: one second from silence with the
// transport playing, reduced to the RMS of each channel in 50 ms windows and
// compared with tests/data/FactoryPresetSignatures.txt. Speed work may make
// the maths cheaper, never audibly different.
//
// Two paths are chaotic and turn any one-ulp change into a different waveform
// (and windows several dB apart), so their maths must stay exactly as it is:
// the phase-tear map, and the granular burst under more than 0.2 warp, whose
// grain pitch reads the hold value that the warp layer's sample-and-hold
// overwrites with the voice's own output (Hyper-Speed Warp Core shows it).
//
// After a deliberate change of sound, regenerate the file with
//     TINDREL_RECORD_SIGNATURES=1 tindrel_tests --gtest_filter='FactoryPresetSound.*'

#include "dsp/math/VectorDispatch.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Tindrel;

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 512;
constexpr int kWindowSamples = 2400;
constexpr int kNumWindows = 20;
constexpr int kNumChannels = 2;

// 0.05 dB either way; windows quieter than -60 dBFS are held to the same
// absolute margin as a -60 dBFS window (about -105 dBFS).
constexpr double kToleranceDb = 0.05;
constexpr double kQuietRms = 1.0e-3;

const char* const kSignatureFile = TINDREL_TEST_DATA_DIR "/FactoryPresetSignatures.txt";

using Signature = std::vector<double>; // channel-major: left windows, then right windows

Signature renderSignature (int preset)
{
    auto processor = std::make_unique<TindrelAudioProcessor>();
    processor->prepareToPlay (kSampleRate, kBlockSize);
    processor->loadPreset (preset);
    processor->panicResetAudio();
    processor->setPlaying (true);

    const int totalSamples = kWindowSamples * kNumWindows;
    std::vector<std::vector<float>> rendered (kNumChannels);
    juce::AudioBuffer<float> buffer (kNumChannels, kBlockSize);
    juce::MidiBuffer midi;
    while ((int)rendered[0].size() < totalSamples)
    {
        midi.clear();
        processor->processBlock (buffer, midi);
        for (int ch = 0; ch < kNumChannels; ++ch)
            rendered[(size_t)ch].insert (rendered[(size_t)ch].end(), buffer.getReadPointer (ch),
                                         buffer.getReadPointer (ch) + kBlockSize);
    }

    Signature signature;
    for (const auto& channel : rendered)
        for (int w = 0; w < kNumWindows; ++w)
        {
            double sum = 0.0;
            for (int i = w * kWindowSamples; i < (w + 1) * kWindowSamples; ++i)
                sum += (double)channel[(size_t)i] * (double)channel[(size_t)i];
            signature.push_back (std::sqrt (sum / kWindowSamples));
        }
    return signature;
}

// One line per preset: its index, then the 2 x 20 window RMS values.
std::vector<Signature> readSignatures()
{
    std::vector<Signature> signatures;
    std::ifstream file (kSignatureFile);
    std::string line;
    while (std::getline (file, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields (line);
        int index = 0;
        fields >> index;
        Signature signature;
        double value = 0.0;
        while (fields >> value)
            signature.push_back (value);
        signatures.push_back (signature);
    }
    return signatures;
}

void writeSignatures (const std::vector<Signature>& signatures, const TindrelAudioProcessor& names)
{
    std::ofstream file (kSignatureFile);
    file << "# Factory preset sound signatures: index, then the RMS of 20 windows of 50 ms, left then right,\n"
            "# over the first second at 48 kHz / 512 from silence with the transport playing.\n";
    for (size_t p = 0; p < signatures.size(); ++p)
    {
        file << "# " << names.getFactoryPresets()[p].name.toStdString() << "\n" << p;
        char text[32];
        for (const double value : signatures[p])
        {
            std::snprintf (text, sizeof (text), " %.7e", value);
            file << text;
        }
        file << "\n";
    }
}

double decibels (double rms)
{
    return 20.0 * std::log10 (std::max (rms, 1.0e-12));
}

// The window furthest outside its margin names the failure.
void expectRecordedSignature (int preset, const Signature& expected, const TindrelAudioProcessor& names)
{
    const double ratio = std::pow (10.0, kToleranceDb / 20.0) - 1.0;
    const Signature actual = renderSignature (preset);
    ASSERT_EQ (actual.size(), expected.size()) << "preset " << preset;

    double worstExcess = 0.0;
    size_t worst = 0;
    for (size_t i = 0; i < actual.size(); ++i)
    {
        const double margin = ratio * std::max (expected[i], kQuietRms);
        const double excess = std::fabs (actual[i] - expected[i]) / margin;
        if (excess > worstExcess)
        {
            worstExcess = excess;
            worst = i;
        }
    }
    EXPECT_LE (worstExcess, 1.0) << names.getFactoryPresets()[(size_t)preset].name.toStdString() << ": "
                                 << (worst < kNumWindows ? "left" : "right") << " window " << worst % kNumWindows << " is "
                                 << decibels (actual[worst]) << " dB, recorded " << decibels (expected[worst]) << " dB";
}

TEST (FactoryPresetSound, EveryPresetRendersItsRecordedSignature)
{
    const TindrelAudioProcessor names;
    const int presetCount = (int)names.getFactoryPresets().size();

    if (std::getenv ("TINDREL_RECORD_SIGNATURES") != nullptr)
    {
        std::vector<Signature> signatures;
        for (int p = 0; p < presetCount; ++p)
            signatures.push_back (renderSignature (p));
        writeSignatures (signatures, names);
        GTEST_SKIP() << "signatures written to " << kSignatureFile;
    }

    const auto recorded = readSignatures();
    ASSERT_EQ ((int)recorded.size(), presetCount) << kSignatureFile;
    for (int p = 0; p < presetCount; ++p)
        expectRecordedSignature (p, recorded[(size_t)p], names);
}

// The heaviest presets, with the loops a processor without AVX2 runs.
TEST (FactoryPresetSound, TheBaselineVectorPathPlaysTheHeaviestPresetsAsRecorded)
{
    const TindrelAudioProcessor names;
    const auto recorded = readSignatures();
    ASSERT_EQ (recorded.size(), names.getFactoryPresets().size()) << kSignatureFile;

    struct BaselinePath
    {
        BaselinePath() { chooseVectorPath (VectorPath::Baseline); }
        ~BaselinePath() { chooseVectorPath (bestVectorPath()); }
    } baseline;

    for (const char* heavy : { "Sci-Fi Hull Creaks", "FX-Only Spectral Cloud", "Underwater Ceramic Cave", "Hyper-Granular Cloud",
                               "Mutant Swarm 10-Voice", "Frozen Lake Resonance" })
    {
        const auto& presets = names.getFactoryPresets();
        const auto found = std::find_if (presets.begin(), presets.end(), [heavy] (const auto& p) { return p.name == heavy; });
        ASSERT_NE (found, presets.end()) << heavy;
        const int p = (int)(found - presets.begin());
        expectRecordedSignature (p, recorded[(size_t)p], names);
    }
}
} // namespace
