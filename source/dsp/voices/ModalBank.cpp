/*
 * Rings a voice's struck-body modes as parallel two-pole filters and sums them into one output
 * lane. configureModalBank works out each mode's frequency, decay and gain and loads them into
 * voice.modes; runModalBank then filters a chunk of input through the first modeCount of them.
 * Filter state is read from voice.modes at the start of a chunk and stored back at its end, so
 * chunks of one voice must run in order, after the bank is configured.
 */
#include "ModalLanes.h"
#include "TindrelVoiceEngine.h"
#include "VoiceChunk.h"
#include "dsp/math/VectorDispatch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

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

    // In radians per mode, so neighbouring modes are bent by different amounts. With warp 1 and
    // material 0, mode 1 is scaled by 1 + 0.34 * sin(2.15), about 1.28, and mode 2 by 1 + 0.34 *
    // sin(4.3), about 0.69.
    constexpr float kWarpPhaseStep = 2.15f;
    constexpr float kMinimumRatio = 0.5f;
    constexpr float kMinimumModeDecay = 0.014f;

    // A block of samples' lanes turned into one vector per mode, so that
    // their sums run across the samples, added mode by mode in the order
    // sumLanes adds them.
    [[gnu::always_inline]] inline FourModes sumBlock (const std::array<FourModes, 4>& rung) noexcept
    {
        // A four by four transpose: low01 holds modes 0 and 1 of samples 0 and 1, interleaved, and
        // the later shuffles join the sample pairs. Element n of the result is then sample n's
        // sum.
        const FourModes low01 = __builtin_shufflevector (rung[0], rung[1], 0, 4, 1, 5);
        const FourModes high01 = __builtin_shufflevector (rung[0], rung[1], 2, 6, 3, 7);
        const FourModes low23 = __builtin_shufflevector (rung[2], rung[3], 0, 4, 1, 5);
        const FourModes high23 = __builtin_shufflevector (rung[2], rung[3], 2, 6, 3, 7);
        const FourModes mode0 = __builtin_shufflevector (low01, low23, 0, 1, 4, 5);
        const FourModes mode1 = __builtin_shufflevector (low01, low23, 2, 3, 6, 7);
        const FourModes mode2 = __builtin_shufflevector (high01, high23, 0, 1, 4, 5);
        const FourModes mode3 = __builtin_shufflevector (high01, high23, 2, 3, 6, 7);
        return ((mode0 + mode1) + mode2) + mode3;
    }

    [[gnu::always_inline]] inline EightModes sumBlock (const std::array<EightModes, 8>& rung) noexcept
    {
        // Only modes 0 to 4 are summed below; lanes 5 to 7 are dropped, so a wider bank would need
        // more terms here.
        static_assert (laneCount<EightModes> == 5);
        // Modes k and k + 4 of samples 0-3 in the low and high halves.
        const auto pairs = [&] (std::size_t first)
        {
            const EightModes a = rung[first], b = rung[first + 1], c = rung[first + 2], d = rung[first + 3];
            const EightModes lowAB = __builtin_shufflevector (a, b, 0, 8, 1, 9, 4, 12, 5, 13);
            const EightModes highAB = __builtin_shufflevector (a, b, 2, 10, 3, 11, 6, 14, 7, 15);
            const EightModes lowCD = __builtin_shufflevector (c, d, 0, 8, 1, 9, 4, 12, 5, 13);
            const EightModes highCD = __builtin_shufflevector (c, d, 2, 10, 3, 11, 6, 14, 7, 15);
            return std::array<EightModes, 4>{ __builtin_shufflevector (lowAB, lowCD, 0, 1, 8, 9, 4, 5, 12, 13),
                                              __builtin_shufflevector (lowAB, lowCD, 2, 3, 10, 11, 6, 7, 14, 15),
                                              __builtin_shufflevector (highAB, highCD, 0, 1, 8, 9, 4, 5, 12, 13),
                                              __builtin_shufflevector (highAB, highCD, 2, 3, 10, 11, 6, 7, 14, 15) };
        };
        const std::array<EightModes, 4> early = pairs (0), late = pairs (4);
        const auto lowHalves = [] (EightModes x, EightModes y)
        { return __builtin_shufflevector (x, y, 0, 1, 2, 3, 8, 9, 10, 11); };
        // Mode 4 shares its vectors with mode 0, in the high halves, so it is picked from there
        // and added last.
        const EightModes mode4 = __builtin_shufflevector (early[0], late[0], 4, 5, 6, 7, 12, 13, 14, 15);
        return (((lowHalves (early[0], late[0]) + lowHalves (early[1], late[1])) + lowHalves (early[2], late[2])) +
                lowHalves (early[3], late[3])) +
               mode4;
    }

    // The recursion rings unflushed a block at a time, its sums straight
    // into the output, until an output comes near the flush level; from that
    // block on it goes a sample at a time, and the flushing run takes over
    // from the first quiet sample with the same states. Each block reads its
    // input before its sums are written, so the output may be the input.
    template <typename Lanes>
    [[gnu::always_inline]] inline void runModeLanes (std::array<ModalFilter, kNumModes>& modes, int modeCount,
                                                     const ChunkLane& input, ChunkLane& output, int frames) noexcept
    {
        constexpr int blockFrames = sizeof (Lanes) / sizeof (float);
        const ModeBank<Lanes> bank (modes, modeCount);
        Lanes z1 = bank.z1, z2 = bank.z2;
        int at = 0;
        for (; at + blockFrames <= frames; at += blockFrames)
        {
            std::array<Lanes, blockFrames> rung;
            Lanes newer = z1, older = z2;
            // Starting at the flush level means only a smaller magnitude lowers a lane, so the
            // strict comparison after the block catches exactly the lanes that went below it.
            Lanes quietest = Lanes{} + ModalFilter::flushLevel;
            for (std::size_t k = 0; k < rung.size(); ++k)
            {
                // Grouped just as in the single-sample loop, so a sample gets the same arithmetic
                // whichever loop computes it.
                const Lanes next = (bank.b0 * input[static_cast<std::size_t> (at) + k] - bank.a2 * older) - bank.a1 * newer;
                const Lanes size = laneMagnitude (next);
                quietest = size < quietest ? size : quietest;
                older = newer;
                newer = next;
                rung[k] = next;
            }
            // Leaving here discards the block: z1, z2 and the output are still as they were before
            // it, so the next loop can redo it from its first sample. The mask keeps idle lanes
            // from ending the fast path.
            if (anyLane ((quietest < ModalFilter::flushLevel) & bank.inUse))
                break;
            z1 = newer;
            z2 = older;
            const Lanes sums = sumBlock (rung);
            std::memcpy (&output[static_cast<std::size_t> (at)], &sums, sizeof (sums));
        }
        // Also takes the remainder of a chunk that is no multiple of the block: 30 frames in
        // blocks of 8 leave the last 6 to this loop.
        for (; at < frames; ++at)
        {
            const auto i = static_cast<std::size_t> (at);
            const Lanes next = (bank.b0 * input[i] - bank.a2 * z2) - bank.a1 * z1;
            if (anyLane ((laneMagnitude (next) < ModalFilter::flushLevel) & bank.inUse))
                break;
            z2 = z1;
            z1 = next;
            output[i] = sumLanes (z1);
        }
        // True only after a break above. The quiet sample has changed neither state nor output, so
        // the flushing run starts on it.
        if (at < frames)
            runFlushingLanes<Lanes> (bank, input, output, at, frames, z1, z2);
        bank.store (modes, modeCount, z1, z2);
    }
} // namespace

void runModalBank (SubVoice& voice, const ChunkLane& input, ChunkLane& output, int frames, int modeCount) noexcept
{
    // The swept body's three modes fit the narrow vector; the tapped bank's five need the wide
    // one.
    if (modeCount <= laneCount<FourModes>)
        runVectorised ([&] [[gnu::always_inline]] { runModeLanes<FourModes> (voice.modes, modeCount, input, output, frames); });
    else
        runVectorised ([&] [[gnu::always_inline]] { runModeLanes<EightModes> (voice.modes, modeCount, input, output, frames); });
}

void TindrelVoiceEngine::configureModalBank (SubVoice& voice, float frequency, float material, float tension, float warp,
                                             float decayTime, float tone, bool normalise, int materialRow) const noexcept
{
    // The cap keeps hi inside the table: material 1 gives 4.999, so lo is 4 and hi is 5. Material
    // 0.5 gives rows 2 and 3 at a blend of 0.5, and mode 1's ratio becomes about 1.96.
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
        // A chosen row stays dominant, as material 1 moves only 0.42 of the way to the next. The
        // last row wraps round to row 0.
        lo = std::min (materialRow, kNumMaterialRows - 1);
        hi = (lo + 1) % kNumMaterialRows;
        blend = 0.42f * material;
    }

    const auto blendedRatio = [&] (int column)
    { return kMaterialRatios[lo][column] + blend * (kMaterialRatios[hi][column] - kMaterialRatios[lo][column]); };

    const float sr = static_cast<float> (sampleRate);
    // The first mode takes neither spread nor warp. Its column is 1 in every row, so it stays at
    // the given frequency whatever the material.
    voice.modes[0].configure (std::max (blendedRatio (0), kMinimumRatio) * frequency, std::max (decayTime, kMinimumModeDecay),
                              1.0f, sr, normalise);

    // Zero at tension 0.35; above it the upper modes stretch apart, below it they draw together.
    // At tension 1 mode 4 is raised by 4 * 0.091, about 36 percent.
    const float spread = (tension - 0.35f) * 0.14f;
    // With material and tone from 0 to 1 this runs from -0.82 to -0.22, so higher modes die
    // sooner, and less so as either rises.
    const float decayExponent = 0.6f * (0.45f * material + 0.55f * tone) - 0.82f;
    const float gainExponent = 1.05f * tone - 1.15f;
    for (int k = 1; k < kNumModes; ++k)
    {
        const float kf = static_cast<float> (k);
        float ratio = (1.0f + kf * spread) * blendedRatio (k);
        if (warp > 0.01f)
            ratio *= 1.0f + 0.34f * warp * std::sin (5.0f * material + kWarpPhaseStep * kf);
        ratio = std::max (ratio, kMinimumRatio);

        // For example, a decayTime of 0.02 at exponent -0.82 gives mode 4 about 0.005, which the
        // floor lifts to 0.014.
        const float modeDecay = std::max (decayTime * std::pow (kf + 1.0f, decayExponent), kMinimumModeDecay);
        const float modeGain = 0.8f * std::pow (kf + 1.0f, gainExponent);
        voice.modes[k].configure (ratio * frequency, modeDecay, modeGain, sr, normalise);
    }

    for (auto& mode : voice.modes)
        mode.clear();
}

} // namespace Tindrel
