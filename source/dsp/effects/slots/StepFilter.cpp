#include "SlotEffects.h"

#include "dsp/effects/FloatLanes.h"
#include "dsp/effects/TrapezoidalSvf.h"
#include "dsp/math/VectorDispatch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <type_traits>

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
    [[gnu::always_inline]] inline const SvfCoefficients& stepCoefficients (SlotDSPState& s, const SlotTuning& t, int step)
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

    // Both channels' lanes for the filter, its guard leaving them as they are:
    // the filter's chain is shorter without it.
    struct UnguardedLanes
    {
        FloatLanes lanes;
    };

    UnguardedLanes operator+ (UnguardedLanes a, UnguardedLanes b) noexcept
    {
        return { a.lanes + b.lanes };
    }
    UnguardedLanes operator- (UnguardedLanes a, UnguardedLanes b) noexcept
    {
        return { a.lanes - b.lanes };
    }
    UnguardedLanes operator* (float a, UnguardedLanes b) noexcept
    {
        return { a * b.lanes };
    }
    UnguardedLanes guardState (UnguardedLanes x) noexcept
    {
        return x;
    }

    // The clock and the filters, frame after frame. Unguarded, the filters
    // keep their states for a check across the chunk; where the guard would
    // have changed one they keep no state, the clock taken back, and say so,
    // for the chunk to be filtered again guarded.
    template <typename Lanes>
    bool filterChunk (SlotDSPState& s, const SlotTuning& t, const float* left, const float* right, std::size_t frames,
                      SlotChunkLane& inL, SlotChunkLane& inR, SlotChunkLane& lowL, SlotChunkLane& lowR) noexcept
    {
        constexpr bool guarded = std::is_same_v<Lanes, FloatLanes>;
        const double firstPhase = s.phase;
        std::array<float, 4 * kSlotChunkFrames> states;
        // Both channels' integrators side by side.
        Lanes s1{ stereoFrame (s.filterLeft[0], s.filterRight[0]) }, s2{ stereoFrame (s.filterLeft[1], s.filterRight[1]) };
        for (std::size_t i = 0; i < frames; ++i)
        {
            s.phase += t.phaseStep;
            if (s.phase >= 8.0)
                s.phase -= 8.0;
            const SvfCoefficients& coefficients = stepCoefficients (s, t, static_cast<int> (s.phase) % 8);
            const FloatLanes in = finiteOrZero (stereoFrame (left[i], right[i]));
            const FloatLanes low = std::bit_cast<FloatLanes> (tickTrapezoidalSvf (coefficients, Lanes{ in }, s1, s2).low);
            inL[i] = in[0];
            inR[i] = in[1];
            lowL[i] = low[0];
            lowR[i] = low[1];
            if constexpr (!guarded)
            {
                // Both channels' lanes of each state.
                std::memcpy (&states[4 * i], &s1, 2 * sizeof (float));
                std::memcpy (&states[4 * i + 2], &s2, 2 * sizeof (float));
            }
        }
        if (!guarded && guardWouldChange (states.data(), 4 * frames))
        {
            s.phase = firstPhase;
            return false;
        }
        const auto first = std::bit_cast<FloatLanes> (s1), second = std::bit_cast<FloatLanes> (s2);
        s.filterLeft = { first[0], second[0] };
        s.filterRight = { first[1], second[1] };
        return true;
    }

    // The clock and the filters run frame after frame, the clipper and the mix across the chunk.
    void processStepFilterChunk (SlotDSPState& s, float* left, float* right, int count, const SlotTuning& t)
    {
        const auto frames = static_cast<std::size_t> (count);
        SlotChunkLane inL, inR, lowL, lowR;
        if (!filterChunk<UnguardedLanes> (s, t, left, right, frames, inL, inR, lowL, lowR))
            filterChunk<FloatLanes> (s, t, left, right, frames, inL, inR, lowL, lowR);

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
