#include "session/PresetBuilder.h"

#include <benchmark/benchmark.h>

// Every processor construction builds the whole table, and hosts construct
// instances while scanning, so this is start-up time the user waits for.
static void BuildFactoryPresetTable (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto presets = Tindrel::PresetBuilder::createFactoryPresets();
        benchmark::DoNotOptimize (presets.data());
    }
    state.SetItemsProcessed (state.iterations() * Tindrel::kNumFactoryPresets);
}
BENCHMARK (BuildFactoryPresetTable)->Unit (benchmark::kMillisecond);
