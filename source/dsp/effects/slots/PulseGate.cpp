#include "SlotEffects.h"

#include "dsp/effects/DspGuards.h"

#include <algorithm>

namespace Tindrel
{

namespace
{
    constexpr float kRates[5] = { 1.0f, 2.0f, 3.0f, 4.0f, 8.0f }; // pulses per beat

    // p1 rate, p2 edge sharpness, p3 swing between the two pulses of a cycle; mix is the depth.
    void tunePulseGate (SlotTuning& t, const SlotDSPState&, const FxSlotParams& p, const SlotContext& c)
    {
        const float rate = kRates[std::clamp (static_cast<int> (4.99f * p.p1), 0, 4)];
        t.phaseStep = static_cast<double> (rate) / c.secondsPerBeat / c.sampleRate;
        t.pulse.firstDuty = 0.48f + 0.16f * p.p3;
        t.pulse.secondDuty = 0.48f - 0.16f * p.p3;
        t.pulse.smoothing = 0.004f + 0.246f * p.p2;
    }

    // Frame after frame, the gate's follower in a copy the frames' stores
    // cannot alias, so that it stays in a register instead of going through
    // memory on every frame.
    void processPulseGate (SlotDSPState& s, float* left, float* right, int numFrames, const SlotTuning& t)
    {
        float gate = s.gate;
        for (int i = 0; i < numFrames; ++i)
        {
            s.phase += t.phaseStep;
            if (s.phase >= 2.0)
                s.phase -= 2.0;

            const bool firstPulse = s.phase < 1.0;
            const double position = firstPulse ? s.phase : s.phase - 1.0;
            const float duty = firstPulse ? t.pulse.firstDuty : t.pulse.secondDuty;
            const float open = position < duty ? 1.0f : 0.0f;
            gate = guardState (gate + (open - gate) * t.pulse.smoothing);

            const float factor = 1.0f + (gate - 1.0f) * t.params.mix;
            left[i] = finiteOrZero (finiteOrZero (left[i]) * factor);
            right[i] = finiteOrZero (finiteOrZero (right[i]) * factor);
        }
        s.gate = gate;
    }
} // namespace

const SlotAlgorithm kPulseGateAlgorithm{ tunePulseGate, processPulseGate };

} // namespace Tindrel
