#include "SlotEffects.h"

#include "engine/effects/DspGuards.h"
#include "engine/model/ScaleQuantizer.h"

#include <cmath>

namespace Tindrel
{

// p1 tune (two octaves above the key root's C2 octave), p2 feedback, p3 damping.
// The right comb sounds a fifth above the left.
void processCombResonator (SlotDSPState& s, float& left, float& right, const FxSlotParams& p, const SlotContext& c)
{
    const float inL = left, inR = right;
    int note = static_cast<int> (std::round (24.0f * p.p1)) + wrapPitchClass (c.keyRoot) + 36;
    if (c.keyLock)
        note = quantizeMidiNoteToScale (note, c.keyRoot, c.scale);
    const float f = clampParam (440.0f * std::exp2 (static_cast<float> (note - 69) / 12.0f), 45.0f, 1800.0f);

    const float a = s.readDelay (s.bufferLeft, c.sampleRate / f);
    const float b = s.readDelay (s.bufferRight, c.sampleRate / (1.4983f * f));

    const float damping = 0.88f - 0.72f * p.p3;
    s.toneLeft = guardState (s.toneLeft + (a - s.toneLeft) * damping);
    s.toneRight = guardState (s.toneRight + (b - s.toneRight) * damping);

    const float feedback = 0.42f + 0.52f * p.p2;
    s.write (softClip (0.42f * inL + feedback * s.toneLeft), softClip (0.42f * inR + feedback * s.toneRight));
    s.advance();

    left = blend (inL, s.toneLeft, p.mix);
    right = blend (inR, s.toneRight, p.mix);
}

} // namespace Tindrel
