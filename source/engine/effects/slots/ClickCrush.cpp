#include "SlotEffects.h"

#include <cmath>

namespace Tindrel
{

// p1 sample-hold length, p2 bit reduction, p3 dropouts and clicks.
void processClickCrush (SlotDSPState& s, float& left, float& right, const FxSlotParams& p, const SlotContext&)
{
    const float inL = left, inR = right;

    // The counter only ever needs its position inside the current hold, so it is
    // kept wrapped below the hold length instead of counting up for ever.
    const int holdLength = static_cast<int> (42.0f * p.p1 * p.p1 + 1.0f);
    const int position = s.crushCounter % holdLength;
    s.crushCounter = position + 1;
    if (position == 0)
    {
        const float q = std::exp2 (11.0f - 8.5f * p.p2);
        s.heldLeft = std::round (inL * q) / q;
        s.heldRight = std::round (inR * q) / q;
    }

    float outL = s.heldLeft, outR = s.heldRight;
    if (s.dropout < 1)
    {
        if (p.p3 > 0.02f && 0.0018f * p.p3 > s.nextUnitDraw())
        {
            s.dropout = static_cast<int> (900.0f * s.nextUnitDraw()) + 80;
            const float click = p.p3 * (s.nextUnitDraw() - 0.5f) * 0.45f;
            outL += click;
            outR -= click;
        }
    }
    else
    {
        s.dropout -= 1;
        outL *= 0.04f;
        outR *= 0.04f;
    }

    left = blend (inL, outL, p.mix);
    right = blend (inR, outR, p.mix);
}

} // namespace Tindrel
