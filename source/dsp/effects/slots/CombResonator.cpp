#include "SlotEffects.h"

#include "dsp/effects/DspGuards.h"
#include "dsp/effects/FloatLanes.h"
#include "dsp/model/ScaleQuantizer.h"

#include <algorithm>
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

    // The tone filters of both channels side by side, frame after frame across
    // a part. Unguarded their chain is shorter; where the guard would have
    // changed a tone they keep no state and say so, for the part to be
    // filtered again guarded.
    template <bool guarded>
    bool filterPart (SlotDSPState& s, float damping, const SlotChunkLane& readL, const SlotChunkLane& readR, std::size_t part,
                     float* toneL, float* toneR) noexcept
    {
        FloatLanes tone = stereoFrame (s.toneLeft, s.toneRight);
        for (std::size_t i = 0; i < part; ++i)
        {
            tone = tone + (stereoFrame (readL[i], readR[i]) - tone) * damping;
            if constexpr (guarded)
                tone = guardState (tone);
            toneL[i] = tone[0];
            toneR[i] = tone[1];
        }
        if (!guarded && (guardWouldChange (toneL, part) || guardWouldChange (toneR, part)))
            return false;
        s.toneLeft = tone[0];
        s.toneRight = tone[1];
        return true;
    }

    // The combs can be shorter than a chunk, so a chunk goes in parts shorter
    // than both combs, each reading only what was written before it: its reads
    // run across it ahead of its writes, the tone filters of both channels side
    // by side frame by frame, the feedback and writes across the part.
    void processCombResonatorChunk (SlotDSPState& s, float* left, float* right, int count, const SlotTuning& t)
    {
        const auto frames = static_cast<std::size_t> (count);
        SlotChunkLane inL, inR, toneL, toneR;
        readChunkInput (left, right, frames, inL, inR);

        // A comb one frame long reads where its frame is about to write, which
        // holds what was written a line ago: a part of one frame reads it so too.
        const auto partFrames = static_cast<std::size_t> (std::max (std::min (t.comb.left.back, t.comb.right.back) - 1, 1));
        const float damping = t.comb.damping;
        for (std::size_t start = 0; start < frames; start += partFrames)
        {
            const std::size_t part = std::min (partFrames, frames - start);
            SlotChunkLane readL, readR;
            readFixedTapChunk (s, s.bufferLeft, t.comb.left, part, readL);
            readFixedTapChunk (s, s.bufferRight, t.comb.right, part, readR);

            if (!filterPart<false> (s, damping, readL, readR, part, &toneL[start], &toneR[start]))
                filterPart<true> (s, damping, readL, readR, part, &toneL[start], &toneR[start]);

            SlotChunkLane fedL, fedR;
            runVectorised (
                [&] [[gnu::always_inline]]
                {
                    // A copy the lanes' stores cannot alias; the clipper's clamp
                    // and curve in loops of their own, so that both vectorise.
                    const float feedback = t.comb.feedback;
                    for (std::size_t i = 0; i < part; ++i)
                    {
                        fedL[i] = softClipClamp (0.42f * inL[start + i] + feedback * toneL[start + i]);
                        fedR[i] = softClipClamp (0.42f * inR[start + i] + feedback * toneR[start + i]);
                    }
                    for (std::size_t i = 0; i < part; ++i)
                    {
                        fedL[i] = softClipCurve (fedL[i]);
                        fedR[i] = softClipCurve (fedR[i]);
                    }
                });
            writeChunk (s, fedL, fedR, part);
        }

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
