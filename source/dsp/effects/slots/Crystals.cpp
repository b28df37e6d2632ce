#include "SlotEffects.h"

#include "dsp/math/FastSine.h"

#include <cmath>
#include <numbers>

namespace Tindrel
{

namespace
{
    // x - floor(x). The grain phases stay within -1..2, where a compare gives the
    // same value without the library's floor.
    float fractionOf (float x) noexcept
    {
        if (x >= 0.0f && x < 1.0f)
            return x;
        if (x >= 1.0f && x < 2.0f)
            return x - 1.0f;
        if (x >= -1.0f && x < 0.0f)
            return x + 1.0f;
        return x - std::floor (x);
    }

    // p1 shift (below 0.33 a fifth up, below 0.66 an octave up, else an octave down),
    // p2 grain length, p3 feedback. Two crossfaded grains sweep the delay line.
    void tuneCrystals (SlotTuning& t, const SlotDSPState&, const FxSlotParams& p, const SlotContext&)
    {
        t.crystals.grainLength = 1100.0f + 4100.0f * p.p2;
        const float ratio = p.p1 < 0.33f ? -0.498f : (p.p1 < 0.66f ? -1.0f : 0.5f);
        t.crystals.grainStep = ratio / t.crystals.grainLength;
        t.crystals.feedback = 0.58f * p.p3;
    }

    void processCrystals (SlotDSPState& s, float& left, float& right, const SlotTuning& t)
    {
        const float inL = left, inR = right;
        const float grainLength = t.crystals.grainLength;

        s.grainPhase = fractionOf (s.grainPhase + t.crystals.grainStep);
        s.grainPhase2 = fractionOf (s.grainPhase + 0.5f);
        const float w1 = fastSin (std::numbers::pi_v<float> * s.grainPhase);
        const float w2 = fastSin (std::numbers::pi_v<float> * s.grainPhase2);

        const float delay1 = s.grainPhase * grainLength + 64.0f;
        const float delay2 = s.grainPhase2 * grainLength + 64.0f;
        const float wetL = w1 * s.readDelay (s.bufferLeft, delay1) + w2 * s.readDelay (s.bufferLeft, delay2);
        const float wetR = w2 * s.readDelay (s.bufferRight, delay2) + w1 * s.readDelay (s.bufferRight, delay1);

        const float feedback = t.crystals.feedback;
        s.write (softClip (feedback * wetR + inL), softClip (feedback * wetL + inR));
        s.advance();

        left = blend (inL, wetL, t.params.mix);
        right = blend (inR, wetR, t.params.mix);
    }
} // namespace

const SlotAlgorithm kCrystalsAlgorithm{ tuneCrystals, processFrames<processCrystals> };

} // namespace Tindrel
