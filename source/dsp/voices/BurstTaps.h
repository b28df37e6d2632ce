#pragma once

#include "SubVoice.h"

namespace Tindrel
{

// Places the hit's burst taps (offsets in samples after the hit, with gains),
// drawing from the sub-voice generator where the model spaces them at random.
void placeBurstTaps (SubVoice& voice, float sampleRate) noexcept;

} // namespace Tindrel
