#pragma once

// The decays of one chunk, worked before its samples are: each decay slot's
// value at every sample of the chunk, carried by one multiplication a sample
// as a lone sample would carry it, the slots side by side in vector lanes so
// that their chains overlap instead of waiting on the rest of the sample.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "VoiceChunk.h"

namespace Tindrel
{

// Two slots in one register, the width plain x86-64 holds, so that both
// vector paths carry them alike without a dispatch.
using DecayPair = double __attribute__ ((vector_size (2 * sizeof (double))));
using DecayRow = std::array<DecayPair, kMaxDecays / 2>;

struct ChunkDecays
{
    std::array<DecayRow, kChunkFrames> rows; // each sample's values of the slots
    // The tau each slot's values were carried for; NaN where a slot has none.
    std::array<float, kMaxDecays> taus;
    std::int32_t startAge;
    int count;
    int restartedRow = -1; // the sample on which a slot took a new tau, until the rest of the chunk follows it

    bool carries (std::size_t slot) const noexcept { return !std::isnan (taus[slot]); }
    double value (int row, std::size_t slot) const noexcept { return rows[static_cast<std::size_t> (row)][slot / 2][slot % 2]; }
};

namespace ChunkDecayDetail
{
    // Rows from..count-1 of the first pairs, each the row before times the
    // steps. A decay never rises, so once it has fallen far below anything
    // audible it stays there: the chain runs on uncut and each row is cut to
    // exact zero on its way out, which gives the values a chain cut at every
    // sample would.
    template <std::size_t pairs>
    void carryPairs (ChunkDecays& decays, DecayRow value, const DecayRow& steps, int from) noexcept
    {
        const DecayPair inaudible = DecayPair{} + 1.0e-30;
        for (int row = from; row < decays.count; ++row)
        {
            DecayRow& out = decays.rows[static_cast<std::size_t> (row)];
            for (std::size_t pair = 0; pair < pairs; ++pair)
            {
                value[pair] *= steps[pair];
                out[pair] = value[pair] < inaudible ? DecayPair{} : value[pair];
            }
        }
    }

    // Only the pairs up to the last slot that carries: the rows of the pairs
    // after it are left as they are, as nothing reads a slot that does not
    // carry. Out of line, as it runs once a chunk: each gather that calls it
    // keeps only its per-sample loop in the instruction cache.
    [[gnu::noinline]] inline void carry (ChunkDecays& decays, DecayRow value, const DecayRow& steps, int from) noexcept
    {
        std::size_t pairs = 0;
        for (std::size_t k = 0; k < kMaxDecays; ++k)
            if (decays.carries (k))
                pairs = k / 2 + 1;
        static_assert (kMaxDecays == 8);
        switch (pairs)
        {
            case 1:
                return carryPairs<1> (decays, value, steps, from);
            case 2:
                return carryPairs<2> (decays, value, steps, from);
            case 3:
                return carryPairs<3> (decays, value, steps, from);
            case 4:
                return carryPairs<4> (decays, value, steps, from);
            default:
                return;
        }
    }

    // Each slot's value where it carries, and zero where it does not.
    template <typename ValueOf>
    DecayRow rowOf (const ChunkDecays& decays, ValueOf valueOf) noexcept
    {
        DecayRow row{};
        for (std::size_t k = 0; k < kMaxDecays; ++k)
            row[k / 2][k % 2] = decays.carries (k) ? valueOf (k) : 0.0;
        return row;
    }

    inline DecayRow stepsOf (const SubVoice& v) noexcept
    {
        DecayRow steps;
        for (std::size_t k = 0; k < kMaxDecays; ++k)
            steps[k / 2][k % 2] = v.decays[k].step;
        return steps;
    }
} // namespace ChunkDecayDetail

// Carries each slot that ended on the sample before the chunk across it;
// the others wait for their first sample to ask for them.
inline void beginChunkDecays (const SubVoice& v, ChunkDecays& decays, int count) noexcept
{
    decays.startAge = v.age;
    decays.count = count;
    decays.restartedRow = -1;
    bool anyCarried = false;
    for (std::size_t k = 0; k < kMaxDecays; ++k)
    {
        const DecayState& d = v.decays[k];
        const bool carried = d.age == v.age - 1;
        decays.taus[k] = carried ? d.tau : std::numeric_limits<float>::quiet_NaN();
        anyCarried |= carried;
    }
    if (anyCarried)
        ChunkDecayDetail::carry (decays, ChunkDecayDetail::rowOf (decays, [&] (std::size_t k) { return v.decays[k].value; }),
                                 ChunkDecayDetail::stepsOf (v), 0);
}

// A slot's first sample, or a new tau: worked directly, and the rest of the
// chunk follows from it once the sample is done.
[[gnu::cold, gnu::noinline]] inline float restartDecay (SubVoice& v, ChunkDecays& decays, std::size_t slot, float tau, int row,
                                                        float sampleRate) noexcept
{
    const double samplesPerTau = static_cast<double> (sampleRate) * static_cast<double> (tau);
    const std::int32_t age = decays.startAge + row;
    DecayState& d = v.decays[slot];
    d.tau = tau;
    d.age = age;
    d.value = std::exp (-static_cast<double> (age) / samplesPerTau);
    d.step = std::min (std::exp (-1.0 / samplesPerTau), 1.0); // never rising, whatever the tau
    decays.taus[slot] = tau;
    decays.rows[static_cast<std::size_t> (row)][slot / 2][slot % 2] = d.value;
    decays.restartedRow = row;
    return flushToZero (static_cast<float> (d.value));
}

// After a sample on which a slot took a new tau: every slot from that sample on.
inline void followRestartedDecays (const SubVoice& v, ChunkDecays& decays) noexcept
{
    const int row = decays.restartedRow;
    decays.restartedRow = -1;
    ChunkDecayDetail::carry (decays, ChunkDecayDetail::rowOf (decays, [&] (std::size_t k) { return decays.value (row, k); }),
                             ChunkDecayDetail::stepsOf (v), row + 1);
}

// Leaves each carried slot on the chunk's last sample, for the next chunk to go on from.
inline void endChunkDecays (SubVoice& v, const ChunkDecays& decays) noexcept
{
    if (decays.count <= 0)
        return;
    for (std::size_t k = 0; k < kMaxDecays; ++k)
        if (decays.carries (k))
        {
            v.decays[k].value = decays.value (decays.count - 1, k);
            v.decays[k].age = decays.startAge + decays.count - 1;
        }
}

} // namespace Tindrel
