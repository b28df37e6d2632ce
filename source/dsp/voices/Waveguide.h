#pragma once

// The sub-voice's 4096-sample delay line, read with linear interpolation.
// Inline: the waveguide reads and writes it every sample.

#include <algorithm>
#include <cmath>

#include "SubVoice.h"

namespace Tindrel
{

// Reads delaySamples (clamped to 6..4092) behind the write index; positions
// before the start of the buffer wrap around it.
inline float readDelayLine (const SubVoice& voice, float delaySamples) noexcept
{
    const float position = static_cast<float> (voice.delayWrite) - std::clamp (delaySamples, 6.0f, 4092.0f);
    // Floor before masking: truncation would round negative positions the wrong way.
    const float floored = std::floor (position);
    const int index = static_cast<int> (floored);
    const float fraction = position - floored;
    const float a = voice.delayLine[static_cast<std::size_t> (index & kDelayLineMask)];
    const float b = voice.delayLine[static_cast<std::size_t> ((index + 1) & kDelayLineMask)];
    return a + fraction * (b - a);
}

// Stores one sample at the write index and advances it.
inline void writeDelayLine (SubVoice& voice, float sample) noexcept
{
    voice.delayLine[static_cast<std::size_t> (voice.delayWrite & kDelayLineMask)] = flushToZero (sample);
    voice.delayWrite = (voice.delayWrite + 1) & kDelayLineMask;
}

} // namespace Tindrel
