/*
 * Steps each enabled LFO once per block and adds its scaled output to one field of the block's
 * modulation. The block's length in beats moves a phase kept in cycles, and the shape is read at
 * the new position. The two random shapes also carry values from block to block, and the LFOs
 * share one generator, so a draw by one changes what the other gets next.
 */
#include "MasterLfos.h"

#include "DspGuards.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tindrel
{

void MasterLfos::reset() noexcept
{
    lfoPhase = {};
    lfoHold = {};
    lfoSmooth = {};
    lfoTarget = {};
}

float MasterLfos::nextSignedDraw() noexcept
{
    rng = nextRandomState (rng);
    return static_cast<float> (static_cast<std::int32_t> (rng) * (1.0 / 2147483648.0));
}

float MasterLfos::advance (int index, const MasterLfoParams& lfo, double blockBeats) noexcept
{
    const double inc = lfoCyclesPerBeatFor (lfo.rate) * blockBeats;
    const double previous = lfoPhase[index];
    const double p = previous + inc;
    const bool wrapped = p >= 1.0;
    lfoPhase[index] = wrapped ? p - std::floor (p) : p;
    // A phase of exactly 0 counts as a new cycle, so the random shapes draw in the first block
    // after a reset instead of holding 0. A block that spans several cycles still draws once.
    const bool drawsNewValue = wrapped || previous == 0.0;

    const double phi = lfoPhase[index];
    switch (static_cast<LfoShape> (lfo.shape))
    {
        case LfoShape::Sine:
            return static_cast<float> (std::sin (2.0 * std::numbers::pi * phi));
        case LfoShape::Triangle:
            if (phi < 0.25)
                return static_cast<float> (4.0 * phi);
            if (phi < 0.75)
                return static_cast<float> (2.0 - 4.0 * phi);
            return static_cast<float> (4.0 * phi - 4.0);
        case LfoShape::SawDown:
            return static_cast<float> (1.0 - 2.0 * phi);
        case LfoShape::StepSampleHold:
            if (drawsNewValue)
                lfoHold[index] = nextSignedDraw();
            return lfoHold[index];
        case LfoShape::SmoothDrift:
        default:
            if (drawsNewValue)
                lfoTarget[index] = nextSignedDraw();
            // The step grows with the block's length: an inc of 0.05 closes 0.19 of the gap to the
            // target. The cap below 1 prevents overshoot.
            lfoSmooth[index] +=
                (lfoTarget[index] - lfoSmooth[index]) * clampParam (static_cast<float> (3.8 * inc), 0.002f, 0.35f);
            return lfoSmooth[index];
    }
}

void MasterLfos::apply (const MasterFxParams& fx, double blockBeats, LiveModulationState& m) noexcept
{
    for (int j = 0; j < kNumMasterLfos; ++j)
    {
        const auto& lfo = fx.lfos[j];
        // A disabled LFO keeps its phase and carries on from there when enabled again.
        if (!lfo.enabled)
        {
            m.lfoValue[j] = 0.0f;
            continue;
        }

        const float value = advance (j, lfo, blockBeats);
        m.lfoValue[j] = value;
        // Depth 1 moves a target by up to 0.55. At depth 0.5 a peak of 1 adds 0.275, so a cutoff
        // of 0.72 reaches 0.995 and is held to 0.99.
        const float amount = value * lfo.depth * 0.55f;
        switch (lfo.target)
        {
            case static_cast<int> (MasterLfoTarget::SculptCutoff):
                m.cutoff = clampParam (m.cutoff + amount, 0.02f, 0.99f);
                break;
            case static_cast<int> (MasterLfoTarget::SculptMorph):
                m.morph = clampUnit (m.morph + amount);
                break;
            case static_cast<int> (MasterLfoTarget::SignalMorph):
                m.signal = clampUnit (m.signal + amount);
                break;
            case static_cast<int> (MasterLfoTarget::WarpMorph):
                m.alien = clampUnit (m.alien + amount);
                break;
            case static_cast<int> (MasterLfoTarget::Tightness):
                m.tightness = clampUnit (m.tightness + amount);
                break;
            case static_cast<int> (MasterLfoTarget::FxBusMix):
                m.fxMixScale = clampParam (m.fxMixScale + amount, 0.15f, 1.45f);
                break;
            default:
                break; // unknown targets modulate nothing
        }
    }
}

} // namespace Tindrel
