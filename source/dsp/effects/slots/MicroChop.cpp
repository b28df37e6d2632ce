#include "SlotEffects.h"

#include "dsp/effects/DspGuards.h"

#include <algorithm>

namespace Tindrel
{

namespace
{
    constexpr float kDivs[6] = { 1.0f, 2.0f, 4.0f, 6.0f, 8.0f, 16.0f }; // slices per beat

    // p1 rate, p2 duty, p3 chance that a slice plays the last slice backwards.
    void tuneMicroChop (SlotTuning& t, const SlotDSPState&, const FxSlotParams& p, const SlotContext& c)
    {
        const float rate = kDivs[std::clamp (static_cast<int> (5.99f * p.p1), 0, 5)] / c.secondsPerBeat;
        t.phaseStep = static_cast<double> (rate) / c.sampleRate;
        t.chop.sliceLength = static_cast<int> (c.sampleRate / std::max (rate, 0.5f));
        t.chop.openUntil = 0.14f + 0.78f * p.p2;
    }

    // Frame after frame, the gate's follower in a copy the frames' stores
    // cannot alias, so that it stays in a register instead of going through
    // memory on every frame.
    void processMicroChop (SlotDSPState& s, float* left, float* right, int numFrames, const SlotTuning& t)
    {
        const FxSlotParams& p = t.params;
        const int slice = std::clamp (t.chop.sliceLength, 64, s.size / 4);
        float gate = s.gate;
        for (int i = 0; i < numFrames; ++i)
        {
            const float inL = finiteOrZero (left[i]), inR = finiteOrZero (right[i]);
            s.write (inL, inR);

            s.phase += t.phaseStep;
            if (s.phase >= 1.0)
            {
                s.phase -= 1.0;
                s.chopReverse = 0.85f * p.p3 > s.nextUnitDraw();
                s.stutterStart = (s.size + s.writePos - slice) % s.size;
            }

            float sourceL = inL, sourceR = inR;
            if (s.chopReverse)
            {
                const int back = std::clamp (static_cast<int> (slice * (1.0 - s.phase)), 0, slice - 1);
                const auto index = static_cast<std::size_t> (s.wrapped (s.stutterStart, back));
                sourceL = s.bufferLeft[index];
                sourceR = s.bufferRight[index];
            }

            const float open = s.phase < t.chop.openUntil ? 1.0f : 0.0f;
            gate = guardState (gate + (open - gate) * 0.08f);
            left[i] = finiteOrZero (blend (inL, sourceL * gate, p.mix));
            right[i] = finiteOrZero (blend (inR, sourceR * gate, p.mix));
            s.advance();
        }
        s.gate = gate;
    }
} // namespace

const SlotAlgorithm kMicroChopAlgorithm{ tuneMicroChop, processMicroChop };

} // namespace Tindrel
