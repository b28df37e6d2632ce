/*
 * Measures what effects cost on fixed noise, one slot at a time or as a whole rack, and labels
 * each result with a hash of the output. Each benchmark first renders eight passes of 4096 frames
 * into a Digest, then times further passes on the same instance, so effect state carries over and
 * hashing stays out of the timing. runRack holds this sequence for the two rack benchmarks, which
 * differ only in the parameters they pass; EffectSlotFrame repeats it around a bare slot.
 */
#include "dsp/effects/MasterFxRack.h"
#include "dsp/effects/SlotDSPState.h"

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

// The seed is fixed, so each call starts the same sequence and digests can be compared between
// runs.
std::vector<float> makeNoise (std::size_t count)
{
    std::vector<float> noise (count);
    std::uint32_t state = 0x9e3779b9u;
    for (auto& v : noise)
    {
        state = nextRandomState (state);
        // Reading the state as signed gives both polarities, and the factor scales it to
        // -0.5..0.5: 0x40000000 becomes 0.25.
        v = static_cast<float> (static_cast<std::int32_t> (state)) * (0.5f / 2147483648.0f);
    }
    return noise;
}

// Folds output samples in, so an optimisation that changes a single sample shows
// as a different figure.
struct Digest
{
    std::uint64_t value = 0xcbf29ce484222325ull;

    // Hashes bit patterns, so even 0.0 and -0.0 differ. The multiply after each xor makes the
    // order count: left before right, frame by frame.
    void add (float left, float right) noexcept
    {
        value = (value ^ std::bit_cast<std::uint32_t> (left)) * 0x100000001b3ull;
        value = (value ^ std::bit_cast<std::uint32_t> (right)) * 0x100000001b3ull;
    }

    std::string label() const
    {
        // Exactly full: 7 characters of prefix, 16 hex digits and the terminator make 24.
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
    // One iteration is 4096 / 48000, about 0.085 s of audio, so an iteration that takes 0.85 ms
    // reads about 100.
    state.counters["realtime_x"] =
        benchmark::Counter (kFramesPerIteration / kBenchRate, benchmark::Counter::kIsIterationInvariantRate);
}

// blockLength 1 runs the rack a frame at a time, longer ones through processBlock;
// both give the same digest.
void runRack (benchmark::State& state, const MasterFxParams& fx, int blockLength)
{
    auto rack = std::make_unique<MasterFxRack>();
    rack->prepare (kBenchRate);
    const GlobalParams globals;
    const auto noise = makeNoise (4 * kFramesPerIteration);
    std::array<std::vector<float>, 4> inputs; // send left, send right, dry left, dry right
    // Deals the noise out in turn, samples 0, 4, 8 to send left and 1, 5, 9 to send right, so each
    // input gets its own 4096 samples.
    for (std::size_t channel = 0; channel < inputs.size(); ++channel)
        for (std::size_t i = channel; i < noise.size(); i += 4)
            inputs[channel].push_back (noise[i]);
    std::vector<float> outLeft (kFramesPerIteration), outRight (kFramesPerIteration);

    // Worked out once per run: every pass reuses this modulation, and computing it is not timed.
    const auto modulation = rack->advanceLfosAndComputeMod (fx, globals, kFramesPerIteration);
    const auto render = [&]
    {
        // blockLength must divide 4096, as 1 and 512 do; otherwise the last block would run past
        // the end of the buffers.
        for (int start = 0; start < kFramesPerIteration; start += blockLength)
        {
            const auto at = static_cast<std::size_t> (start);
            if (blockLength == 1)
                rack->processFrame (inputs[0][at], inputs[1][at], inputs[2][at], inputs[3][at], outLeft[at], outRight[at], fx,
                                    globals, &modulation);
            else
                rack->processBlock (&inputs[0][at], &inputs[1][at], &inputs[2][at], &inputs[3][at], &outLeft[at], &outRight[at],
                                    blockLength, fx, globals, &modulation);
        }
    };
    Digest digest;
    for (int i = 0; i < kDigestIterations; ++i)
    {
        render();
        for (int frame = 0; frame < kFramesPerIteration; ++frame)
            digest.add (outLeft[static_cast<std::size_t> (frame)], outRight[static_cast<std::size_t> (frame)]);
    }
    for (auto _ : state)
    {
        render();
        benchmark::DoNotOptimize (outLeft.data());
        benchmark::DoNotOptimize (outRight.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel (digest.label());
    reportFrames (state);
}

// Switches every slot off, so that just the slots a caller fills in afterwards are enabled.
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
    // Taking the consumer as a parameter lets warm-up and timed loop share the same processing:
    // one hashes each frame, the other just keeps the compiler from dropping it.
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
// The argument is the effect type, which also indexes kFxTypeNames; type 0 is left out.
BENCHMARK (EffectSlotFrame)->DenseRange (1, 13);

static void MasterChainFrame (benchmark::State& state)
{
    auto fx = rackWithoutSlots();
    fx.sculptOn = true;
    fx.punch = 0.35f;
    runRack (state, fx, static_cast<int> (state.range (0)));
}
BENCHMARK (MasterChainFrame)->ArgName ("block")->Arg (1)->Arg (512);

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
    runRack (state, fx, static_cast<int> (state.range (0)));
}
BENCHMARK (WorstRackFrame)->ArgName ("block")->Arg (1)->Arg (512);
