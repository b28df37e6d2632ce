#include "engine/effects/MasterFxRack.h"
#include "engine/effects/SlotDSPState.h"

#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Tindrel;

namespace
{
constexpr double kBenchRate = 48000.0;
constexpr int kFramesPerIteration = 4096;

std::vector<float> makeNoise (std::size_t count)
{
    std::vector<float> noise (count);
    std::uint32_t state = 0x9e3779b9u;
    for (auto& v : noise)
    {
        state = nextRandomState (state);
        v = static_cast<float> (static_cast<std::int32_t> (state)) * (0.5f / 2147483648.0f);
    }
    return noise;
}

// Folds output samples in, so an optimisation that changes a single sample shows
// as a different figure.
struct Digest
{
    std::uint64_t value = 0xcbf29ce484222325ull;

    void add (float left, float right) noexcept
    {
        value = (value ^ std::bit_cast<std::uint32_t> (left)) * 0x100000001b3ull;
        value = (value ^ std::bit_cast<std::uint32_t> (right)) * 0x100000001b3ull;
    }

    std::string label() const
    {
        char text[24];
        std::snprintf (text, sizeof (text), "digest %016llx", static_cast<unsigned long long> (value));
        return text;
    }
};

// The warm-up renders this many iterations before timing starts; it is the same
// on every run, so its digest pins the output.
constexpr int kDigestIterations = 8;

// Time per frame and real-time factor at 48 kHz (seconds of audio per second of work).
void reportFrames (benchmark::State& state)
{
    state.counters["frame_time"] =
        benchmark::Counter (kFramesPerIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["realtime_x"] =
        benchmark::Counter (kFramesPerIteration / kBenchRate, benchmark::Counter::kIsIterationInvariantRate);
}

void runRack (benchmark::State& state, const MasterFxParams& fx)
{
    auto rack = std::make_unique<MasterFxRack>();
    rack->prepare (kBenchRate);
    const GlobalParams globals;
    const auto noise = makeNoise (4 * kFramesPerIteration);
    const auto modulation = rack->advanceLfosAndComputeMod (fx, globals, kFramesPerIteration);
    Digest digest;
    const auto render = [&] (auto&& consume)
    {
        float l = 0.0f, r = 0.0f;
        for (std::size_t i = 0; i < noise.size(); i += 4)
        {
            rack->processFrame (noise[i], noise[i + 1], noise[i + 2], noise[i + 3], l, r, fx, globals, &modulation);
            consume (l, r);
        }
    };
    for (int i = 0; i < kDigestIterations; ++i)
        render ([&] (float l, float r) { digest.add (l, r); });
    for (auto _ : state)
        render (
            [] (float l, float r)
            {
                benchmark::DoNotOptimize (l);
                benchmark::DoNotOptimize (r);
            });
    state.SetLabel (digest.label());
    reportFrames (state);
}

MasterFxParams rackWithoutSlots()
{
    MasterFxParams fx;
    for (auto& slot : fx.slots)
        slot.enabled = false;
    return fx;
}
} // namespace

static void EffectSlotFrame (benchmark::State& state)
{
    const auto type = static_cast<int> (state.range (0));
    auto slot = std::make_unique<SlotDSPState>();
    slot->allocate (static_cast<int> (1.6 * kBenchRate) + 16);
    const FxSlotParams params{ type, true, 0.6f, 0.6f, 0.6f, 0.6f };
    const GlobalParams globals;
    const auto noise = makeNoise (2 * kFramesPerIteration);
    Digest digest;
    const auto render = [&] (auto&& consume)
    {
        for (std::size_t i = 0; i < noise.size(); i += 2)
        {
            float l = noise[i], r = noise[i + 1];
            slot->process (l, r, params, 120.0, globals, static_cast<float> (kBenchRate));
            consume (l, r);
        }
    };
    for (int i = 0; i < kDigestIterations; ++i)
        render ([&] (float l, float r) { digest.add (l, r); });
    for (auto _ : state)
        render (
            [] (float l, float r)
            {
                benchmark::DoNotOptimize (l);
                benchmark::DoNotOptimize (r);
            });
    state.SetLabel (std::string (kFxTypeNames[type]) + " " + digest.label());
    reportFrames (state);
}
BENCHMARK (EffectSlotFrame)->DenseRange (1, 13);

static void MasterChainFrame (benchmark::State& state)
{
    auto fx = rackWithoutSlots();
    fx.sculptOn = true;
    fx.punch = 0.35f;
    runRack (state, fx);
}
BENCHMARK (MasterChainFrame);

static void WorstRackFrame (benchmark::State& state)
{
    // The four heaviest effects by EffectSlotFrame (NoirSpace, StepFilter, Crystals,
    // WornTape) in series, with sculpt and punch on.
    auto fx = rackWithoutSlots();
    const std::array<int, kNumFxSlots> heaviest{ 12, 7, 9, 8 };
    for (int i = 0; i < kNumFxSlots; ++i)
        fx.slots[i] = { heaviest[i], true, 0.6f, 0.6f, 0.6f, 0.6f };
    fx.sculptOn = true;
    fx.punch = 0.35f;
    runRack (state, fx);
}
BENCHMARK (WorstRackFrame);
