#include "TindrelVoiceEngine.h"
#include "VoiceChunk.h"
#include "dsp/math/VectorDispatch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

    // The bank's modes side by side in the lanes of four-lane vectors, the
    // width both paths hold in one register: one vector for up to four modes,
    // two for five; lanes past the modes in use stay zero.
    constexpr int kModesPerVector = 4;
    using ModeLanes = float __attribute__ ((vector_size (kModesPerVector * sizeof (float))));
    using ModeMask = std::int32_t __attribute__ ((vector_size (kModesPerVector * sizeof (std::int32_t))));

    template <std::size_t vectors>
    using ModeVectors = std::array<ModeLanes, vectors>;

    template <std::size_t vectors>
    constexpr int laneCount = std::min (static_cast<int> (vectors) * kModesPerVector, kNumModes);

    template <std::size_t vectors>
    [[gnu::always_inline]] inline float sumLanes (const ModeVectors<vectors>& z) noexcept
    {
        float sum = z[0][0];
        for (int k = 1; k < laneCount<vectors>; ++k)
            sum += z[static_cast<std::size_t> (k / kModesPerVector)][k % kModesPerVector];
        return sum;
    }

    [[gnu::always_inline]] inline ModeLanes magnitude (ModeLanes x) noexcept
    {
        const ModeMask magnitudeBits = ModeMask{} + 0x7fffffff;
        return __builtin_bit_cast(ModeLanes, __builtin_bit_cast(ModeMask, x) & magnitudeBits);
    }

    // The modes' coefficients and states side by side; lanes past the modes
    // in use stay zero.
    template <std::size_t vectors>
    struct ModeBank
    {
        ModeVectors<vectors> a1{}, a2{}, b0{}, z1{}, z2{};
        std::array<ModeMask, vectors> inUse{};

        ModeBank (const std::array<ModalFilter, kNumModes>& modes, int modeCount) noexcept
        {
            for (int k = 0; k < std::min (modeCount, laneCount<vectors>); ++k)
            {
                const ModalFilter& mode = modes[static_cast<std::size_t> (k)];
                const auto v = static_cast<std::size_t> (k / kModesPerVector);
                const int lane = k % kModesPerVector;
                a1[v][lane] = mode.a1;
                a2[v][lane] = mode.a2;
                b0[v][lane] = mode.b0;
                z1[v][lane] = mode.z1;
                z2[v][lane] = mode.z2;
                inUse[v][lane] = -1;
            }
        }

        void store (std::array<ModalFilter, kNumModes>& modes, int modeCount, const ModeVectors<vectors>& newer,
                    const ModeVectors<vectors>& older) const noexcept
        {
            for (int k = 0; k < std::min (modeCount, laneCount<vectors>); ++k)
            {
                ModalFilter& mode = modes[static_cast<std::size_t> (k)];
                const auto v = static_cast<std::size_t> (k / kModesPerVector);
                const int lane = k % kModesPerVector;
                mode.z1 = newer[v][lane];
                mode.z2 = older[v][lane];
            }
        }
    };

    // Each mode as ModalFilter::process works it, flush included. The flush
    // is applied to the next output rather than to the states before the
    // multiplications, so the recursion waits only on one multiply and one
    // subtraction a sample.
    template <std::size_t vectors>
    [[gnu::always_inline]] inline void runFlushingLanes (const ModeBank<vectors>& bank, const ChunkLane& input, ChunkLane& output,
                                                         int frames, ModeVectors<vectors>& z1, ModeVectors<vectors>& z2) noexcept
    {
        // z1 is the state after each sample's flush and older the one before
        // it, y the last output before its flush, flushed whether the flush
        // cut it. Either state is cut to zero when flushed, so the older one
        // need not wait on the newest flush: that cut is in the select.
        const ModeLanes silent{};
        z1 = bank.z1;
        ModeVectors<vectors> y = z1, older = bank.z2;
        std::array<ModeMask, vectors> flushed{};
        for (int i = 0; i < frames; ++i)
        {
            const auto at = static_cast<std::size_t> (i);
            for (std::size_t v = 0; v < vectors; ++v)
            {
                const ModeLanes driven = bank.b0[v] * input[at];
                const ModeLanes next = flushed[v] ? driven : (driven - bank.a2[v] * older[v]) - bank.a1[v] * y[v];
                flushed[v] = magnitude (next) + magnitude (z1[v]) < ModalFilter::flushLevel;
                older[v] = z1[v];
                z1[v] = flushed[v] ? silent : next;
                y[v] = next;
            }
            output[at] = sumLanes<vectors> (z1);
        }
        for (std::size_t v = 0; v < vectors; ++v)
            z2[v] = flushed[v] ? silent : older[v];
    }

    // The recursion without its flush, noting in each lane whether the flush
    // would have cut it anywhere. Until the first cut both ring alike, so a
    // chunk no mode comes near silence in gives the flushing run's states and
    // sums exactly; the others are run again with the flush. Returns whether
    // the chunk stands.
    template <std::size_t vectors>
    [[gnu::always_inline]] inline bool runUnflushedLanes (const ModeBank<vectors>& bank, const ChunkLane& input, ChunkLane& sums,
                                                          int frames, ModeVectors<vectors>& z1, ModeVectors<vectors>& z2) noexcept
    {
        z1 = bank.z1;
        z2 = bank.z2;
        std::array<ModeMask, vectors> nearSilent{};
        for (int i = 0; i < frames; ++i)
        {
            const auto at = static_cast<std::size_t> (i);
            for (std::size_t v = 0; v < vectors; ++v)
            {
                const ModeLanes next = (bank.b0[v] * input[at] - bank.a2[v] * z2[v]) - bank.a1[v] * z1[v];
                nearSilent[v] |= magnitude (next) + magnitude (z1[v]) < ModalFilter::flushLevel;
                z2[v] = z1[v];
                z1[v] = next;
            }
            sums[at] = sumLanes<vectors> (z1);
        }

        ModeMask cut{};
        for (std::size_t v = 0; v < vectors; ++v)
            cut |= nearSilent[v] & bank.inUse[v];
        for (int lane = 0; lane < kModesPerVector; ++lane)
            if (cut[lane] != 0)
                return false;
        return true;
    }

    template <std::size_t vectors>
    [[gnu::always_inline]] inline void runModeLanes (std::array<ModalFilter, kNumModes>& modes, int modeCount,
                                                     const ChunkLane& input, ChunkLane& output, int frames) noexcept
    {
        const ModeBank<vectors> bank (modes, modeCount);
        ModeVectors<vectors> z1, z2;
        // The sums apart from the output, which may be the input the flushing
        // run needs again.
        ChunkLane sums;
        if (runUnflushedLanes<vectors> (bank, input, sums, frames, z1, z2))
            std::copy_n (sums.begin(), frames, output.begin());
        else
            runFlushingLanes<vectors> (bank, input, output, frames, z1, z2);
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
    if (modeCount <= kModesPerVector)
        runVectorised ([&] [[gnu::always_inline]] { runModeLanes<1> (voice.modes, modeCount, input, output, frames); });
    else
        runVectorised ([&] [[gnu::always_inline]] { runModeLanes<2> (voice.modes, modeCount, input, output, frames); });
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
