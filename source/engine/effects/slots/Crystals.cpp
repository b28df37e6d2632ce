#include "SlotEffects.h"

#include "engine/dsp/FastSine.h"

#include <cmath>
#include <numbers>

namespace Tindrel
{

// p1 shift (below 0.33 a fifth up, below 0.66 an octave up, else an octave down),
// p2 grain length, p3 feedback. Two crossfaded grains sweep the delay line.
void processCrystals (SlotDSPState& s, float& left, float& right, const FxSlotParams& p, const SlotContext&)
{
    const float inL = left, inR = right;
    const float grainLength = 1100.0f + 4100.0f * p.p2;
    const float ratio = p.p1 < 0.33f ? -0.498f : (p.p1 < 0.66f ? -1.0f : 0.5f);

    s.grainPhase += ratio / grainLength;
    s.grainPhase -= std::floor (s.grainPhase);
    const float second = s.grainPhase + 0.5f;
    s.grainPhase2 = second - std::floor (second);
    const float w1 = fastSin (std::numbers::pi_v<float> * s.grainPhase);
    const float w2 = fastSin (std::numbers::pi_v<float> * s.grainPhase2);

    const float delay1 = s.grainPhase * grainLength + 64.0f;
    const float delay2 = s.grainPhase2 * grainLength + 64.0f;
    const float wetL = w1 * s.readDelay (s.bufferLeft, delay1) + w2 * s.readDelay (s.bufferLeft, delay2);
    const float wetR = w2 * s.readDelay (s.bufferRight, delay2) + w1 * s.readDelay (s.bufferRight, delay1);

    const float feedback = 0.58f * p.p3;
    s.write (softClip (feedback * wetR + inL), softClip (feedback * wetL + inR));
    s.advance();

    left = blend (inL, wetL, p.mix);
    right = blend (inR, wetR, p.mix);
}

} // namespace Tindrel
