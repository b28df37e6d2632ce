#include "MasterFxRack.h"

#include "DspGuards.h"
#include "OutputStage.h"
#include "dsp/groove/ClockLimits.h"

#include <algorithm>
#include <cmath>

namespace Tindrel
{

namespace
{
    constexpr double kLowestSampleRate = 22050.0;

    float effectiveTempo (const GlobalParams& g) noexcept
    {
        return g.bpm * speedFactorFor (g.speed);
    }
} // namespace

void MasterFxRack::prepare (double newSampleRate)
{
    sampleRate = newSampleRate >= kLowestSampleRate ? std::min (newSampleRate, kMaxEngineSampleRate) : kLowestSampleRate;

    // 1.6 s of delay, never less than kMinimumSlotLineLength, with a margin of 16 for interpolation.
    const auto seconds = static_cast<int> (1.6 * sampleRate);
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

    const double beatsPerSecond = clockBeatsPerSecond (effectiveTempo (g));
    const double blockSeconds = std::max (numSamples, 1) / sampleRate;
    const double blockBeats = beatsPerSecond * blockSeconds;

    orbiter.apply (fx, blockBeats, m);
    lfos.apply (fx, blockBeats, m);
    lastModulation = m;
    return m;
}

float MasterFxRack::runSlots (float* left, float* right, int numFrames, const MasterFxParams& fx, const GlobalParams& g,
                              float mixScale) noexcept
{
    const double tempo = clampClockBpm (effectiveTempo (g));
    const auto rate = static_cast<float> (sampleRate);
    float dryThrough = 1.0f;
    for (std::size_t i = 0; i < slots.size(); ++i)
    {
        const auto& params = fx.slots[i];
        if (params.enabled && slots[i].processBlock (left, right, numFrames, params, tempo, g, rate, mixScale))
            dryThrough *= 1.0f - slots[i].appliedMix();
    }
    return dryThrough;
}

void MasterFxRack::finishFrame (float wetLeft, float wetRight, float sendLeft, float sendRight, float dryLeft, float dryRight,
                                float dryThrough, float& outLeft, float& outRight, const MasterFxParams& fx,
                                const LiveModulationState& m) noexcept
{
    // At dry level 0 the share of the send that no slot touched is removed too,
    // leaving the effects alone.
    const float d = clampUnit (fx.dryLevel);
    const float removed = (1.0f - d) * dryThrough;
    float left = dcBlocker.process (0, wetLeft + d * dryLeft - removed * sendLeft);
    float right = dcBlocker.process (1, wetRight + d * dryRight - removed * sendRight);

    if (fx.sculptOn)
        sculpt.process (left, right, m.cutoff, fx.sculptReso, m.morph, fx.sculptDrive, static_cast<float> (sampleRate));
    punchStage.process (left, right, fx.punch);

    const float gain = masterOutputGain (fx.masterGain);
    outLeft = clipOutputSample (left, gain);
    outRight = clipOutputSample (right, gain);
    peakLeft = guardState (std::max (0.9985f * peakLeft, std::fabs (outLeft)));
    peakRight = guardState (std::max (0.9985f * peakRight, std::fabs (outRight)));
}

void MasterFxRack::processFrame (float sendLeft, float sendRight, float dryLeft, float dryRight, float& outLeft, float& outRight,
                                 const MasterFxParams& fx, const GlobalParams& g, const LiveModulationState* mod) noexcept
{
    const LiveModulationState& m = mod != nullptr ? *mod : lastModulation;
    sendLeft = finiteOrZero (sendLeft);
    sendRight = finiteOrZero (sendRight);

    float left = sendLeft, right = sendRight;
    const float dryThrough = runSlots (&left, &right, 1, fx, g, m.fxMixScale);
    finishFrame (left, right, sendLeft, sendRight, finiteOrZero (dryLeft), finiteOrZero (dryRight), dryThrough, outLeft, outRight,
                 fx, m);
}

void MasterFxRack::processBlock (const float* sendLeft, const float* sendRight, const float* dryLeft, const float* dryRight,
                                 float* outLeft, float* outRight, int numFrames, const MasterFxParams& fx, const GlobalParams& g,
                                 const LiveModulationState* mod) noexcept
{
    const LiveModulationState& m = mod != nullptr ? *mod : lastModulation;
    // Runs short enough for the stack; the slots see the whole run in turn.
    constexpr int kRunLength = 64;
    std::array<float, kRunLength> wetLeft, wetRight;
    for (int start = 0; start < numFrames; start += kRunLength)
    {
        const int count = std::min (kRunLength, numFrames - start);
        for (int i = 0; i < count; ++i)
        {
            wetLeft[static_cast<std::size_t> (i)] = finiteOrZero (sendLeft[start + i]);
            wetRight[static_cast<std::size_t> (i)] = finiteOrZero (sendRight[start + i]);
        }
        const float dryThrough = runSlots (wetLeft.data(), wetRight.data(), count, fx, g, m.fxMixScale);
        for (int i = 0; i < count; ++i)
        {
            const int frame = start + i;
            finishFrame (wetLeft[static_cast<std::size_t> (i)], wetRight[static_cast<std::size_t> (i)],
                         finiteOrZero (sendLeft[frame]), finiteOrZero (sendRight[frame]), finiteOrZero (dryLeft[frame]),
                         finiteOrZero (dryRight[frame]), dryThrough, outLeft[frame], outRight[frame], fx, m);
        }
    }
}

} // namespace Tindrel
