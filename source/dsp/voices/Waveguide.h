#pragma once

// The sub-voice's 4096-sample delay line, read with linear interpolation, a
// chunk at a time. Every read reaches at least five samples behind its own
// write, so the reads of that many samples can be worked before their writes.
// Inline and always inlined: the loops run inside each vector path's body.

#include <algorithm>
#include <array>
#include <cstdint>

#include "VoiceChunk.h"

namespace Tindrel
{

// Where each sample of a chunk reads: the older of the two neighbouring
// samples, the fraction towards the newer, and the fewest samples any read
// reaches back (the longest block of reads that waits on no write of its own).
struct DelayReads
{
    std::array<std::int32_t, kChunkFrames> index;
    ChunkLane fraction;
    int reach = kChunkFrames;
};

// The i-th sample of the chunk reads delaySamples[i] (clamped to 6..4092)
// behind its write index; positions before the start of the buffer wrap around it.
[[gnu::always_inline]] inline void planDelayReads (const SubVoice& voice, const ChunkLane& delaySamples, int count,
                                                   DelayReads& reads) noexcept
{
    std::int32_t reach = kChunkFrames;
    for (int i = 0; i < count; ++i)
    {
        const auto at = static_cast<std::size_t> (i);
        const std::int32_t write = (voice.delayWrite + i) & kDelayLineMask;
        // Clamped by value: a clamp through references keeps the loop from
        // vectorising. A NaN takes the shortest delay, so the reach stays whole.
        const float wanted = delaySamples[at];
        const float delay = wanted >= 6.0f ? (wanted > 4092.0f ? 4092.0f : wanted) : 6.0f;
        const float position = static_cast<float> (write) - delay;
        // Floor before masking: truncation alone would round negative
        // positions the wrong way. Worked from the truncation so that it vectorises.
        const auto truncated = static_cast<std::int32_t> (position);
        const std::int32_t index = truncated - (position < static_cast<float> (truncated) ? 1 : 0);
        const auto floored = static_cast<float> (index);
        reads.index[at] = index & kDelayLineMask;
        reads.fraction[at] = position - floored;
        reach = std::min (reach, (write - index - 1) & kDelayLineMask);
    }
    reads.reach = reach;
}

// Interpolated reads of samples from..to-1 into out.
[[gnu::always_inline]] inline void readDelayLine (const SubVoice& voice, const DelayReads& reads, ChunkLane& out,
                                                  std::size_t from, std::size_t to) noexcept
{
    for (std::size_t at = from; at < to; ++at)
    {
        const float a = voice.delayLine[static_cast<std::size_t> (reads.index[at])];
        const float b = voice.delayLine[static_cast<std::size_t> ((reads.index[at] + 1) & kDelayLineMask)];
        out[at] = a + reads.fraction[at] * (b - a);
    }
}

// Stores samples from..to-1 from the write index on and advances it.
[[gnu::always_inline]] inline void writeDelayLine (SubVoice& voice, const ChunkLane& samples, std::size_t from,
                                                   std::size_t to) noexcept
{
    while (from < to)
    {
        const auto write = static_cast<std::size_t> (voice.delayWrite);
        const std::size_t stored = std::min (to - from, static_cast<std::size_t> (kDelayLineSize) - write);
        for (std::size_t i = 0; i < stored; ++i)
            voice.delayLine[write + i] = flushToZero (samples[from + i]);
        voice.delayWrite = static_cast<std::int32_t> (write + stored) & kDelayLineMask;
        from += stored;
    }
}

// A feedback loop through the delay line over one chunk, a block at a time:
// the taps of each block of samples that reads no write of its own are read
// into taps, block (from, to) turns them into the samples to store, in place,
// and those are written before the next block is read.
template <typename Block>
[[gnu::always_inline]] inline void runDelayLoop (SubVoice& voice, const ChunkLane& delaySamples, int count, ChunkLane& taps,
                                                 Block&& block) noexcept
{
    DelayReads reads;
    planDelayReads (voice, delaySamples, count, reads);
    const auto frames = static_cast<std::size_t> (count), reach = static_cast<std::size_t> (reads.reach);
    for (std::size_t from = 0; from < frames; from += reach)
    {
        const std::size_t to = std::min (from + reach, frames);
        readDelayLine (voice, reads, taps, from, to);
        block (from, to);
        writeDelayLine (voice, taps, from, to);
    }
}

} // namespace Tindrel
