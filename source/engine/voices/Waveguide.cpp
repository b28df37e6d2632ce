/*
 * Implements the sub-voice's circular delay line, where masking the index wraps it at both ends of
 * the buffer.
 */
#include "Waveguide.h"

#include <algorithm>
#include <cmath>

namespace Tindrel
{

float readDelayLine (const SubVoice& voice, float delaySamples) noexcept
{
    const float position = static_cast<float> (voice.delayWrite) - std::clamp (delaySamples, 6.0f, 4092.0f);
    // Floor before masking: truncation would round negative positions the wrong way.
    const float floored = std::floor (position);
    // With the write index at 2 and a delay of 6.5, position is -4.5, which floors to -5 with
    // fraction 0.5; masking gives cells 4091 and 4092.
    const int index = static_cast<int> (floored);
    const float fraction = position - floored;
    const float a = voice.delayLine[static_cast<std::size_t> (index & kDelayLineMask)];
    const float b = voice.delayLine[static_cast<std::size_t> ((index + 1) & kDelayLineMask)];
    return a + fraction * (b - a);
}

void writeDelayLine (SubVoice& voice, float sample) noexcept
{
    voice.delayLine[static_cast<std::size_t> (voice.delayWrite & kDelayLineMask)] = flushToZero (sample);
    voice.delayWrite = (voice.delayWrite + 1) & kDelayLineMask;
}

} // namespace Tindrel
