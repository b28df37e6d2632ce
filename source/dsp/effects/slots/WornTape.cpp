#include "SlotEffects.h"

#include "dsp/math/FastSine.h"

#include "dsp/effects/DspGuards.h"

#include <cmath>
#include <numbers>

namespace Tindrel
{

namespace
{
    // p1 flutter, p2 wear (saturation and dullness), p3 crackle.
    void tuneWornTape (SlotTuning& t, const SlotDSPState&, const FxSlotParams& p, const SlotContext& c)
    {
        t.phaseStep = 3.8 / c.sampleRate;
        t.tape.flutter = 110.0f * p.p1;
        t.tape.wear = 1.0f + 2.4f * p.p2;
        t.tape.makeUp = 1.0f / std::sqrt (t.tape.wear);
        t.tape.smoothing = 0.82f - 0.6f * p.p2;
    }

    void processWornTape (SlotDSPState& s, float& left, float& right, const SlotTuning& t)
    {
        const FxSlotParams& p = t.params;
        const float inL = left, inR = right;
        s.write (inL, inR);
        s.advanceLfo (t.phaseStep);

        const auto phi = static_cast<float> (s.phase2);
        const float d =
            140.0f + t.tape.flutter * fastSin (2.0f * std::numbers::pi_v<float> * phi) * (0.6f + 0.4f * fastSin (21.3f * phi));
        const float a = s.readDelay (s.bufferLeft, d);
        const float b = s.readDelay (s.bufferRight, d + 14.0f);
        s.advance();

        const float wear = t.tape.wear;
        const float makeUp = t.tape.makeUp;
        const float smoothing = t.tape.smoothing;
        s.toneLeft = guardState (s.toneLeft + (softClip (wear * a) * makeUp - s.toneLeft) * smoothing);
        s.toneRight = guardState (s.toneRight + (softClip (wear * b) * makeUp - s.toneRight) * smoothing);

        float outL = s.toneLeft, outR = s.toneRight;
        if (p.p3 > 0.02f && 0.0022f * p.p3 > s.nextUnitDraw())
        {
            const float crackle = p.p3 * (s.nextUnitDraw() - 0.5f) * 0.24f;
            outL += crackle;
            outR += 0.8f * crackle;
        }

        left = blend (inL, outL, p.mix);
        right = blend (inR, outR, p.mix);
    }
} // namespace

const SlotAlgorithm kWornTapeAlgorithm{ tuneWornTape, processFrames<processWornTape> };

} // namespace Tindrel
