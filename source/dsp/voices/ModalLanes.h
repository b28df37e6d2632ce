#pragma once

// A modal bank's modes side by side in vector lanes, always inlined, so a
// finish can ring its shell in the same loop as another recursion: neither
// waits on the other, and each fills the time the other spends waiting.

#include <algorithm>
#include <array>
#include <cstddef>

#include "VoiceChunk.h"
#include "dsp/math/LaneMagnitude.h"

namespace Tindrel
{

// Loading the lanes costs more than it saves on chunks shorter than this.
constexpr int kShortestLaneChunk = 4;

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
        flushed = laneMagnitude (next) + laneMagnitude (z1) < ModalFilter::flushLevel;
        older = z1;
        z1 = flushed ? silent : next;
        y = next;
        output[at] = sumLanes (z1);
    }
    z2 = flushed ? silent : older;
}

// The recursion without its flush, a sample at a time, noting each lane's
// quietest output. The flush needs both states below its level, the newest
// output included, so until an output falls below it both ring alike: a chunk
// whose modes all stay above it gives the flushing run's states and sums
// exactly; the others are run again with the flush (settleModes).
template <typename Lanes>
struct UnflushedModes
{
    ModeBank<Lanes> bank;
    Lanes z1 = bank.z1, z2 = bank.z2;
    Lanes quietest = Lanes{} + ModalFilter::flushLevel;

    UnflushedModes (const std::array<ModalFilter, kNumModes>& modes, int modeCount) noexcept : bank (modes, modeCount) {}

    [[gnu::always_inline]] float ring (float input) noexcept
    {
        const Lanes next = (bank.b0 * input - bank.a2 * z2) - bank.a1 * z1;
        const Lanes size = laneMagnitude (next);
        quietest = size < quietest ? size : quietest;
        z2 = z1;
        z1 = next;
        return sumLanes (z1);
    }

    [[gnu::always_inline]] bool stands() const noexcept
    {
        const MaskOf<Lanes> cut = (quietest < ModalFilter::flushLevel) & bank.inUse;
        for (int lane = 0; lane < laneCount<Lanes>; ++lane)
            if (cut[lane] != 0)
                return false;
        return true;
    }
};

// After a chunk rung from input: its sums stand where no mode came near
// silence, else the chunk is rung again with the flush. Output may be the
// input or the sums.
template <typename Lanes>
[[gnu::always_inline]] inline void settleModes (std::array<ModalFilter, kNumModes>& modes, int modeCount,
                                                const UnflushedModes<Lanes>& ringing, const ChunkLane& input,
                                                const ChunkLane& sums, ChunkLane& output, int frames) noexcept
{
    Lanes z1 = ringing.z1, z2 = ringing.z2;
    if (!ringing.stands())
        runFlushingLanes<Lanes> (ringing.bank, input, output, frames, z1, z2);
    else if (&sums != &output)
        std::copy_n (sums.begin(), frames, output.begin());
    ringing.bank.store (modes, modeCount, z1, z2);
}

} // namespace Tindrel
