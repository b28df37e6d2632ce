#pragma once

#include "DspGuards.h"
#include "FloatLanes.h"
#include "TrapezoidalSvf.h"
#include "dsp/model/SessionModel.h"

namespace Tindrel
{

// Cutoff in Hz of a sculpt cutoff value: 52 * 340^c with c held to 0.01..0.99,
// at least 45 Hz and at most 0.41 * sampleRate.
float sculptCutoffHz (float cutoff, float sampleRate) noexcept;

// The master sculpt filter: a driven trapezoidal state-variable filter whose
// morph sweeps low-pass (0) through band-pass (0.5) to high-pass (1).
class SculptFilter
{
public:
    void reset() noexcept
    {
        integrator1 = FloatLanes{};
        integrator2 = FloatLanes{};
    }

    // What the frames of a run need from the controls.
    struct Run
    {
        SvfCoefficients coefficients;
        float k, driveGain, makeUp, morph;
    };

    // cutoff and morph come from the block's modulation; resonance and drive
    // straight from the session, so all are clamped here.
    Run startRun (float cutoff, float resonance, float morph, float drive, float sampleRate) noexcept;

    // The drive into the filter for one frame of both channels. It holds no
    // state, so it stays off the filter's chain; inlined into the rack's frame loop.
    [[gnu::always_inline]] static FloatLanes drive (const Run& run, FloatLanes frame) noexcept
    {
        return softClip (run.driveGain * frame) * run.makeUp;
    }

    // One driven frame of both channels through the filter; inlined into the rack's frame loop.
    [[gnu::always_inline]] FloatLanes process (const Run& run, FloatLanes vin) noexcept
    {
        const auto out = tickTrapezoidalSvf (run.coefficients, vin, integrator1, integrator2);
        const FloatLanes band = 1.15f * out.band;
        const FloatLanes high = vin - run.k * out.band - out.low;
        if (run.morph <= 0.5f)
            return out.low + 2.0f * run.morph * (band - out.low);
        return band + 2.0f * (run.morph - 0.5f) * (high - band);
    }

private:
    // What the filter derives from its controls; they change at most once a
    // block, so the tan, pow and sqrt are worked out only when they do.
    struct Settings
    {
        float cutoff, resonance, drive, sampleRate;
        SvfCoefficients coefficients;
        float k, driveGain, makeUp;
    };
    const Settings& settingsFor (float cutoff, float resonance, float drive, float sampleRate) noexcept;

    // The first and second integrators of both channels.
    FloatLanes integrator1{}, integrator2{};
    Settings settings{ -1.0f, -1.0f, -1.0f, -1.0f, {}, 0.0f, 1.0f, 1.0f };
};

} // namespace Tindrel
