#pragma once

// Turns trigger events into sound: twenty sub-voices, two per voice slot, so a
// new hit on a slot starts while the previous one rings out. Audio thread only
// (the loop renderer owns a private instance); no allocation, no locks. The
// object is large (a delay line per sub-voice), so fresh instances belong on
// the heap.

#include <array>
#include <cstdint>

#include "SubVoice.h"
#include "engine/model/SessionModel.h"

namespace Tindrel
{

struct MorphWeights
{
    float signalWeight = 0.0f;
    float warpWeight = 0.0f;
    float foleyWeight = 1.0f;
};

// Shares of the signal, warp and foley layers from the signal and warp macros.
MorphWeights computeMorphWeights (float globalSignal, float globalAlien) noexcept;

class TindrelVoiceEngine
{
public:
    static constexpr int kNumSubVoices = 2 * kNumVoices;

    void prepare (double sampleRate, int maxBlock) noexcept;
    void reset() noexcept;

    // Starts a hit on voice slot 0..9 (others are ignored); gp is the block's
    // modulated copy, scatter the master stereo scatter, pitchOffset semitones.
    void triggerVoice (int voice, float velocity, const VoiceParams& vp, const GlobalParams& gp, float scatter,
                       float pitchOffset) noexcept;

    // Adds one frame of every active sub-voice to zeroed send and dry pairs.
    // meters belong to the caller: each frame decays them and raises the
    // slots that sounded.
    void renderNextFrame (float& sendLeft, float& sendRight, float& dryLeft, float& dryRight, int activeVoiceCount,
                          const std::array<VoiceParams, kNumVoices>& voices, std::array<float, kNumVoices>& meters) noexcept;

    // One sample of one sub-voice; may end it.
    float renderSubVoice (SubVoice& voice) noexcept;

    // materialRow -1 lets the material choose the ratio rows.
    void configureModalBank (SubVoice& voice, float frequency, float material, float tension, float warp, float decayTime,
                             float tone, bool normalise, int materialRow) const noexcept;

    // Nominal MIDI note of a role's model; 60 for a role outside 0..5.
    static int computeRoleNominalMidi (VoiceRole role, int model) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    // index is clamped to 0..19; the mutable form lets a caller render one sub-voice alone.
    const SubVoice& getSubVoice (int index) const noexcept;
    SubVoice& getSubVoice (int index) noexcept;
    std::uint32_t getRandomState() const noexcept { return rng; }

private:
    double sampleRate = 48000.0;
    std::array<SubVoice, kNumSubVoices> subVoices{};
    std::array<std::int32_t, kNumVoices> roundRobin{};
    std::uint32_t rng = 0x9e3779b9u;
};

} // namespace Tindrel
