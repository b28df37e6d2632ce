#pragma once

// The burst taps' sum over a chunk, tap by tap: each sample gets the same sum
// in the same order as a sample summing the taps alone, without every sample
// looking through the taps.

#include <algorithm>

#include "VoiceChunk.h"

namespace Tindrel
{

// For each sample from startAge on: impulse times the tap's gain on the tap's
// own sample, then tail(d) times the gain and the sample's noise for the
// tailLength samples after it.
template <typename TailShape>
void sumBurstTaps (const SubVoice& v, std::int32_t startAge, const ChunkLane& noise, ChunkLane& out, int count, float impulse,
                   int tailLength, TailShape tail) noexcept
{
    std::fill_n (out.begin(), count, 0.0f);
    for (int tap = 0; tap < v.burstCount; ++tap)
    {
        const auto index = static_cast<std::size_t> (tap);
        const float gain = v.burstGains[index];
        const int onset = v.burstOffsets[index] - startAge; // may lie before or after the chunk
        if (onset >= 0 && onset < count)
            out[static_cast<std::size_t> (onset)] += impulse * gain;
        const int end = std::min (onset + tailLength + 1, count);
        for (int i = std::max (onset + 1, 0); i < end; ++i)
        {
            const auto at = static_cast<std::size_t> (i);
            out[at] += tail (i - onset) * gain * noise[at];
        }
    }
}

} // namespace Tindrel
