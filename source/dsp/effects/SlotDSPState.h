#pragma once

#include "DspGuards.h"
#include "SlotTuning.h"
#include "TrapezoidalSvf.h"
#include "dsp/model/SessionModel.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace Tindrel
{

// The effect types 1..13; anything else (Empty included) passes the signal through.
constexpr bool isEffectType (int type) noexcept
{
    return type >= static_cast<int> (FxType::MicroChop) && type <= static_cast<int> (FxType::TransientSnap);
}

// Shortest delay line a slot processes with (the rack never prepares less).
constexpr std::int32_t kMinimumSlotLineLength = 8192;

// State of one of the rack's four serial effect slots: two delay lines, the
// phases, followers and filters of whichever effect runs in it, and its generator.
struct SlotDSPState
{
    std::vector<float> bufferLeft, bufferRight;
    std::int32_t size = 0;
    std::int32_t writePos = 0;
    double phase = 0.0;  // MicroChop, StutterGlitch, PulseGate, StepFilter clock
    double phase2 = 0.0; // WornTape, PrismPhaser, DopplerOrbit, NoirSpace LFO
    bool stutterActive = false;
    std::int32_t stutterStart = 0;
    std::int32_t stutterLength = 2048;
    float stutterPos = 0.0f;
    std::int32_t stutterCount = 0;
    std::int32_t stutterRepeats = 4;
    bool chopReverse = false;
    float gate = 1.0f;
    std::int32_t crushCounter = 0; // kept below the hold length, so it never overflows
    float heldLeft = 0.0f, heldRight = 0.0f;
    std::int32_t dropout = 0;
    std::array<float, 2> filterLeft{}, filterRight{};
    float toneLeft = 0.0f, toneRight = 0.0f;
    std::array<float, 4> phaserLeft{}, phaserRight{};
    std::array<float, 4> roomDamp{};
    float envFast = 0.0f, envSlow = 0.0f;
    float grainPhase = 0.0f, grainPhase2 = 0.5f;
    std::uint32_t rng = 0x5a17c321u;

    SlotTuning tuning;

    // StepFilter's coefficients for the step they were worked out for: they
    // change only when the step or the tuning does.
    struct StepFilterCache
    {
        std::int32_t step = -1;
        SvfCoefficients coefficients{};
    } stepFilterCache;

    // Sizes both delay lines (the only allocation) and resets every state but the generator.
    void allocate (int lineLength);

    // Zeroes the delay lines and returns the states to their start values;
    // size, stutterRepeats and the generator stay.
    void reset() noexcept;

    // One frame in place. Parameters and mix are clamped to 0..1 here and
    // non-finite samples are treated as silence; an empty or unknown type or an
    // unprepared slot (lines shorter than kMinimumSlotLineLength) leaves the frame
    // untouched and returns false.
    // mixScale multiplies the mix before its clamp.
    bool process (float& left, float& right, const FxSlotParams& p, double effectiveBpm, const GlobalParams& g, float sampleRate,
                  float mixScale = 1.0f) noexcept;

    // numFrames frames in place, as that many calls of process would.
    bool processBlock (float* left, float* right, int numFrames, const FxSlotParams& p, double effectiveBpm,
                       const GlobalParams& g, float sampleRate, float mixScale) noexcept;

    // The mix the last processed frame was blended with.
    float appliedMix() const noexcept { return tuning.params.mix; }

    // Linear-interpolated read delaySamples behind the write position, held to
    // 1..size-4 (NaN reads 1 back); positions are computed in double.
    float readDelay (const std::vector<float>& line, double delaySamples) const noexcept
    {
        if (size < 1 || line.size() < static_cast<std::size_t> (size))
            return 0.0f;

        double pos = static_cast<double> (writePos) - clampedDelay (delaySamples);
        if (pos < 0.0)
            pos += static_cast<double> (size);
        // pos is not negative by now, so truncating is flooring (without a libm
        // call), and a compare is far cheaper than a modulo.
        auto index = static_cast<std::int32_t> (pos);
        const double whole = static_cast<double> (index);
        if (index >= size)
            index -= size;
        return readInterpolated (line, index, static_cast<float> (pos - whole));
    }

    // The tap readDelay reads for a delay that does not change. A float delay
    // keeps every position above exact in double, so the fraction does not
    // depend on the write position and readTap gives readDelay's value.
    FixedTap fixedTap (float delaySamples) const noexcept
    {
        const double pos = static_cast<double> (size - 1) - clampedDelay (delaySamples);
        const auto whole = static_cast<std::int32_t> (pos);
        return { size - 1 - whole, static_cast<float> (pos - static_cast<double> (whole)) };
    }

    float readTap (const std::vector<float>& line, FixedTap tap) const noexcept
    {
        const std::int32_t index = writePos - tap.back;
        return readInterpolated (line, index < 0 ? index + size : index, tap.fraction);
    }

    // Helpers for the effects.
    void write (float left, float right) noexcept
    {
        // Guarded so that a feedback loop can neither carry a non-finite value nor
        // circulate subnormals for ever.
        bufferLeft[static_cast<std::size_t> (writePos)] = guardState (left);
        bufferRight[static_cast<std::size_t> (writePos)] = guardState (right);
    }
    void advance() noexcept { writePos = writePos + 1 < size ? writePos + 1 : 0; }
    // One frame on for the LFO phase (phase2), kept in 0..1.
    void advanceLfo (double step) noexcept
    {
        phase2 += step;
        if (phase2 >= 1.0)
            phase2 -= 1.0;
    }
    float nextUnitDraw() noexcept
    {
        rng = nextRandomState (rng);
        return static_cast<float> (rng >> 8) * (1.0f / 16777216.0f);
    }
    float readInterpolated (const std::vector<float>& line, std::int32_t index, float fraction) const noexcept
    {
        const float a = line[static_cast<std::size_t> (index)];
        const float b = line[static_cast<std::size_t> (index + 1 < size ? index + 1 : 0)];
        return a + fraction * (b - a);
    }

    // Index offset places after start, for offsets below the line's size.
    std::int32_t wrapped (std::int32_t start, std::int32_t offset) const noexcept
    {
        const std::int32_t index = start + offset;
        return index >= size ? index - size : index;
    }

private:
    double clampedDelay (double delaySamples) const noexcept
    {
        const double longest = std::max (1.0, static_cast<double> (size - 4));
        if (!(delaySamples >= 1.0))
            return 1.0;
        return delaySamples > longest ? longest : delaySamples;
    }

    // False when the slot cannot process these controls.
    bool tuneFor (const FxSlotParams& p, double effectiveBpm, const GlobalParams& g, float sampleRate, float mixScale) noexcept;
    bool tuningMatches (const FxSlotParams& p, double effectiveBpm, const GlobalParams& g, float sampleRate,
                        float mixScale) const noexcept;
    void retune (const FxSlotParams& p, double effectiveBpm, const GlobalParams& g, float sampleRate, float mixScale) noexcept;
};

// Wet/dry crossfade of one channel by the slot's mix.
inline float blend (float in, float wet, float mix) noexcept
{
    return in + mix * (wet - in);
}

} // namespace Tindrel
