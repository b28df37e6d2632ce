#include "SlotEffects.h"

namespace Tindrel
{

namespace
{
    // p1 time, p2 acceleration of the bounces, p3 cross feedback (ping-pong).
    void tuneBounceDelay (SlotTuning& t, const SlotDSPState&, const FxSlotParams& p, const SlotContext& c)
    {
        const double time = c.sampleRate * (40.0 + 280.0 * p.p1) / 1000.0;
        const double h = 0.78 - 0.3 * p.p2;
        t.bounce.taps = { time, time * (1.0 + h), time * (1.0 + h + h * h), time * (1.0 + h + h * h + h * h * h) };
        const float feedback = 0.82f * p.p3;
        t.bounce.crossFeed = 0.72f * feedback;
    }

    void processBounceDelay (SlotDSPState& s, float& left, float& right, const SlotTuning& t)
    {
        const float inL = left, inR = right;
        const auto& taps = t.bounce.taps;
        const float l1 = s.readDelay (s.bufferLeft, taps[0]);
        const float r1 = s.readDelay (s.bufferRight, taps[1]);
        const float l2 = s.readDelay (s.bufferLeft, taps[2]);
        const float r2 = s.readDelay (s.bufferRight, taps[3]);

        s.write (softClip (t.bounce.crossFeed * r1 + inL), softClip (t.bounce.crossFeed * l1 + inR));
        s.advance();

        left = blend (inL, 0.55f * l1 + 0.45f * l2, t.params.mix);
        right = blend (inR, 0.55f * r1 + 0.45f * r2, t.params.mix);
    }
} // namespace

const SlotAlgorithm kBounceDelayAlgorithm{ tuneBounceDelay, processFrames<processBounceDelay> };

} // namespace Tindrel
