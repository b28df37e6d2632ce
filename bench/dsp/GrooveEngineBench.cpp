#include "dsp/groove/GrooveEngine.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace Tindrel;

// Ten full lanes of ratcheted accents with probability, density thinning and
// swing: the most work a block can ask of the clock. Reported as a real-time
// factor at 48 kHz (seconds of audio sequenced per second of CPU).
static void GrooveEngineDensePattern (benchmark::State& state)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;

    auto engine = std::make_unique<GrooveEngine>();
    engine->prepare (sampleRate);

    GlobalParams globals;
    globals.bpm = static_cast<float> (state.range (0));
    globals.speed = 3;
    globals.density = 0.9f;
    globals.gravity = 0.4f;
    globals.activeVoiceCount = kNumVoices;
    globals.chainMode = static_cast<int> (PatternChainMode::Drunk);

    auto banks = std::make_unique<std::array<PatternBank, kNumBanks>>();
    for (auto& bank : *banks)
        for (auto& lane : bank.lanes)
            for (auto& cell : lane.steps)
                cell = { static_cast<std::uint8_t> (StepLevel::Accent), 4, 0.5f, 0.05f };

    long long events = 0;
    const GrooveEngine::EmitFunction emit = [&events] (const StepTriggerEvent&) { ++events; };

    for (auto _ : state)
    {
        engine->processBlock (blockSize, globals, *banks, false, 0.0, true, emit);
        benchmark::ClobberMemory();
    }
    state.counters["realtime_factor"] =
        benchmark::Counter (static_cast<double> (state.iterations()) * blockSize / sampleRate, benchmark::Counter::kIsRate);
    state.counters["events_per_block"] = static_cast<double> (events) / static_cast<double> (state.iterations());
}
BENCHMARK (GrooveEngineDensePattern)->Arg (120)->Arg (400);
