/*
 * Runs one low-frequency oscillator per knob at block rate and adds the results to working copies
 * of the parameters. advanceBlock moves each enabled knob's phase, turns it into a wave and stores
 * one shaped value per knob. applyToAudioCopies only reads those stored values, so it has to
 * follow advanceBlock to use the current block's modulation. The random shapes also keep a held
 * value or a drift and its target per knob, and all knobs draw from one shared generator.
 */
#include "KnobLfoEngine.h"

#include "KnobIndex.h"
#include "KnobLfoTargets.h"
#include "dsp/groove/ClockLimits.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tindrel
{

namespace
{
    double beatsPerSecond (float bpm, SpeedMultiplier speed) noexcept
    {
        // Multiplied in float, as the rack's modulation does; the clock's limits
        // keep a NaN tempo from turning a phase NaN.
        const float effectiveBpm = bpm * speedFactorFor (static_cast<int> (speed));
        return clockBeatsPerSecond (effectiveBpm);
    }

    // Expects a phase in 0..1 and returns -1..1. The triangle starts at 0 and rises like the sine:
    // phase 0.25 gives 1, 0.5 gives 0 and 0.75 gives -1.
    float periodicWave (LfoShape shape, float phase) noexcept
    {
        switch (shape)
        {
            case LfoShape::Sine:
                return std::sin (2.0f * std::numbers::pi_v<float> * phase);
            case LfoShape::Triangle:
                if (phase < 0.25f)
                    return 4.0f * phase;
                return phase < 0.75f ? 2.0f - 4.0f * phase : 4.0f * phase - 4.0f;
            case LfoShape::SawDown:
            default:
                return 1.0f - 2.0f * phase;
        }
    }

    float shapedOutput (float wave, const KnobLfoConfig& config) noexcept
    {
        // Bipolar swings by half the depth around zero; unipolar runs from 0 to 0.85 of the depth.
        // At depth 1 a wave of 0.5 gives 0.25 or 0.6375.
        const float output = config.bipolar ? wave * config.depth * 0.5f : (0.5f * wave + 0.5f) * config.depth * 0.85f;
        // A NaN depth set through the editor must not reach the audio copies.
        return std::isfinite (output) ? std::clamp (output, -1.0f, 1.0f) : 0.0f;
    }
} // namespace

void KnobLfoEngine::setSampleRate (double hostSampleRate) noexcept
{
    // Rates of 8000 or less, NaN and infinity fall back to 48000, which keeps the division in
    // advanceBlock finite.
    sampleRate = std::isfinite (hostSampleRate) && hostSampleRate > 8000.0 ? hostSampleRate : 48000.0;
}

float KnobLfoEngine::drawSigned() noexcept
{
    // Maps the top 24 bits to -1 up to just under 1. As the state is shared, the values one knob
    // receives depend on which other knobs draw too.
    generator = nextRandomState (generator);
    return static_cast<float> (generator >> 8) * (1.0f / 8388608.0f) - 1.0f;
}

float KnobLfoEngine::waveValue (int knob, int shape, bool newCycle, double increment) noexcept
{
    const auto i = static_cast<size_t> (knob);
    // Relies on the enum order: every shape numbered below StepSampleHold must be a periodic one.
    if (shape >= 0 && shape < static_cast<int> (LfoShape::StepSampleHold))
        return periodicWave (static_cast<LfoShape> (shape), static_cast<float> (phase[i]));

    if (shape == static_cast<int> (LfoShape::StepSampleHold))
    {
        if (newCycle)
            held[i] = drawSigned();
        return held[i];
    }

    // Smooth Drift, also for any shape value out of range.
    if (newCycle)
        driftTarget[i] = drawSigned();
    // One smoothing step per block, scaled with the phase increment: 0.01 gives a factor of 0.038.
    // The lower limit keeps very slow rates moving, and the upper one keeps the drift from jumping
    // to its target or past it.
    drift[i] += (driftTarget[i] - drift[i]) * std::clamp (3.8f * static_cast<float> (increment), 0.002f, 0.35f);
    return drift[i];
}

void KnobLfoEngine::advanceBlock (const KnobLfoState& state, int numSamples, float bpm, SpeedMultiplier speed) noexcept
{
    const double beatsPerSec = beatsPerSecond (bpm, speed);
    // An empty block counts as one sample, so time still advances slightly.
    const double blockSeconds = static_cast<double> (std::max (numSamples, 1)) / sampleRate;

    for (int knob = 0; knob < kNumKnobLfos; ++knob)
    {
        const auto i = static_cast<size_t> (knob);
        const KnobLfoConfig& config = state.slots[i];
        if (!config.enabled)
        {
            // Clears the output but leaves the phase alone, so a knob that is enabled again
            // continues from where it stopped.
            liveValues[i].store (0.0f, std::memory_order_relaxed);
            continue;
        }

        const double increment = static_cast<double> (lfoCyclesPerBeatFor (config.rate)) * beatsPerSec * blockSeconds;
        const double oldPhase = phase[i];
        const double advanced = oldPhase + increment;
        // The zero test makes the first block after a reset draw a value; without it the random
        // shapes would stay at 0 for a whole cycle.
        const bool newCycle = advanced >= 1.0 || oldPhase == 0.0;
        // A long block can pass several cycles, so all whole ones are removed: 2.3 becomes 0.3.
        // The random shapes still draw only once.
        phase[i] = advanced - std::floor (advanced);

        const float wave = waveValue (knob, config.shape, newCycle, increment);
        liveValues[i].store (shapedOutput (wave, config), std::memory_order_relaxed);
    }
}

void KnobLfoEngine::applyToAudioCopies (const KnobLfoState& state, GlobalParams& globals, VoiceArray& voices,
                                        MasterFxParams& masterFx) const noexcept
{
    const int activeVoices = std::clamp (globals.activeVoiceCount, 1, kNumVoices);
    const auto applyKnob = [&] (int knob)
    {
        if (state.slots[static_cast<size_t> (knob)].enabled)
            addKnobModulation (knob, liveValues[static_cast<size_t> (knob)].load (std::memory_order_relaxed), globals, voices,
                               masterFx);
    };

    // Knobs of inactive voices are skipped. With four active voices this covers knobs 0 to 31, and
    // the second loop then continues at 80 with the global ones.
    for (int knob = 0; knob < activeVoices * kKnobsPerVoice; ++knob)
        applyKnob (knob);
    for (int knob = kSignalKnobIndex; knob < kNumKnobLfos; ++knob)
        applyKnob (knob);
}

void KnobLfoEngine::resetRuntime() noexcept
{
    // The phase must be exactly 0 for advanceBlock to see a new cycle. The generator is not
    // rewound, so random shapes go on with new values after a reset.
    phase.fill (0.0);
    held.fill (0.0f);
    drift.fill (0.0f);
    driftTarget.fill (0.0f);
    for (auto& value : liveValues)
        value.store (0.0f, std::memory_order_relaxed);
}

float KnobLfoEngine::getLiveValue (int knobIndex) const noexcept
{
    // Returns the shaped value of the latest block, or 0 for an index out of range. Relaxed order
    // is enough because each value is read on its own.
    return isKnobIndex (knobIndex) ? liveValues[static_cast<size_t> (knobIndex)].load (std::memory_order_relaxed) : 0.0f;
}

} // namespace Tindrel
