#include "SlotEffects.h"

#include "dsp/effects/DspGuards.h"
#include "dsp/effects/SineCosine.h"

#include <numbers>

namespace Tindrel
{

namespace
{
    // Four first-order allpass stages in series, fed back through the soft clipper;
    // feedbackState holds the previous clipped output.
    float phaseChannel (float in, float coefficient, float feedbackAmount, std::array<float, 4>& stages, float& feedbackState)
    {
        float x = in + feedbackAmount * feedbackState;
        for (float& state : stages)
        {
            const float y = state - coefficient * x;
            state = guardState (x + coefficient * y);
            x = y;
        }
        feedbackState = guardState (softClip (x));
        return 0.65f * (feedbackState + in);
    }

    // p1 rate, p2 depth, p3 feedback; the right channel sweeps a quarter cycle apart.
    void tunePrismPhaser (SlotTuning& t, const SlotDSPState&, const FxSlotParams& p, const SlotContext& c)
    {
        t.phaseStep = (0.15 + 5.35 * p.p1 * p.p1) / c.sampleRate;
        t.phaser.depth = 0.71f * p.p2;
        t.phaser.feedback = 0.65f * p.p3;
    }

    void processPrismPhaser (SlotDSPState& s, float& left, float& right, const SlotTuning& t)
    {
        s.advanceLfo (t.phaseStep);

        const auto sweep = sineCosine (2.0 * std::numbers::pi * s.phase2);
        const float coefficientL = 0.15f + t.phaser.depth * (0.5f + 0.5f * static_cast<float> (sweep.sine));
        const float coefficientR = 0.15f + t.phaser.depth * (0.5f + 0.5f * static_cast<float> (sweep.cosine));

        const float wetL = phaseChannel (left, coefficientL, t.phaser.feedback, s.phaserLeft, s.toneLeft);
        const float wetR = phaseChannel (right, coefficientR, t.phaser.feedback, s.phaserRight, s.toneRight);
        left = blend (left, wetL, t.params.mix);
        right = blend (right, wetR, t.params.mix);
    }
} // namespace

const SlotAlgorithm kPrismPhaserAlgorithm{ tunePrismPhaser, processFrames<processPrismPhaser> };

} // namespace Tindrel
