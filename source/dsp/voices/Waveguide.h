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
        // Clamped by value: a clamp through references keeps the loop from vectorising.
        const float delay = delaySamples[at] < 6.0f ? 6.0f : (4092.0f < delaySamples[at] ? 4092.0f : delaySamples[at]);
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
[[gnu::always_inline]] inline void readDelayLine (const SubVoice& voice, const DelayReads& reads, ChunkLane& out, int from,
                                                  int to) noexcept
{
    for (auto at = static_cast<std::size_t> (from); at < static_cast<std::size_t> (to); ++at)
    {
        const float a = voice.delayLine[static_cast<std::size_t> (reads.index[at])];
        const float b = voice.delayLine[static_cast<std::size_t> ((reads.index[at] + 1) & kDelayLineMask)];
        out[at] = a + reads.fraction[at] * (b - a);
    }
}

// Stores samples from..to-1 from the write index on and advances it.
[[gnu::always_inline]] inline void writeDelayLine (SubVoice& voice, const ChunkLane& samples, int from, int to) noexcept
{
    while (from < to)
    {
        const int write = voice.delayWrite;
        const int stored = std::min (to - from, kDelayLineSize - write);
        for (int i = 0; i < stored; ++i)
            voice.delayLine[static_cast<std::size_t> (write + i)] = flushToZero (samples[static_cast<std::size_t> (from + i)]);
        voice.delayWrite = (write + stored) & kDelayLineMask;
        from += stored;
    }
}

} // namespace Tindrel
