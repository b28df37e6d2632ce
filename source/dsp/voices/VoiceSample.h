#pragma once

// Everything one sample of one sub-voice reads: the hit's sound values, this
// sample's noise and look-ahead draws, and the shared helpers of the recipes.

#include <array>
#include <cmath>

#include "ChunkDecays.h"
#include "SubVoice.h"

namespace Tindrel
{

// The generator and the pink state a chunk carries from sample to sample,
// held apart from the voice so that they stay in registers across the
// lanes' stores instead of going through memory every sample.
struct CarriedNoise
{
    std::uint32_t rng;
    std::array<float, 3> pinkState;
};

struct VoiceSample
{
    VoiceSample (SubVoice& subVoice, CarriedNoise& carriedNoise, float sampleRate, ChunkDecays& chunkDecays,
                 int chunkRow) noexcept
        : voice (subVoice), noise (carriedNoise), decays (chunkDecays), row (chunkRow), sr (sampleRate), n (subVoice.age),
          t (static_cast<float> (subVoice.age) / sampleRate), f (subVoice.frequency), M (subVoice.material), T (subVoice.tension),
          D (subVoice.decayTime), O (subVoice.tone), S (subVoice.signalWeight), W (subVoice.warpWeight), V (subVoice.velocity)
    {
        w = signedDraw (drawNext (noise.rng));
        auto& p = noise.pinkState;
        p[0] = 0.99765f * p[0] + 0.0990460f * w;
        p[1] = 0.963f * p[1] + 0.2965164f * w;
        p[2] = 0.57f * p[2] + 1.0526913f * w;
        pink = 0.26f * (p[0] + p[1] + p[2] + 0.1848f * w);

        x2 = nextRandomState (noise.rng);
        x3 = nextRandomState (x2);
        U2 = unitDraw (x2);
        r3 = signedDraw (x3);
    }

    bool isFirst() const noexcept { return n == 0; }
    float age() const noexcept { return static_cast<float> (n); }

    // exp(-t / tau). The k-th call of a sample continues the k-th decay of the
    // previous sample when it asks for the same tau; a recipe asks for its
    // decays in the same order every sample, so after the first sample the
    // value is already in the chunk's decays.
    float e (float tau) const noexcept
    {
        if (nextDecay >= kMaxDecays)
            return flushToZero (static_cast<float> (std::exp (-static_cast<double> (n) / (sr * static_cast<double> (tau)))));

        const auto slot = static_cast<std::size_t> (nextDecay++);
        if (decays.taus[slot] == tau)
            return static_cast<float> (decays.value (row, slot));
        return restartDecay (voice, decays, slot, tau, row, sr);
    }

    float phaseStep (float hz) const noexcept { return kTwoPi * hz / sr; }

    float adv (float& phase, float hz) const noexcept
    {
        phase = wrapPhase (phase + phaseStep (hz));
        return phase;
    }

    // Drives modes 0..count-1 with x and sums their outputs.
    float bank (float x, int count) const noexcept { return ringModes (voice.modes, x, count); }

    void takeX2() const noexcept { noise.rng = x2; }
    void takeX3() const noexcept { noise.rng = x3; }

    SubVoice& voice;
    CarriedNoise& noise;
    ChunkDecays& decays;
    const int row; // this sample's place in the chunk
    const float sr;
    const int n;
    const float t;
    const float f, M, T, D, O, S, W, V;
    float w = 0.0f, pink = 0.0f;
    std::uint32_t x2 = 0, x3 = 0;
    float U2 = 0.0f, r3 = 0.0f;
    mutable int nextDecay = 0;
};

} // namespace Tindrel
