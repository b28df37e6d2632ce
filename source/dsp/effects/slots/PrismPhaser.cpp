#include "SlotEffects.h"

#include "dsp/effects/DspGuards.h"
#include "dsp/effects/SineCosine.h"
#include "dsp/math/VectorDispatch.h"

#include <array>

namespace Tindrel
{

namespace
{
    // Four first-order allpass stages in series, fed back through the soft clipper;
    // feedbackState holds the previous clipped output.
    struct PhaserChannel
    {
        std::array<float, 4> stages;
        float feedbackState;

        [[gnu::always_inline]] float process (float in, float coefficient, float feedbackAmount) noexcept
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
    };

    // p1 rate, p2 depth, p3 feedback; the right channel sweeps a quarter cycle apart.
    void tunePrismPhaser (SlotTuning& t, const SlotDSPState&, const FxSlotParams& p, const SlotContext& c)
    {
        t.phaseStep = (0.15 + 5.35 * p.p1 * p.p1) / c.sampleRate;
        t.phaser.depth = 0.71f * p.p2;
        t.phaser.feedback = 0.65f * p.p3;
    }

    // The sweep and the mixes run across the chunk; only the allpass chains
    // with their feedback run frame after frame.
    void processPrismPhaserChunk (SlotDSPState& s, float* left, float* right, int count, const SlotTuning& t)
    {
        const auto frames = static_cast<std::size_t> (count);
        SlotChunkLane inL, inR, phase, coefficientL, coefficientR;
        for (std::size_t i = 0; i < frames; ++i)
        {
            inL[i] = finiteOrZero (left[i]);
            inR[i] = finiteOrZero (right[i]);
            s.advanceLfo (t.phaseStep);
            phase[i] = static_cast<float> (s.phase2);
        }

        const float depth = t.phaser.depth;
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t i = 0; i < frames; ++i)
                {
                    const auto sweep = sineCosineOfTurn (phase[i]);
                    coefficientL[i] = 0.15f + depth * (0.5f + 0.5f * sweep.sine);
                    coefficientR[i] = 0.15f + depth * (0.5f + 0.5f * sweep.cosine);
                }
            });

        // The wet signal replaces the coefficients in their lanes. The chains
        // work on copies of their states, which stay in registers instead of
        // going through memory on every frame.
        const float feedback = t.phaser.feedback;
        PhaserChannel channelL{ s.phaserLeft, s.toneLeft }, channelR{ s.phaserRight, s.toneRight };
        for (std::size_t i = 0; i < frames; ++i)
        {
            coefficientL[i] = channelL.process (inL[i], coefficientL[i], feedback);
            coefficientR[i] = channelR.process (inR[i], coefficientR[i], feedback);
        }
        s.phaserLeft = channelL.stages;
        s.toneLeft = channelL.feedbackState;
        s.phaserRight = channelR.stages;
        s.toneRight = channelR.feedbackState;

        blendChunk (left, right, frames, inL, inR, coefficientL, coefficientR, t.params.mix);
    }

    void processPrismPhaser (SlotDSPState& s, float* left, float* right, int numFrames, const SlotTuning& t)
    {
        forEachChunk (left, right, numFrames,
                      [&] (float* l, float* r, int count) { processPrismPhaserChunk (s, l, r, count, t); });
    }
} // namespace

const SlotAlgorithm kPrismPhaserAlgorithm{ tunePrismPhaser, processPrismPhaser };

} // namespace Tindrel
