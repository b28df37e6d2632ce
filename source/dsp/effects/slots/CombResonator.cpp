#include "SlotEffects.h"

#include "dsp/effects/DspGuards.h"
#include "dsp/model/ScaleQuantizer.h"

#include <cmath>

namespace Tindrel
{

namespace
{
    // p1 tune (two octaves above the key root's C2 octave), p2 feedback, p3 damping.
    // The right comb sounds a fifth above the left.
    void tuneCombResonator (SlotTuning& t, const SlotDSPState& s, const FxSlotParams& p, const SlotContext& c)
    {
        int note = static_cast<int> (std::round (24.0f * p.p1)) + wrapPitchClass (c.keyRoot) + 36;
        if (c.keyLock)
            note = quantizeMidiNoteToScale (note, c.keyRoot, c.scale);
        const float f = clampParam (440.0f * std::exp2 (static_cast<float> (note - 69) / 12.0f), 45.0f, 1800.0f);
        t.comb.left = s.fixedTap (c.sampleRate / f);
        t.comb.right = s.fixedTap (c.sampleRate / (1.4983f * f));
        t.comb.damping = 0.88f - 0.72f * p.p3;
        t.comb.feedback = 0.42f + 0.52f * p.p2;
    }

    void processCombResonator (SlotDSPState& s, float& left, float& right, const SlotTuning& t)
    {
        const float inL = left, inR = right;
        const float a = s.readTap (s.bufferLeft, t.comb.left);
        const float b = s.readTap (s.bufferRight, t.comb.right);

        const float damping = t.comb.damping;
        s.toneLeft = guardState (s.toneLeft + (a - s.toneLeft) * damping);
        s.toneRight = guardState (s.toneRight + (b - s.toneRight) * damping);

        const float feedback = t.comb.feedback;
        s.write (softClip (0.42f * inL + feedback * s.toneLeft), softClip (0.42f * inR + feedback * s.toneRight));
        s.advance();

        left = blend (inL, s.toneLeft, t.params.mix);
        right = blend (inR, s.toneRight, t.params.mix);
    }
} // namespace

const SlotAlgorithm kCombResonatorAlgorithm{ tuneCombResonator, processFrames<processCombResonator> };

} // namespace Tindrel
