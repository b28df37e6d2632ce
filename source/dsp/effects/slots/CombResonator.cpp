#include "SlotEffects.h"

#include "dsp/effects/DspGuards.h"
#include "dsp/effects/FloatLanes.h"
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

    // The combs can be shorter than a chunk, so each frame writes before the
    // next reads; both channels run side by side, the mix across the chunk.
    void processCombResonatorChunk (SlotDSPState& s, float* left, float* right, int count, const SlotTuning& t)
    {
        const auto frames = static_cast<std::size_t> (count);
        const float damping = t.comb.damping, feedback = t.comb.feedback;
        SlotChunkLane inL, inR, toneL, toneR;
        FloatLanes tone = stereoFrame (s.toneLeft, s.toneRight);
        for (std::size_t i = 0; i < frames; ++i)
        {
            const FloatLanes in = finiteOrZero (stereoFrame (left[i], right[i]));
            const FloatLanes read = stereoFrame (s.readTap (s.bufferLeft, t.comb.left), s.readTap (s.bufferRight, t.comb.right));
            tone = guardState (tone + (read - tone) * damping);
            const FloatLanes fed = softClip (0.42f * in + feedback * tone);
            s.write (fed[0], fed[1]);
            s.advance();
            inL[i] = in[0];
            inR[i] = in[1];
            toneL[i] = tone[0];
            toneR[i] = tone[1];
        }
        s.toneLeft = tone[0];
        s.toneRight = tone[1];

        blendChunk (left, right, frames, inL, inR, toneL, toneR, t.params.mix);
    }

    void processCombResonator (SlotDSPState& s, float* left, float* right, int numFrames, const SlotTuning& t)
    {
        forEachChunk (left, right, numFrames,
                      [&] (float* l, float* r, int count) { processCombResonatorChunk (s, l, r, count, t); });
    }
} // namespace

const SlotAlgorithm kCombResonatorAlgorithm{ tuneCombResonator, processCombResonator };

} // namespace Tindrel
