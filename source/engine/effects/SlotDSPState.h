#pragma once

#include "TrapezoidalSvf.h"
#include "engine/model/SessionModel.h"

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

// What every effect needs to know about the frame besides its parameters.
struct SlotContext
{
    float sampleRate;
    float secondsPerBeat;
    int keyRoot;
    ScaleType scale;
    bool keyLock;
};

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

    // StepFilter's coefficients for the step, resonance, depth and rate they
    // were worked out for: they change only when the step does.
    struct StepFilterCache
    {
        std::int32_t step = -1;
        float resonance = 0.0f, depth = 0.0f, sampleRate = 0.0f;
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
    bool process (float& left, float& right, const FxSlotParams& p, double effectiveBpm, const GlobalParams& g,
                  float sampleRate) noexcept;

    // Linear-interpolated read delaySamples behind the write position, held to
    // 1..size-4 (NaN reads 1 back); positions are computed in double.
    float readDelay (const std::vector<float>& line, double delaySamples) const noexcept;

    // Helpers for the effects.
    void write (float left, float right) noexcept;
    void advance() noexcept { writePos = writePos + 1 < size ? writePos + 1 : 0; }
    float nextUnitDraw() noexcept;
    float readInterpolated (const std::vector<float>& line, std::int32_t index, float fraction) const noexcept;
};

// Wet/dry crossfade of one channel by the slot's mix.
inline float blend (float in, float wet, float mix) noexcept
{
    return in + mix * (wet - in);
}

} // namespace Tindrel
