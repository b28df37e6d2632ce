#include "SculptFilter.h"

#include "DspGuards.h"
#include "TrapezoidalSvf.h"
#include "dsp/math/VectorDispatch.h"
#include "dsp/model/SessionModel.h"

#include <algorithm>
#include <array>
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

void SculptFilter::processRun (float* left, float* right, int frames, float cutoff, float resonance, float morph, float drive,
                               float sampleRate) noexcept
{
    const Settings& s = settingsFor (cutoff, resonance, drive, sampleRate);
    const float k = s.k;
    const SvfCoefficients& coefficients = s.coefficients;
    const float driveGain = s.driveGain;
    const float makeUp = s.makeUp;
    const float mo = clampUnit (morph);
    const auto count = static_cast<std::size_t> (std::clamp (frames, 0, kMaxRunFrames));

    // The drive across the run, then the filter's recursion, then the morph across the run again.
    std::array<float, kMaxRunFrames> vinLeft, vinRight, lowLeft, lowRight, bandLeft, bandRight;
    runVectorised (
        [&] [[gnu::always_inline]]
        {
            for (std::size_t i = 0; i < count; ++i)
            {
                vinLeft[i] = softClip (driveGain * left[i]) * makeUp;
                vinRight[i] = softClip (driveGain * right[i]) * makeUp;
            }
        });
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto outLeft = tickTrapezoidalSvf (coefficients, vinLeft[i], sculptState[0], sculptState[1]);
        const auto outRight = tickTrapezoidalSvf (coefficients, vinRight[i], sculptState[2], sculptState[3]);
        lowLeft[i] = outLeft.low;
        bandLeft[i] = outLeft.band;
        lowRight[i] = outRight.low;
        bandRight[i] = outRight.band;
    }

    const auto morphed = [&] [[gnu::always_inline]] (float vin, float low, float rawBand)
    {
        const float band = 1.15f * rawBand;
        const float high = vin - k * rawBand - low;
        if (mo <= 0.5f)
            return low + 2.0f * mo * (band - low);
        return band + 2.0f * (mo - 0.5f) * (high - band);
    };
    runVectorised (
        [&] [[gnu::always_inline]]
        {
            for (std::size_t i = 0; i < count; ++i)
            {
                left[i] = morphed (vinLeft[i], lowLeft[i], bandLeft[i]);
                right[i] = morphed (vinRight[i], lowRight[i], bandRight[i]);
            }
        });
}

} // namespace Tindrel
