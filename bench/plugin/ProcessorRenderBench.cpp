// Whole-processor rendering as real-time factors: seconds of audio per CPU
// second of the rendering thread.

#include "ProcessorBenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Tindrel;

namespace
{
constexpr double kWarmUpSeconds = 0.5;
constexpr double kMeasuredSeconds = 2.0;
constexpr int kSlowestShown = 5;

struct Renderer
{
    TindrelAudioProcessor& processor;
    int blockSize;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::vector<float> rendered; // output not yet folded into the digest
    std::uint64_t digest = 0xcbf29ce484222325ull;

    Renderer (TindrelAudioProcessor& p, double sampleRate, int block, int maxBlocksBetweenFolds)
        : processor (p), blockSize (block), buffer (2, block)
    {
        processor.prepareToPlay (sampleRate, block);
        midi.ensureSize (4096);
        rendered.reserve ((size_t)maxBlocksBetweenFolds * (size_t)block * 2);
    }

    // The output waits in rendered until fold, so that the hashing is not timed as rendering.
    void render (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            midi.clear();
            processor.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                rendered.insert (rendered.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + blockSize);
        }
    }

    // Every output sample folds into the digest, so an optimisation that
    // changes a single sample shows as a different figure.
    void fold()
    {
        for (const float sample : rendered)
            digest = (digest ^ std::bit_cast<std::uint32_t> (sample)) * 0x100000001b3ull;
        rendered.clear();
    }
};

struct PresetFactor
{
    double factor;
    int preset;
};

juce::String describeSlowest (const std::vector<PresetFactor>& sorted, const TindrelAudioProcessor& processor)
{
    juce::String text ("slowest:");
    for (int i = 0; i < kSlowestShown && i < (int)sorted.size(); ++i)
        text << " " << processor.getFactoryPresets()[(size_t)sorted[(size_t)i].preset].name << " "
             << juce::String (sorted[(size_t)i].factor, 0) << "x;";
    return text;
}

// Each factory preset from silence, transport playing: a short warm-up, then the measured span.
void FactoryPresets (benchmark::State& state)
{
    TindrelBench::ensureBenchEnvironment();
    const double sampleRate = (double)state.range (0);
    const int blockSize = (int)state.range (1);
    const int warmUpBlocks = (int)(kWarmUpSeconds * sampleRate / blockSize);
    const int measuredBlocks = (int)(kMeasuredSeconds * sampleRate / blockSize);
    auto processor = std::make_unique<TindrelAudioProcessor>();
    Renderer renderer (*processor, sampleRate, blockSize, std::max (warmUpBlocks, measuredBlocks));
    const double measuredAudio = (double)measuredBlocks * blockSize / sampleRate;

    std::vector<PresetFactor> factors;
    for (auto _ : state)
    {
        factors.clear();
        for (int p = 0; p < (int)processor->getFactoryPresets().size(); ++p)
        {
            processor->loadPreset (p);
            processor->panicResetAudio();
            processor->setPlaying (true);
            renderer.render (warmUpBlocks);
            renderer.fold();
            const double start = TindrelBench::threadCpuSeconds();
            renderer.render (measuredBlocks);
            factors.push_back ({ measuredAudio / (TindrelBench::threadCpuSeconds() - start), p });
            renderer.fold();
        }
    }

    std::sort (factors.begin(), factors.end(), [] (auto& a, auto& b) { return a.factor < b.factor; });
    state.counters["rtf_min"] = factors.front().factor;
    state.counters["rtf_median"] = factors[factors.size() / 2].factor;
    state.SetLabel (
        (describeSlowest (factors, *processor) + " digest " + juce::String::toHexString ((juce::int64)renderer.digest))
            .toStdString());
}
BENCHMARK (FactoryPresets)
    ->ArgNames ({ "rate", "block" })
    ->Args ({ 48000, 512 })
    ->Args ({ 96000, 64 })
    ->Iterations (1)
    ->Unit (benchmark::kSecond);

// The heaviest session the editor can build, one block per iteration.
void StressSession (benchmark::State& state)
{
    TindrelBench::ensureBenchEnvironment();
    const double sampleRate = (double)state.range (0);
    const int blockSize = (int)state.range (1);
    const int warmUpBlocks = (int)(kWarmUpSeconds * sampleRate / blockSize);
    auto processor = std::make_unique<TindrelAudioProcessor>();
    Renderer renderer (*processor, sampleRate, blockSize, warmUpBlocks);
    TindrelBench::loadStressSession (*processor);
    renderer.render (warmUpBlocks);
    renderer.fold();
    // The warm-up is the same on every run: its digest pins the output.
    state.SetLabel (("digest " + juce::String::toHexString ((juce::int64)renderer.digest)).toStdString());

    double cpuSeconds = 0.0;
    for (auto _ : state)
    {
        const double start = TindrelBench::threadCpuSeconds();
        renderer.render (1);
        cpuSeconds += TindrelBench::threadCpuSeconds() - start;
        renderer.rendered.clear();
    }
    state.counters["rtf"] = (double)state.iterations() * blockSize / sampleRate / cpuSeconds;
}
BENCHMARK (StressSession)->ArgNames ({ "rate", "block" })->Args ({ 48000, 512 })->Args ({ 96000, 64 });
} // namespace
