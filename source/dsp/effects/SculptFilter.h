#pragma once

#include "TrapezoidalSvf.h"

#include <array>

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
    void reset() noexcept { sculptState = {}; }

    // cutoff and morph come from the block's modulation; resonance and drive
    // straight from the session, so all are clamped here.
    void process (float& left, float& right, float cutoff, float resonance, float morph, float drive, float sampleRate) noexcept
    {
        processRun (&left, &right, 1, cutoff, resonance, morph, drive, sampleRate);
    }

    // frames frames in place (at most kMaxRunFrames), as that many calls of process would.
    void processRun (float* left, float* right, int frames, float cutoff, float resonance, float morph, float drive,
                     float sampleRate) noexcept;

    static constexpr int kMaxRunFrames = 64;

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

    // Integrators: left first and second, right first and second.
    std::array<float, 4> sculptState{};
    Settings settings{ -1.0f, -1.0f, -1.0f, -1.0f, {}, 0.0f, 1.0f, 1.0f };
};

} // namespace Tindrel
