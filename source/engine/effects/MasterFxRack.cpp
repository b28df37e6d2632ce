/*
 * Runs the mixed buses through the master effects. Preparation sizes the slots' delay lines, a
 * block-level step advances the modulation, and each frame then passes the slots in series, the
 * dry mix, the DC blocker, the optional sculpt filter, the punch stage and the output clipper. A
 * frame uses the modulation passed in, or the last one computed when none is given.
 */
#include "MasterFxRack.h"

#include "DspGuards.h"
#include "OutputStage.h"

#include <algorithm>
#include <cmath>

namespace Tindrel
{

namespace
{
    // Rates above this are taken as this, so a wild host value cannot ask for
    // gigantic delay lines.
    constexpr double kHighestSampleRate = 768000.0;
    constexpr double kLowestSampleRate = 22050.0;

    float effectiveTempo (const GlobalParams& g) noexcept
    {
        return g.bpm * speedFactorFor (g.speed);
    }
} // namespace

void MasterFxRack::prepare (double newSampleRate)
{
    // Written so that a NaN rate fails the comparison and takes the lowest rate.
    sampleRate = newSampleRate >= kLowestSampleRate ? std::min (newSampleRate, kHighestSampleRate) : kLowestSampleRate;

    // 1.6 s of delay, never less than kMinimumSlotLineLength, with a margin of 16 for interpolation.
    const auto seconds = static_cast<int> (1.6 * sampleRate);
    // At 48 kHz this gives 76800 + 16 = 76816 samples.
    const int lineLength = std::max (seconds, kMinimumSlotLineLength - 16) + 16;
    for (auto& slot : slots)
        slot.allocate (lineLength);
    reset();
}

void MasterFxRack::reset() noexcept
{
    for (auto& slot : slots)
        slot.reset();
    dcBlocker.reset();
    sculpt.reset();
    lfos.reset();
    orbiter.reset();
    punchStage.reset();
    peakLeft = 0.0f;
    peakRight = 0.0f;
}

LiveModulationState MasterFxRack::advanceLfosAndComputeMod (const MasterFxParams& fx, const GlobalParams& g,
                                                            int numSamples) noexcept
{
    LiveModulationState m;
    m.cutoff = clampUnit (fx.sculptCutoff);
    m.morph = clampUnit (fx.sculptMorph);
    m.signal = clampUnit (g.globalSignal);
    m.alien = clampUnit (g.globalAlien);
    m.tightness = clampUnit (g.tightness);
    m.fxMixScale = 1.0f;

    // A tempo below 10 (or none at all) runs the modulation at 10 bpm.
    const float tempo = effectiveTempo (g);
    // At 120 bpm, a block of 480 frames at 48 kHz lasts 0.01 s and advances the modulation by 0.02
    // beats.
    const double beatsPerSecond = tempo >= 10.0f ? std::min (tempo, 800.0f) / 60.0 : 1.0 / 6.0;
    const double blockSeconds = std::max (numSamples, 1) / sampleRate;
    const double blockBeats = beatsPerSecond * blockSeconds;

    // Both stages work on the clamped base values set above, the orbiter before the LFOs.
    orbiter.apply (fx, blockBeats, m);
    lfos.apply (fx, blockBeats, m);
    lastModulation = m;
    return m;
}

void MasterFxRack::runSlots (float& left, float& right, float& dryThrough, const MasterFxParams& fx, const GlobalParams& g,
                             float mixScale) noexcept
{
    const double tempo = clampParam (effectiveTempo (g), 10.0f, 800.0f);
    const auto rate = static_cast<float> (sampleRate);
    for (std::size_t i = 0; i < slots.size(); ++i)
    {
        const auto& params = fx.slots[i];
        // dryThrough ends as the share of the send that passed unprocessed: mixes of 0.5 and 0.25
        // leave 0.5 * 0.75 = 0.375. Slots that are off or decline the frame leave it alone.
        if (params.enabled && slots[i].process (left, right, params, tempo, g, rate, mixScale))
            dryThrough *= 1.0f - slots[i].appliedMix();
    }
}

void MasterFxRack::processFrame (float sendLeft, float sendRight, float dryLeft, float dryRight, float& outLeft, float& outRight,
                                 const MasterFxParams& fx, const GlobalParams& g, const LiveModulationState* mod) noexcept
{
    const LiveModulationState& m = mod != nullptr ? *mod : lastModulation;
    // Cleaned before any stage with memory, where a single NaN could otherwise keep circulating.
    sendLeft = finiteOrZero (sendLeft);
    sendRight = finiteOrZero (sendRight);
    dryLeft = finiteOrZero (dryLeft);
    dryRight = finiteOrZero (dryRight);

    float left = sendLeft, right = sendRight, dryThrough = 1.0f;
    runSlots (left, right, dryThrough, fx, g, m.fxMixScale);

    // At dry level 0 the share of the send that no slot touched is removed too,
    // leaving the effects alone.
    const float d = clampUnit (fx.dryLevel);
    // With dry level 0 and one slot at mix 0.25, the slot's output still holds 0.75 of the send;
    // taking that off leaves only the wet quarter. At dry level 1 nothing is removed.
    const float removed = (1.0f - d) * dryThrough;
    left = dcBlocker.process (0, left + d * dryLeft - removed * sendLeft);
    right = dcBlocker.process (1, right + d * dryRight - removed * sendRight);

    if (fx.sculptOn)
        sculpt.process (left, right, m.cutoff, fx.sculptReso, m.morph, fx.sculptDrive, static_cast<float> (sampleRate));
    punchStage.process (left, right, fx.punch);

    const float gain = masterOutputGain (fx.masterGain);
    outLeft = clipOutputSample (left, gain);
    outRight = clipOutputSample (right, gain);
    // Peaks are taken after clipping. A held peak falls by half in about 462 frames, near 10 ms at
    // 48 kHz.
    peakLeft = guardState (std::max (0.9985f * peakLeft, std::fabs (outLeft)));
    peakRight = guardState (std::max (0.9985f * peakRight, std::fabs (outRight)));
}

} // namespace Tindrel
