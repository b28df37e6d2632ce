#include "SlotEffects.h"

#include "dsp/effects/FloatLanes.h"
#include "dsp/effects/TrapezoidalSvf.h"
#include "dsp/math/VectorDispatch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tindrel
{

namespace
{
    constexpr float kRates[4] = { 1.0f, 2.0f, 4.0f, 8.0f }; // steps per beat
    constexpr float kStepPattern[8] = { 0.18f, 0.78f, 0.35f, 0.95f, 0.25f, 0.62f, 0.85f, 0.45f };

    // p1 step rate, p2 resonance, p3 depth of the eight-step cutoff pattern.
    void tuneStepFilter (SlotTuning& t, const SlotDSPState&, const FxSlotParams& p, const SlotContext& c)
    {
        const float rate = kRates[std::clamp (static_cast<int> (3.99f * p.p1), 0, 3)];
        t.phaseStep = static_cast<double> (rate) / c.secondsPerBeat / c.sampleRate;
    }

    // The coefficients of the step the clock is on, worked out when the step changes.
    const SvfCoefficients& stepCoefficients (SlotDSPState& s, const SlotTuning& t, int step)
    {
        auto& cache = s.stepFilterCache;
        if (step != cache.step)
        {
            const SlotContext& c = t.context;
            cache.step = step;
            const float x = std::pow (45.0f, (kStepPattern[step] - 0.55f) * t.params.p3 + 0.55f);
            float fc = 160.0f * x;
            fc = fc < 120.0f ? 120.0f : std::fmin (fc, 0.38f * c.sampleRate);
            const float g = std::tan (std::numbers::pi_v<float> * fc / c.sampleRate);
            cache.coefficients = SvfCoefficients::make (g, 1.4f - 1.22f * t.params.p2);
        }
        return cache.coefficients;
    }

    // The clock and the filters run frame after frame, the clipper and the mix across the chunk.
    void processStepFilterChunk (SlotDSPState& s, float* left, float* right, int count, const SlotTuning& t)
    {
        const auto frames = static_cast<std::size_t> (count);
        SlotChunkLane inL, inR, lowL, lowR;
        // Both channels' integrators side by side.
        FloatLanes s1 = stereoFrame (s.filterLeft[0], s.filterRight[0]), s2 = stereoFrame (s.filterLeft[1], s.filterRight[1]);
        for (std::size_t i = 0; i < frames; ++i)
        {
            s.phase += t.phaseStep;
            if (s.phase >= 8.0)
                s.phase -= 8.0;
            const SvfCoefficients& coefficients = stepCoefficients (s, t, static_cast<int> (s.phase) % 8);
            const FloatLanes in = finiteOrZero (stereoFrame (left[i], right[i]));
            const FloatLanes low = tickTrapezoidalSvf (coefficients, in, s1, s2).low;
            inL[i] = in[0];
            inR[i] = in[1];
            lowL[i] = low[0];
            lowR[i] = low[1];
        }
        s.filterLeft = { s1[0], s2[0] };
        s.filterRight = { s1[1], s2[1] };

        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t i = 0; i < frames; ++i)
                {
                    lowL[i] = softClip (1.15f * lowL[i]);
                    lowR[i] = softClip (1.15f * lowR[i]);
                }
            });
        blendChunk (left, right, frames, inL, inR, lowL, lowR, t.params.mix);
    }

    void processStepFilter (SlotDSPState& s, float* left, float* right, int numFrames, const SlotTuning& t)
    {
        forEachChunk (left, right, numFrames,
                      [&] (float* l, float* r, int count) { processStepFilterChunk (s, l, r, count, t); });
    }
} // namespace

const SlotAlgorithm kStepFilterAlgorithm{ tuneStepFilter, processStepFilter };

} // namespace Tindrel
