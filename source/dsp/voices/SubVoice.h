#pragma once

// One sounding hit and its two-pole resonators. Plain data: the engine keeps
// twenty of them in place and never copies them while rendering.

#include <array>
#include <cstdint>

#include "VoiceMath.h"

namespace Tindrel
{

constexpr int kNumModes = 5;
constexpr int kMaxBurstTaps = 8;
constexpr int kDelayLineSize = 4096;
constexpr int kDelayLineMask = kDelayLineSize - 1;

struct ModalFilter
{
    float z1 = 0.0f, z2 = 0.0f;
    float a1 = 0.0f, a2 = 0.0f, b0 = 0.0f;
    // Where the two states together fall below this, as flushToZero does, the
    // mode is silent.
    static constexpr float flushLevel = 1.0e-30f;

    void configure (float frequency, float decayTime, float gain, float sampleRate, bool normalise) noexcept;

    float process (float x) noexcept
    {
        // The older state first: the newer one is the last to be ready.
        const float y = (b0 * x - a2 * z2) - a1 * z1;
        z2 = z1;
        z1 = y;
        // Both states at once: cutting one alone would kick a slow resonator
        // back into a limit cycle just above the cut-off.
        if (std::fabs (z1) + std::fabs (z2) < flushLevel)
            z1 = z2 = 0.0f;
        return z1;
    }

    void clear() noexcept { z1 = z2 = 0.0f; }
};

// Drives modes 0..count-1 with x and sums their outputs, in the order the
// bank's vector lanes sum them, so a sample gives the same either way.
inline float ringModes (std::array<ModalFilter, kNumModes>& modes, float x, int count) noexcept
{
    float sum = count > 0 ? modes[0].process (x) : 0.0f;
    for (int k = 1; k < count; ++k)
        sum += modes[static_cast<std::size_t> (k)].process (x);
    return sum;
}

// One exponential decay exp(-age / (sampleRate * tau)) of a hit, carried from
// sample to sample by a multiplication instead of an exp per sample. Worked in
// double: after the longest hit the product is still exact to about 1e-10.
struct DecayState
{
    float tau = 0.0f;
    std::int32_t age = -2; // the age value was worked out for
    double value = 0.0;
    double step = 0.0;
};

// More decays than any recipe reads per sample; further ones are computed directly.
constexpr int kMaxDecays = 8;

struct SubVoice
{
    bool active = false;
    std::int32_t voiceIndex = 0;
    std::int32_t role = 0;
    std::int32_t model = 0;
    std::int32_t age = 0;
    std::int32_t maxSamples = 48000;
    float velocity = 1.0f;
    float frequency = 110.0f;
    float material = 0.25f;
    float tension = 0.35f;
    float signalWeight = 0.2f;
    float warpWeight = 0.25f;
    float decayTime = 0.3f;
    float tone = 0.5f;
    float gainLeft = 0.707f, gainRight = 0.707f;
    float phase = 0.0f, phase2 = 0.0f;
    float layerPhase = 0.0f;      // the signal and warp layers' phase in radians, where the hold feeds the core
    std::uint32_t layerSteps = 0; // and elsewhere, 2^32 steps to a turn
    float toneState = 0.0f;
    // Where a chunk ends on an even age: the tone stage's state at the odd age before and its input after.
    float toneOddBefore = 0.0f, toneEvenInput = 0.0f;
    float lastNoise = 0.0f;
    std::array<float, 3> pinkState{};
    std::int32_t holdCounter = 0;
    float holdValue = 0.0f;
    std::int32_t burstCount = 0;
    std::array<std::int32_t, kMaxBurstTaps> burstOffsets{};
    std::array<float, kMaxBurstTaps> burstGains{};
    float chaosX = 0.1f, chaosY = 0.0f;
    std::array<ModalFilter, kNumModes> modes{};
    std::array<float, kDelayLineSize> delayLine{};
    std::int32_t delayWrite = 0;
    float delayLength = 120.0f;
    float delayFeedback = 0.85f;
    float loopFilterState = 0.0f;
    float allpassState = 0.0f;
    std::uint32_t rng = 0x12345678u;
    float envelope = 0.0f;
    // The recipe's decays in the order it reads them each sample.
    std::array<DecayState, kMaxDecays> decays{};
};

} // namespace Tindrel
