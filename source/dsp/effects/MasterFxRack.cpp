#include "MasterFxRack.h"

#include "DspGuards.h"
#include "OutputStage.h"
#include "dsp/groove/ClockLimits.h"
#include "dsp/math/VectorDispatch.h"

#include <algorithm>
#include <array>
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

template <bool withSculpt, bool withPunch>
void MasterFxRack::runRecursions (float* left, float* right, int frames, const SculptFilter::Run& sculptRun,
                                  float* punchLift) noexcept
{
    if (frames <= 0) // the loop below reads its first frame ahead and writes the last lift after it
        return;
    // One frame loop for all the stages, so that the chains of the recursions
    // overlap instead of adding up. With the filter on, the DC blocker and the
    // drive (which holds no state) run a frame ahead of the filter and the punch
    // followers a frame behind it: in program order neither then waits on the
    // filter frame beside it, so the core starts them at once. The stages work
    // on copies local to the loop, which stay in registers: the run's arrays
    // alias none of them.
    runVectorised (
        [&] [[gnu::always_inline]]
        {
            DcBlocker dc = dcBlocker;
            SculptFilter filter = sculpt;
            PunchStage punch = punchStage;
            const SculptFilter::Run sculptConstants = sculptRun;
            const auto blocked = [&] [[gnu::always_inline]] (int i) { return dc.process (stereoFrame (left[i], right[i])); };
            if constexpr (withSculpt)
            {
                FloatLanes driven = SculptFilter::drive (sculptConstants, blocked (0));
                FloatLanes filtered{};
                for (int i = 0; i < frames; ++i)
                {
                    FloatLanes next{};
                    if (i + 1 < frames)
                        next = SculptFilter::drive (sculptConstants, blocked (i + 1));
                    if constexpr (withPunch)
                        if (i > 0)
                            punchLift[i - 1] = punch.follow (filtered);
                    filtered = filter.process (sculptConstants, driven);
                    left[i] = filtered[0];
                    right[i] = filtered[1];
                    driven = next;
                }
                if constexpr (withPunch)
                    punchLift[frames - 1] = punch.follow (filtered);
            }
            else
            {
                for (int i = 0; i < frames; ++i)
                {
                    const FloatLanes frame = blocked (i);
                    if constexpr (withPunch)
                        punchLift[i] = punch.follow (frame);
                    left[i] = frame[0];
                    right[i] = frame[1];
                }
            }
            dcBlocker = dc;
            sculpt = filter;
            punchStage = punch;
        });
}

void MasterFxRack::finishRun (float* wetLeft, float* wetRight, const float* sendLeft, const float* sendRight,
                              const float* dryLeft, const float* dryRight, int frames, float dryThrough, float* outLeft,
                              float* outRight, const MasterFxParams& fx, const LiveModulationState& m) noexcept
{
    // At dry level 0 the share of the send that no slot touched is removed too,
    // leaving the effects alone.
    const float d = clampUnit (fx.dryLevel);
    const float removed = (1.0f - d) * dryThrough;
    runVectorised (
        [&] [[gnu::always_inline]]
        {
            // Copies the wet stores cannot alias, so that the loop vectorises.
            const float dry = d, sendRemoved = removed;
            for (int i = 0; i < frames; ++i)
            {
                wetLeft[i] = wetLeft[i] + dry * dryLeft[i] - sendRemoved * sendLeft[i];
                wetRight[i] = wetRight[i] + dry * dryRight[i] - sendRemoved * sendRight[i];
            }
        });

    const PunchStage::Run punchRun = punchStage.startRun (fx.punch);
    std::array<float, kRunFrames> punchLift;
    if (fx.sculptOn)
    {
        const SculptFilter::Run sculptRun =
            sculpt.startRun (m.cutoff, fx.sculptReso, m.morph, fx.sculptDrive, static_cast<float> (sampleRate));
        if (punchRun.active)
            runRecursions<true, true> (wetLeft, wetRight, frames, sculptRun, punchLift.data());
        else
            runRecursions<true, false> (wetLeft, wetRight, frames, sculptRun, punchLift.data());
    }
    else if (punchRun.active)
        runRecursions<false, true> (wetLeft, wetRight, frames, {}, punchLift.data());
    else
        runRecursions<false, false> (wetLeft, wetRight, frames, {}, punchLift.data());
    if (punchRun.active)
        PunchStage::clipRun (punchRun, wetLeft, wetRight, punchLift.data(), frames);

    clipOutputRun (wetLeft, wetRight, frames, masterOutputGain (fx.masterGain), outLeft, outRight);

    // Both meters in one register. The output is finite, so the meters are too,
    // and the guard comes down to the flush of tiny values, which can wait for
    // the end of the run: a held value below the threshold decays below it and
    // loses to any level at or above it, just as the flushed zero would, so the
    // flush at the end gives the meters a flush per frame gives. The chain of a
    // frame is one multiply and one select.
    FloatLanes peak = stereoFrame (peakLeft, peakRight);
    for (int i = 0; i < frames; ++i)
    {
        const FloatLanes decayed = 0.9985f * peak;
        const FloatLanes level = magnitudeOf (stereoFrame (outLeft[i], outRight[i]));
        peak = decayed < level ? level : decayed;
    }
    peak = peak >= 1.0e-20f ? peak : FloatLanes{};
    peakLeft = peak[0];
    peakRight = peak[1];
}

void MasterFxRack::processFrame (float sendLeft, float sendRight, float dryLeft, float dryRight, float& outLeft, float& outRight,
                                 const MasterFxParams& fx, const GlobalParams& g, const LiveModulationState* mod) noexcept
{
    const LiveModulationState& m = mod != nullptr ? *mod : lastModulation;
    sendLeft = finiteOrZero (sendLeft);
    sendRight = finiteOrZero (sendRight);
    dryLeft = finiteOrZero (dryLeft);
    dryRight = finiteOrZero (dryRight);

    float left = sendLeft, right = sendRight;
    const float dryThrough = runSlots (&left, &right, 1, fx, g, m.fxMixScale);
    finishRun (&left, &right, &sendLeft, &sendRight, &dryLeft, &dryRight, 1, dryThrough, &outLeft, &outRight, fx, m);
}

void MasterFxRack::processBlock (const float* sendLeft, const float* sendRight, const float* dryLeft, const float* dryRight,
                                 float* outLeft, float* outRight, int numFrames, const MasterFxParams& fx, const GlobalParams& g,
                                 const LiveModulationState* mod) noexcept
{
    const LiveModulationState& m = mod != nullptr ? *mod : lastModulation;
    // Runs short enough for the stack; the slots see the whole run in turn.
    std::array<float, kRunFrames> wetLeft, wetRight, sendRunLeft, sendRunRight, dryRunLeft, dryRunRight;
    for (int start = 0; start < numFrames; start += kRunFrames)
    {
        const int count = std::min (kRunFrames, numFrames - start);
        for (int i = 0; i < count; ++i)
        {
            const auto at = static_cast<std::size_t> (i);
            sendRunLeft[at] = wetLeft[at] = finiteOrZero (sendLeft[start + i]);
            sendRunRight[at] = wetRight[at] = finiteOrZero (sendRight[start + i]);
            dryRunLeft[at] = finiteOrZero (dryLeft[start + i]);
            dryRunRight[at] = finiteOrZero (dryRight[start + i]);
        }
        const float dryThrough = runSlots (wetLeft.data(), wetRight.data(), count, fx, g, m.fxMixScale);
        finishRun (wetLeft.data(), wetRight.data(), sendRunLeft.data(), sendRunRight.data(), dryRunLeft.data(),
                   dryRunRight.data(), count, dryThrough, outLeft + start, outRight + start, fx, m);
    }
}

} // namespace Tindrel
