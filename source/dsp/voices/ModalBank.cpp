#include "TindrelVoiceEngine.h"
#include "VoiceChunk.h"
#include "dsp/math/VectorDispatch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The lane helpers below are always inlined, so no call passes their
// eight-lane vectors and the plain path's calling convention for them never
// applies.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace Tindrel
{

namespace
{
    constexpr int kNumMaterialRows = 6;

    // Modal frequency ratios; material blends between neighbouring rows.
    constexpr float kMaterialRatios[kNumMaterialRows][kNumModes] = {
        { 1.0f, 2.756f, 5.404f, 8.933f, 11.4f },  { 1.0f, 1.842f, 3.118f, 4.76f, 6.81f },
        { 1.0f, 2.32f, 4.25f, 6.63f, 9.38f },     { 1.0f, 1.593f, 2.136f, 2.917f, 3.6f },
        { 1.0f, 1.594f, 2.135f, 2.296f, 2.918f }, { 1.0f, 1.414f, 2.449f, 3.732f, 5.196f },
    };

    constexpr float kWarpPhaseStep = 2.15f;
    constexpr float kMinimumRatio = 0.5f;
    constexpr float kMinimumModeDecay = 0.014f;

    // The bank's modes side by side in the lanes of one vector: four lanes
    // for up to four modes, eight for five (one register under AVX2, two on
    // the plain path); lanes past the modes in use stay zero.
    using FourModes = float __attribute__ ((vector_size (4 * sizeof (float))));
    using EightModes = float __attribute__ ((vector_size (8 * sizeof (float))));

    template <typename Lanes>
    using MaskOf = decltype (Lanes{} < Lanes{});

    template <typename Lanes>
    constexpr int laneCount = std::min (static_cast<int> (sizeof (Lanes) / sizeof (float)), kNumModes);

    template <typename Lanes>
    [[gnu::always_inline]] inline float sumLanes (Lanes z) noexcept
    {
        float sum = z[0];
        for (int k = 1; k < laneCount<Lanes>; ++k)
            sum += z[k];
        return sum;
    }

    template <typename Lanes>
    [[gnu::always_inline]] inline Lanes magnitude (Lanes x) noexcept
    {
        const MaskOf<Lanes> magnitudeBits = MaskOf<Lanes>{} + 0x7fffffff;
        return __builtin_bit_cast(Lanes, __builtin_bit_cast(MaskOf<Lanes>, x) & magnitudeBits);
    }

    // The modes' coefficients and states side by side.
    template <typename Lanes>
    struct ModeBank
    {
        Lanes a1{}, a2{}, b0{}, z1{}, z2{};
        MaskOf<Lanes> inUse{};

        ModeBank (const std::array<ModalFilter, kNumModes>& modes, int modeCount) noexcept
        {
            for (int k = 0; k < std::min (modeCount, laneCount<Lanes>); ++k)
            {
                const ModalFilter& mode = modes[static_cast<std::size_t> (k)];
                a1[k] = mode.a1;
                a2[k] = mode.a2;
                b0[k] = mode.b0;
                z1[k] = mode.z1;
                z2[k] = mode.z2;
                inUse[k] = -1;
            }
        }

        void store (std::array<ModalFilter, kNumModes>& modes, int modeCount, Lanes newer, Lanes older) const noexcept
        {
            for (int k = 0; k < std::min (modeCount, laneCount<Lanes>); ++k)
            {
                ModalFilter& mode = modes[static_cast<std::size_t> (k)];
                mode.z1 = newer[k];
                mode.z2 = older[k];
            }
        }
    };

    // Each mode as ModalFilter::process works it, flush included. The flush
    // is applied to the next output rather than to the states before the
    // multiplications, so the recursion waits only on one multiply and one
    // subtraction a sample.
    template <typename Lanes>
    [[gnu::always_inline]] inline void runFlushingLanes (const ModeBank<Lanes>& bank, const ChunkLane& input, ChunkLane& output,
                                                         int frames, Lanes& z1, Lanes& z2) noexcept
    {
        // z1 is the state after each sample's flush and older the one before
        // it, y the last output before its flush, flushed whether the flush
        // cut it. Either state is cut to zero when flushed, so the older one
        // need not wait on the newest flush: that cut is in the select.
        const Lanes silent{};
        z1 = bank.z1;
        Lanes y = z1, older = bank.z2;
        MaskOf<Lanes> flushed{};
        for (int i = 0; i < frames; ++i)
        {
            const auto at = static_cast<std::size_t> (i);
            const Lanes driven = bank.b0 * input[at];
            const Lanes next = flushed ? driven : (driven - bank.a2 * older) - bank.a1 * y;
            flushed = magnitude (next) + magnitude (z1) < ModalFilter::flushLevel;
            older = z1;
            z1 = flushed ? silent : next;
            y = next;
            output[at] = sumLanes (z1);
        }
        z2 = flushed ? silent : older;
    }

    // The recursion without its flush, noting each lane's quietest output.
    // The flush needs both states below its level, the newest output
    // included, so until an output falls below it both ring alike: a chunk
    // whose modes all stay above it gives the flushing run's states and sums
    // exactly; the others are run again with the flush. Returns whether the
    // chunk stands.
    template <typename Lanes>
    [[gnu::always_inline]] inline bool runUnflushedLanes (const ModeBank<Lanes>& bank, const ChunkLane& input, ChunkLane& sums,
                                                          int frames, Lanes& z1, Lanes& z2) noexcept
    {
        z1 = bank.z1;
        z2 = bank.z2;
        Lanes quietest = Lanes{} + ModalFilter::flushLevel;
        for (int i = 0; i < frames; ++i)
        {
            const auto at = static_cast<std::size_t> (i);
            const Lanes next = (bank.b0 * input[at] - bank.a2 * z2) - bank.a1 * z1;
            const Lanes size = magnitude (next);
            quietest = size < quietest ? size : quietest;
            z2 = z1;
            z1 = next;
            sums[at] = sumLanes (z1);
        }

        const MaskOf<Lanes> cut = (quietest < ModalFilter::flushLevel) & bank.inUse;
        for (int lane = 0; lane < laneCount<Lanes>; ++lane)
            if (cut[lane] != 0)
                return false;
        return true;
    }

    template <typename Lanes>
    [[gnu::always_inline]] inline void runModeLanes (std::array<ModalFilter, kNumModes>& modes, int modeCount,
                                                     const ChunkLane& input, ChunkLane& output, int frames) noexcept
    {
        const ModeBank<Lanes> bank (modes, modeCount);
        Lanes z1, z2;
        // The sums apart from the output, which may be the input the flushing
        // run needs again.
        ChunkLane sums;
        if (runUnflushedLanes<Lanes> (bank, input, sums, frames, z1, z2))
            std::copy_n (sums.begin(), frames, output.begin());
        else
            runFlushingLanes<Lanes> (bank, input, output, frames, z1, z2);
        bank.store (modes, modeCount, z1, z2);
    }
} // namespace

void runModalBank (SubVoice& voice, const ChunkLane& input, ChunkLane& output, int frames, int modeCount) noexcept
{
    // Loading the lanes costs more than it saves on the shortest chunks.
    constexpr int shortestLaneChunk = 4;
    if (frames < shortestLaneChunk)
    {
        for (std::size_t at = 0; at < static_cast<std::size_t> (frames); ++at)
            output[at] = ringModes (voice.modes, input[at], modeCount);
        return;
    }
    if (modeCount <= laneCount<FourModes>)
        runVectorised ([&] [[gnu::always_inline]] { runModeLanes<FourModes> (voice.modes, modeCount, input, output, frames); });
    else
        runVectorised ([&] [[gnu::always_inline]] { runModeLanes<EightModes> (voice.modes, modeCount, input, output, frames); });
}

void TindrelVoiceEngine::configureModalBank (SubVoice& voice, float frequency, float material, float tension, float warp,
                                             float decayTime, float tone, bool normalise, int materialRow) const noexcept
{
    const float m5 = std::clamp (material * 5.0f, 0.0f, 4.999f);
    int lo = 0, hi = 0;
    float blend = 0.0f;
    if (materialRow < 0)
    {
        lo = static_cast<int> (m5);
        hi = lo + 1;
        blend = m5 - static_cast<float> (lo);
    }
    else
    {
        lo = std::min (materialRow, kNumMaterialRows - 1);
        hi = (lo + 1) % kNumMaterialRows;
        blend = 0.42f * material;
    }

    const auto blendedRatio = [&] (int column)
    { return kMaterialRatios[lo][column] + blend * (kMaterialRatios[hi][column] - kMaterialRatios[lo][column]); };

    const float sr = static_cast<float> (sampleRate);
    voice.modes[0].configure (std::max (blendedRatio (0), kMinimumRatio) * frequency, std::max (decayTime, kMinimumModeDecay),
                              1.0f, sr, normalise);

    const float spread = (tension - 0.35f) * 0.14f;
    const float decayExponent = 0.6f * (0.45f * material + 0.55f * tone) - 0.82f;
    const float gainExponent = 1.05f * tone - 1.15f;
    for (int k = 1; k < kNumModes; ++k)
    {
        const float kf = static_cast<float> (k);
        float ratio = (1.0f + kf * spread) * blendedRatio (k);
        if (warp > 0.01f)
            ratio *= 1.0f + 0.34f * warp * std::sin (5.0f * material + kWarpPhaseStep * kf);
        ratio = std::max (ratio, kMinimumRatio);

        const float modeDecay = std::max (decayTime * std::pow (kf + 1.0f, decayExponent), kMinimumModeDecay);
        const float modeGain = 0.8f * std::pow (kf + 1.0f, gainExponent);
        voice.modes[k].configure (ratio * frequency, modeDecay, modeGain, sr, normalise);
    }

    for (auto& mode : voice.modes)
        mode.clear();
}

} // namespace Tindrel
