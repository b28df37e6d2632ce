#pragma once

// The sub-voice's 4096-sample delay line, read with linear interpolation.

#include "SubVoice.h"

namespace Tindrel
{

// Reads delaySamples (clamped to 6..4092) behind the write index; positions
// before the start of the buffer wrap around it.
float readDelayLine (const SubVoice& voice, float delaySamples) noexcept;

// Stores one sample at the write index and advances it.
void writeDelayLine (SubVoice& voice, float sample) noexcept;

} // namespace Tindrel
