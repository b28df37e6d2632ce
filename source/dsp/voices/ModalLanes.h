#pragma once

// A modal bank's modes side by side in vector lanes, always inlined, so a
// finish can ring its shell in the same loop as another recursion: neither
// waits on the other, and each fills the time the other spends waiting.

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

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

// Whether any lane of a compare is set, from the sign bits in one move.
[[gnu::always_inline]] inline bool anyLane (MaskOf<FourModes> cut) noexcept
{
    return __builtin_ia32_movmskps (__builtin_bit_cast(FourModes, cut)) != 0;
}

[[gnu::always_inline]] inline bool anyLane (MaskOf<EightModes> cut) noexcept
{
    return anyLane (
        MaskOf<FourModes> (__builtin_shufflevector (cut, cut, 0, 1, 2, 3) | __builtin_shufflevector (cut, cut, 4, 5, 6, 7)));
}

// One field of every mode in its lane, built in registers: lane stores
// read back as one vector would stall on the store forwarding.
template <typename Lanes, std::size_t... lane>
[[gnu::always_inline]] inline Lanes gatherLanes (const std::array<ModalFilter, kNumModes>& modes, float ModalFilter::*field,
                                                 std::index_sequence<lane...>) noexcept
{
    constexpr std::size_t lastMode = kNumModes - 1;
    return Lanes{ (lane <= lastMode ? modes[std::min (lane, lastMode)].*field : 0.0f)... };
}

template <typename Lanes, std::size_t... lane>
[[gnu::always_inline]] inline MaskOf<Lanes> laneIndices (std::index_sequence<lane...>) noexcept
{
    return MaskOf<Lanes>{ static_cast<int> (lane)... };
}

// The modes' coefficients and states side by side.
template <typename Lanes>
struct ModeBank
{
    static constexpr auto lanes = std::make_index_sequence<sizeof (Lanes) / sizeof (float)>{};
    MaskOf<Lanes> inUse;
    Lanes a1, a2, b0, z1, z2;

    ModeBank (const std::array<ModalFilter, kNumModes>& modes, int modeCount) noexcept
        : inUse (laneIndices<Lanes> (lanes) < std::min (modeCount, laneCount<Lanes>)),
          a1 (inUseOnly (gatherLanes<Lanes> (modes, &ModalFilter::a1, lanes))),
          a2 (inUseOnly (gatherLanes<Lanes> (modes, &ModalFilter::a2, lanes))),
          b0 (inUseOnly (gatherLanes<Lanes> (modes, &ModalFilter::b0, lanes))),
          z1 (inUseOnly (gatherLanes<Lanes> (modes, &ModalFilter::z1, lanes))),
          z2 (inUseOnly (gatherLanes<Lanes> (modes, &ModalFilter::z2, lanes)))
    {
    }

    [[gnu::always_inline]] Lanes inUseOnly (Lanes x) const noexcept { return inUse ? x : Lanes{}; }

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
                                                     int from, int frames, Lanes& z1, Lanes& z2) noexcept
{
    // z1 is the state after each sample's flush and older the one before
    // it, y the last output before its flush, flushed whether the flush
    // cut it. Either state is cut to zero when flushed, so the older one
    // need not wait on the newest flush: that cut is in the select. The
    // states come in unflushed: no output before from came near the level.
    const Lanes silent{};
    Lanes y = z1, older = z2;
    MaskOf<Lanes> flushed{};
    for (int i = from; i < frames; ++i)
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

    [[gnu::always_inline]] bool stands() const noexcept { return !anyLane ((quietest < ModalFilter::flushLevel) & bank.inUse); }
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
    {
        z1 = ringing.bank.z1;
        z2 = ringing.bank.z2;
        runFlushingLanes<Lanes> (ringing.bank, input, output, 0, frames, z1, z2);
    }
    else if (&sums != &output)
        std::copy_n (sums.begin(), frames, output.begin());
    ringing.bank.store (modes, modeCount, z1, z2);
}

} // namespace Tindrel
