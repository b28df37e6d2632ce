// What a host waits for: building an instance, saving and restoring its state.

#include "ProcessorBenchSupport.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace Tindrel;

namespace
{
void ProcessorConstruction (benchmark::State& state)
{
    TindrelBench::ensureBenchEnvironment();
    for (auto _ : state)
    {
        auto processor = std::make_unique<TindrelAudioProcessor>();
        benchmark::DoNotOptimize (processor.get());
        // Destruction joins the worker threads: not part of what is measured.
        state.PauseTiming();
        // Reset by hand while the clock is paused; left to the end of the scope, the destructor
        // would run after ResumeTiming and be counted.
        processor.reset();
        state.ResumeTiming();
    }
}
// Wall-clock time, so waiting on other threads during construction counts too.
BENCHMARK (ProcessorConstruction)->Unit (benchmark::kMillisecond)->UseRealTime();

void StateSave (benchmark::State& state)
{
    TindrelBench::ensureBenchEnvironment();
    auto processor = std::make_unique<TindrelAudioProcessor>();
    TindrelBench::loadStressSession (*processor);
    for (auto _ : state)
    {
        // Each pass starts with an empty block, so growing it is part of the timed save.
        juce::MemoryBlock data;
        processor->getStateInformation (data);
        benchmark::DoNotOptimize (data.getData());
    }
}
BENCHMARK (StateSave)->Unit (benchmark::kMillisecond);

// The state is saved once, outside the timing, and each pass restores it into the processor it
// came from.
void StateRestore (benchmark::State& state)
{
    TindrelBench::ensureBenchEnvironment();
    auto processor = std::make_unique<TindrelAudioProcessor>();
    TindrelBench::loadStressSession (*processor);
    juce::MemoryBlock data;
    processor->getStateInformation (data);
    for (auto _ : state)
        processor->setStateInformation (data.getData(), (int)data.getSize());
}
BENCHMARK (StateRestore)->Unit (benchmark::kMillisecond);
} // namespace
