#include "SlotEffects.h"

#include "dsp/effects/DspGuards.h"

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

    void processTransientSnap (SlotDSPState& s, float& left, float& right, const SlotTuning& t)
    {
        const auto& snap = t.snap;
        const float inL = left, inR = right;
        const float e = (std::fabs (inL) + std::fabs (inR)) * 0.5f;
        s.envFast = guardState (s.envFast + (e - s.envFast) * 0.16f);
        s.envSlow = guardState (s.envSlow + (e - s.envSlow) * 0.007f);

        // The followers are guarded finite, so max does what fmax would, without a library call.
        const float gain = 1.0f + snap.attack * std::max (s.envFast - s.envSlow, 0.0f);
        const float drive = snap.drive;
        left = blend (inL, (softClip (drive * (gain * inL + snap.offset)) - snap.rest) * snap.makeUp, t.params.mix);
        right = blend (inR, (softClip (drive * (gain * inR - snap.offset)) + snap.rest) * snap.makeUp, t.params.mix);
    }
} // namespace

const SlotAlgorithm kTransientSnapAlgorithm{ tuneTransientSnap, processFrames<processTransientSnap> };

} // namespace Tindrel
