#include "SlotEffects.h"

#include "dsp/effects/TrapezoidalSvf.h"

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

    void processStepFilter (SlotDSPState& s, float& left, float& right, const SlotTuning& t)
    {
        const FxSlotParams& p = t.params;
        const SlotContext& c = t.context;
        s.phase += t.phaseStep;
        if (s.phase >= 8.0)
            s.phase -= 8.0;
        const int step = static_cast<int> (s.phase) % 8;

        auto& cache = s.stepFilterCache;
        if (step != cache.step)
        {
            cache.step = step;
            const float x = std::pow (45.0f, (kStepPattern[step] - 0.55f) * p.p3 + 0.55f);
            float fc = 160.0f * x;
            fc = fc < 120.0f ? 120.0f : std::fmin (fc, 0.38f * c.sampleRate);
            const float g = std::tan (std::numbers::pi_v<float> * fc / c.sampleRate);
            cache.coefficients = SvfCoefficients::make (g, 1.4f - 1.22f * p.p2);
        }
        const SvfCoefficients& coefficients = cache.coefficients;

        const float lowL = tickTrapezoidalSvf (coefficients, left, s.filterLeft[0], s.filterLeft[1]).low;
        const float lowR = tickTrapezoidalSvf (coefficients, right, s.filterRight[0], s.filterRight[1]).low;
        left = blend (left, softClip (1.15f * lowL), p.mix);
        right = blend (right, softClip (1.15f * lowR), p.mix);
    }
} // namespace

const SlotAlgorithm kStepFilterAlgorithm{ tuneStepFilter, processFrames<processStepFilter> };

} // namespace Tindrel
