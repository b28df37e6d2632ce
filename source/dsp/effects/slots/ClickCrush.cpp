#include "SlotEffects.h"

#include <cmath>

namespace Tindrel
{

namespace
{
    // p1 sample-hold length, p2 bit reduction, p3 dropouts and clicks.
    void tuneClickCrush (SlotTuning& t, const SlotDSPState&, const FxSlotParams& p, const SlotContext&)
    {
        t.crush.holdLength = static_cast<int> (42.0f * p.p1 * p.p1 + 1.0f);
        t.crush.steps = std::exp2 (11.0f - 8.5f * p.p2);
    }

    void processClickCrush (SlotDSPState& s, float& left, float& right, const SlotTuning& t)
    {
        const FxSlotParams& p = t.params;
        const float inL = left, inR = right;

        // The counter only ever needs its position inside the current hold, so it is
        // kept wrapped below the hold length instead of counting up for ever; the
        // modulo is needed only after the hold length or the counter jumped.
        const int holdLength = t.crush.holdLength;
        const int position = static_cast<unsigned> (s.crushCounter) < static_cast<unsigned> (holdLength)
                                 ? s.crushCounter
                                 : s.crushCounter % holdLength;
        s.crushCounter = position + 1;
        if (position == 0)
        {
            const float q = t.crush.steps;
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
} // namespace

const SlotAlgorithm kClickCrushAlgorithm{ tuneClickCrush, processFrames<processClickCrush> };

} // namespace Tindrel
