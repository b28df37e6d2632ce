#pragma once

#include <cmath>

namespace Tindrel
{

// The logarithmic 52 Hz .. 17.68 kHz scale of the cutoff knob's caption and of
// the filter curve's frequency axis; unlike the audio filter's cutoff it is not
// held inside 0.01..0.99, so both ends of the scale can be shown.
inline float sculptScaleHz (float position) noexcept
{
    return 52.0f * std::pow (340.0f, position);
}

} // namespace Tindrel
