#include "SlotEffects.h"

#include "dsp/effects/DspGuards.h"
#include "dsp/math/VectorDispatch.h"

#include <algorithm>
#include <cmath>

namespace Tindrel
{

namespace
{
    // p1 attack boost, p2 drive, p3 asymmetry of the clipper (opposite offsets per channel).
    void tuneTransientSnap (SlotTuning& t, const SlotDSPState&, const FxSlotParams& p, const SlotContext&)
    {
        auto& snap = t.snap;
        snap.drive = 1.0f + 3.2f * p.p2;
        snap.makeUp = 1.0f / std::sqrt (snap.drive);
        snap.attack = 4.5f * p.p1;
        snap.offset = 0.12f * p.p3;
        // The offset only bends the clipper; what it adds by itself is taken back out,
        // so silence stays silent instead of leaving a constant step for later slots
        // (a chopper after this one turned it into endless clicks).
        snap.rest = softClip (snap.drive * snap.offset);
    }

    // The followers run frame after frame, the clipper and the mix across the chunk.
    void processTransientSnapChunk (SlotDSPState& s, float* left, float* right, int count, const SlotTuning& t)
    {
        const auto frames = static_cast<std::size_t> (count);
        SlotChunkLane inL, inR, lift;
        float fast = s.envFast, slow = s.envSlow;
        for (std::size_t i = 0; i < frames; ++i)
        {
            inL[i] = finiteOrZero (left[i]);
            inR[i] = finiteOrZero (right[i]);
            const float e = (std::fabs (inL[i]) + std::fabs (inR[i])) * 0.5f;
            fast = guardState (fast + (e - fast) * 0.16f);
            slow = guardState (slow + (e - slow) * 0.007f);
            // The followers are guarded finite, so max does what fmax would, without a library call.
            lift[i] = std::max (fast - slow, 0.0f);
        }
        s.envFast = fast;
        s.envSlow = slow;

        const auto& snap = t.snap;
        SlotChunkLane wetL, wetR;
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t i = 0; i < frames; ++i)
                {
                    const float gain = 1.0f + snap.attack * lift[i];
                    wetL[i] = (softClip (snap.drive * (gain * inL[i] + snap.offset)) - snap.rest) * snap.makeUp;
                    wetR[i] = (softClip (snap.drive * (gain * inR[i] - snap.offset)) + snap.rest) * snap.makeUp;
                }
            });
        blendChunk (left, right, frames, inL, inR, wetL, wetR, t.params.mix);
    }

    void processTransientSnap (SlotDSPState& s, float* left, float* right, int numFrames, const SlotTuning& t)
    {
        forEachChunk (left, right, numFrames,
                      [&] (float* l, float* r, int count) { processTransientSnapChunk (s, l, r, count, t); });
    }
} // namespace

const SlotAlgorithm kTransientSnapAlgorithm{ tuneTransientSnap, processTransientSnap };

} // namespace Tindrel
