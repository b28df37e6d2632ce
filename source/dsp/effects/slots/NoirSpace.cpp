#include "SlotEffects.h"

#include "dsp/math/FastSine.h"

#include "dsp/effects/DspGuards.h"

#include <numbers>

namespace Tindrel
{

namespace
{
    // p1 size, p2 damping, p3 modulation of the first two taps.
    // Four damped taps feed back into the two lines through a sum/difference mix.
    void tuneNoirSpace (SlotTuning& t, const SlotDSPState& s, const FxSlotParams& p, const SlotContext& c)
    {
        t.phaseStep = 0.65 / c.sampleRate;
        const float z = p.p1 + 0.35f;
        t.noir.modulatedTaps = { 1187.0f * z, 1733.0f * z };
        t.noir.fixedTaps = { s.fixedTap (2503.0f * z), s.fixedTap (3319.0f * z) };
        t.noir.modulation = 18.0f * p.p3;
        t.noir.damping = 0.85f - 0.65f * p.p2;
        t.noir.feedback = 0.36f * (0.45f + 0.39f * p.p1);
    }

    void processNoirSpace (SlotDSPState& s, float& left, float& right, const SlotTuning& t)
    {
        const float inL = left, inR = right;
        s.advanceLfo (t.phaseStep);

        const auto& modulated = t.noir.modulatedTaps;
        const float m = t.noir.modulation * fastSin (static_cast<float> (2.0 * std::numbers::pi * s.phase2));
        const float taps[4] = {
            s.readDelay (s.bufferLeft, modulated[0] + m),
            s.readDelay (s.bufferRight, modulated[1] - m),
            s.readTap (s.bufferLeft, t.noir.fixedTaps[0]),
            s.readTap (s.bufferRight, t.noir.fixedTaps[1]),
        };

        const float damping = t.noir.damping;
        for (int i = 0; i < 4; ++i)
            s.roomDamp[i] = guardState (s.roomDamp[i] + (taps[i] - s.roomDamp[i]) * damping);

        const auto& d = s.roomDamp;
        const float g = t.noir.feedback;
        s.write (softClip (0.55f * inL + g * (d[0] + d[1] + d[2] + d[3])),
                 softClip (0.55f * inR + g * (d[0] - d[1] + d[2] - d[3])));
        s.advance();

        left = blend (inL, 0.55f * (d[0] + d[2]), t.params.mix);
        right = blend (inR, 0.55f * (d[1] + d[3]), t.params.mix);
    }
} // namespace

const SlotAlgorithm kNoirSpaceAlgorithm{ tuneNoirSpace, processFrames<processNoirSpace> };

} // namespace Tindrel
