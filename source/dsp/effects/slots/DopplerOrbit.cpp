#include "SlotEffects.h"

#include "dsp/effects/SineCosine.h"

#include <numbers>

namespace Tindrel
{

namespace
{
    // p1 orbit speed, p2 width, p3 depth: two modulated delays in opposite phase
    // with a matching level sway, like a source circling the listener.
    void tuneDopplerOrbit (SlotTuning& t, const SlotDSPState&, const FxSlotParams& p, const SlotContext& c)
    {
        t.phaseStep = (0.2 + 6.3 * p.p1 * p.p1) / c.sampleRate;
        t.doppler.width = 380.0f * p.p2;
    }

    void processDopplerOrbit (SlotDSPState& s, float& left, float& right, const SlotTuning& t)
    {
        const FxSlotParams& p = t.params;
        const float inL = left, inR = right;
        s.write (inL, inR);
        s.advanceLfo (t.phaseStep);

        const auto orbit = sineCosine (2.0 * std::numbers::pi * s.phase2);
        const float sway = static_cast<float> (orbit.cosine);
        const float a = static_cast<float> (orbit.sine) * p.p3;
        const float wetL = s.readDelay (s.bufferLeft, 40.0f + t.doppler.width * (1.0f + a));
        const float wetR = s.readDelay (s.bufferRight, 40.0f + t.doppler.width * (1.0f - a));
        s.advance();

        left = blend (inL, (0.72f + 0.28f * sway * p.p2) * wetL, p.mix);
        right = blend (inR, (0.72f - 0.28f * sway * p.p2) * wetR, p.mix);
    }
} // namespace

const SlotAlgorithm kDopplerOrbitAlgorithm{ tuneDopplerOrbit, processFrames<processDopplerOrbit> };

} // namespace Tindrel
