/*
 * Turns a mode's pitch and decay into two-pole resonator coefficients, leaving the states z1 and
 * z2 as they are.
 */
#include "SubVoice.h"

#include <algorithm>
#include <cmath>

namespace Tindrel
{

void ModalFilter::configure (float frequency, float decayTime, float gain, float sampleRate, bool normalise) noexcept
{
    const float clampedDecay = std::clamp (decayTime, 0.01f, 3.4f);
    // The ring falls to e^-3.2, about 4 %, after clampedDecay seconds.
    const float radius = std::exp (-3.2f / (clampedDecay * sampleRate));
    const float limitedFrequency = frequency < 32.0f ? 32.0f : std::min (frequency, 0.42f * sampleRate);
    const float omega = kTwoPi * limitedFrequency / sampleRate;
    const float radiusSquared = radius * radius;

    a1 = -2.0f * radius * std::cos (omega);
    a2 = radiusSquared;

    float scale = std::max (std::sin (omega), 0.004f);
    if (normalise)
    {
        // Equal peak height for every mode whatever its frequency and decay.
        const float q = std::max (1.0f - radiusSquared, 0.000001f);
        // The scale read here is still the sine; the result is one over the root of the impulse
        // response's energy.
        scale = std::sqrt ((q * q + 4.0f * radiusSquared * scale * scale) * q / (radiusSquared + 1.0f));
    }
    b0 = scale * gain * 0.36f;
}

} // namespace Tindrel
