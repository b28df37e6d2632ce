#include "SlotEffects.h"

#include "engine/effects/DspGuards.h"

#include <cmath>

namespace Tindrel
{

// p1 attack boost, p2 drive, p3 asymmetry of the clipper (opposite offsets per channel).
void processTransientSnap (SlotDSPState& s, float& left, float& right, const FxSlotParams& p, const SlotContext&)
{
    const float inL = left, inR = right;
    const float e = (std::fabs (inL) + std::fabs (inR)) * 0.5f;
    s.envFast = guardState (s.envFast + (e - s.envFast) * 0.16f);
    s.envSlow = guardState (s.envSlow + (e - s.envSlow) * 0.007f);

    const float drive = 1.0f + 3.2f * p.p2;
    const float makeUp = 1.0f / std::sqrt (drive);
    const float gain = 1.0f + 4.5f * p.p1 * std::fmax (s.envFast - s.envSlow, 0.0f);
    const float offset = 0.12f * p.p3;
    // The offset only bends the clipper; what it adds by itself is taken back out,
    // so silence stays silent instead of leaving a constant step for later slots
    // (a chopper after this one turned it into endless clicks).
    const float rest = softClip (drive * offset);

    left = blend (inL, (softClip (drive * (gain * inL + offset)) - rest) * makeUp, p.mix);
    right = blend (inR, (softClip (drive * (gain * inR - offset)) + rest) * makeUp, p.mix);
}

} // namespace Tindrel
