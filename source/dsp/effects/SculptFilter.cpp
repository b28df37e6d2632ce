/*
 * Turns the sculpt filter's controls into the constants its per-frame code runs on. startRun asks
 * settingsFor for the cached settings, which are worked out again only when a control or the
 * sample rate changes, and copies them into a Run. Morph joins at that point, as nothing cached
 * depends on it.
 */
#include "SculptFilter.h"

#include "DspGuards.h"
#include "TrapezoidalSvf.h"

#include <cmath>
#include <numbers>

namespace Tindrel
{

float sculptCutoffHz (float cutoff, float sampleRate) noexcept
{
    const float c = clampParam (cutoff, 0.01f, 0.99f);
    const float fc = 52.0f * std::pow (340.0f, c);
    if (fc < 45.0f)
        return 45.0f;
    // Staying under half the sample rate keeps the angle given to tan below pi/2, so g stays
    // finite and positive.
    return std::fmin (fc, 0.41f * sampleRate);
}

const SculptFilter::Settings& SculptFilter::settingsFor (float cutoff, float resonance, float drive, float sampleRate) noexcept
{
    if (sameBits (cutoff, settings.cutoff) && sameBits (resonance, settings.resonance) && sameBits (drive, settings.drive) &&
        sameBits (sampleRate, settings.sampleRate))
        return settings;

    settings.cutoff = cutoff;
    settings.resonance = resonance;
    settings.drive = drive;
    settings.sampleRate = sampleRate;
    const float g = std::tan (std::numbers::pi_v<float> * sculptCutoffHz (cutoff, sampleRate) / sampleRate);
    // Damping runs from 1.65 at resonance 0 to about 0.2 at 0.96, so it never reaches zero.
    settings.k = 1.65f - 1.51f * clampParam (resonance, 0.0f, 0.96f);
    settings.coefficients = SvfCoefficients::make (g, settings.k);
    settings.driveGain = 1.0f + 2.2f * clampUnit (drive);
    settings.makeUp = 1.0f / std::sqrt (settings.driveGain);
    return settings;
}

SculptFilter::Run SculptFilter::startRun (float cutoff, float resonance, float morph, float drive, float sampleRate) noexcept
{
    const Settings& s = settingsFor (cutoff, resonance, drive, sampleRate);
    return { s.coefficients, s.k, s.driveGain, s.makeUp, clampUnit (morph) };
}

} // namespace Tindrel
