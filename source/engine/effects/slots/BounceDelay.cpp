/*
 * Mixes two echoes per channel from a pair of delay lines whose tap spacing shrinks by a constant
 * ratio, and feeds each side's first echo into the opposite line.
 */
#include "SlotEffects.h"

namespace Tindrel
{

// p1 time, p2 acceleration of the bounces, p3 cross feedback (ping-pong).
void processBounceDelay (SlotDSPState& s, float& left, float& right, const FxSlotParams& p, const SlotContext& c)
{
    const float inL = left, inR = right;
    const double t = c.sampleRate * (40.0 + 280.0 * p.p1) / 1000.0;
    // With p2 at 1, h is 0.48, so the four taps fall at t, 1.48t, 1.71t and 1.82t.
    const double h = 0.78 - 0.3 * p.p2;

    const float l1 = s.readDelay (s.bufferLeft, t);
    const float r1 = s.readDelay (s.bufferRight, t * (1.0 + h));
    const float l2 = s.readDelay (s.bufferLeft, t * (1.0 + h + h * h));
    const float r2 = s.readDelay (s.bufferRight, t * (1.0 + h + h * h + h * h * h));

    const float feedback = 0.82f * p.p3;
    s.write (softClip (0.72f * feedback * r1 + inL), softClip (0.72f * feedback * l1 + inR));
    s.advance();

    left = blend (inL, 0.55f * l1 + 0.45f * l2, p.mix);
    right = blend (inR, 0.55f * r1 + 0.45f * r2, p.mix);
}

} // namespace Tindrel
