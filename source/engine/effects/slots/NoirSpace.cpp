#include "SlotEffects.h"

#include "engine/dsp/FastSine.h"

#include "engine/effects/DspGuards.h"

#include <cmath>
#include <numbers>

namespace Tindrel
{

// p1 size, p2 damping, p3 modulation of the first two taps.
// Four damped taps feed back into the two lines through a sum/difference mix.
void processNoirSpace (SlotDSPState& s, float& left, float& right, const FxSlotParams& p, const SlotContext& c)
{
    const float inL = left, inR = right;
    s.phase2 += 0.65 / c.sampleRate;
    if (s.phase2 >= 1.0)
        s.phase2 -= 1.0;

    const float m = 18.0f * p.p3 * fastSin (static_cast<float> (2.0 * std::numbers::pi * s.phase2));
    const float z = p.p1 + 0.35f;
    const float taps[4] = {
        s.readDelay (s.bufferLeft, 1187.0f * z + m),
        s.readDelay (s.bufferRight, 1733.0f * z - m),
        s.readDelay (s.bufferLeft, 2503.0f * z),
        s.readDelay (s.bufferRight, 3319.0f * z),
    };

    const float damping = 0.85f - 0.65f * p.p2;
    for (int i = 0; i < 4; ++i)
        s.roomDamp[i] = guardState (s.roomDamp[i] + (taps[i] - s.roomDamp[i]) * damping);

    const auto& d = s.roomDamp;
    const float g = 0.36f * (0.45f + 0.39f * p.p1);
    s.write (softClip (0.55f * inL + g * (d[0] + d[1] + d[2] + d[3])), softClip (0.55f * inR + g * (d[0] - d[1] + d[2] - d[3])));
    s.advance();

    left = blend (inL, 0.55f * (d[0] + d[2]), p.mix);
    right = blend (inR, 0.55f * (d[1] + d[3]), p.mix);
}

} // namespace Tindrel
