#include "SculptFilter.h"

#include "DspGuards.h"
#include "TrapezoidalSvf.h"
#include "dsp/model/SessionModel.h"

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
    settings.k = 1.65f - 1.51f * clampParam (resonance, 0.0f, 0.96f);
    settings.coefficients = SvfCoefficients::make (g, settings.k);
    settings.driveGain = 1.0f + 2.2f * clampUnit (drive);
    settings.makeUp = 1.0f / std::sqrt (settings.driveGain);
    return settings;
}

void SculptFilter::process (float& left, float& right, float cutoff, float resonance, float morph, float drive,
                            float sampleRate) noexcept
{
    const Settings& s = settingsFor (cutoff, resonance, drive, sampleRate);
    const float k = s.k;
    const SvfCoefficients& coefficients = s.coefficients;
    const float driveGain = s.driveGain;
    const float makeUp = s.makeUp;
    const float mo = clampUnit (morph);

    const auto filterChannel = [&] (float y, float& s1, float& s2)
    {
        const float vin = softClip (driveGain * y) * makeUp;
        const auto out = tickTrapezoidalSvf (coefficients, vin, s1, s2);
        const float low = out.low;
        const float band = 1.15f * out.band;
        const float high = vin - k * out.band - out.low;
        if (mo <= 0.5f)
            return low + 2.0f * mo * (band - low);
        return band + 2.0f * (mo - 0.5f) * (high - band);
    };

    left = filterChannel (left, sculptState[0], sculptState[1]);
    right = filterChannel (right, sculptState[2], sculptState[3]);
}

} // namespace Tindrel
