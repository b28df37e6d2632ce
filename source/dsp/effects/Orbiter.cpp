/*
 * Pulls the signal and alien macros part of the way towards 0.34 and adds a tempo-driven swing,
 * both in proportion to the radius, then scales the pair down if their sum passes 1.
 */
#include "Orbiter.h"

#include "DspGuards.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tindrel
{

void Orbiter::apply (const MasterFxParams& fx, double blockBeats, LiveModulationState& m) noexcept
{
    if (!fx.orbitOn)
        return;

    orbitPhase += kCyclesPerBeat[std::clamp (fx.orbitRate, 0, kNumRates - 1)] * blockBeats;
    // At 2 the angle has made a full turn, where both the doubled cosine and the tripled sine
    // repeat, so the wrap causes no jump.
    if (orbitPhase >= 2.0)
        orbitPhase -= 2.0 * std::floor (orbitPhase * 0.5);

    const float r = clampParam (fx.orbitRadius, kMinOrbitRadius, kMaxOrbitRadius);
    const float s = m.signal;
    const float a = m.alien;
    const double angle = std::numbers::pi * orbitPhase;
    float signal = s + 0.42f * r * (0.34f - s) + 0.62f * r * static_cast<float> (std::cos (2.0 * angle));
    float alien = a + 0.42f * r * (0.34f - a) + 0.58f * r * static_cast<float> (std::sin (3.0 * angle));
    signal = clampUnit (signal);
    alien = clampUnit (alien);
    const float sum = signal + alien;
    // Dividing both by the sum keeps their ratio: 0.9 and 0.6 become 0.6 and 0.4.
    if (sum > 1.0f)
    {
        signal /= sum;
        alien /= sum;
    }
    m.signal = signal;
    m.alien = alien;
}

} // namespace Tindrel
