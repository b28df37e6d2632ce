#pragma once

// Turns trigger events into sound: twenty sub-voices, two per voice slot, so a
// new hit on a slot starts while the previous one rings out. Audio thread only
// (the loop renderer owns a private instance); no allocation, no locks. The
// object is large (a delay line per sub-voice), so fresh instances belong on
// the heap.

#include <array>
#include <cstdint>

#include "SubVoice.h"
#include "dsp/model/SessionModel.h"

namespace Tindrel
{

// What a span of frames mixes into: the effects send and the dry pair.
struct VoiceSpanBuses
{
    static constexpr int kMaxFrames = 256;
    std::array<float, kMaxFrames> sendLeft{}, sendRight{}, dryLeft{}, dryRight{};
};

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

    // Mixes the next 1..VoiceSpanBuses::kMaxFrames frames of every active
    // sub-voice into the span buses (frame 0 first). Each sub-voice renders
    // its whole run at once, so its recipe stays hot. meters belong to the
    // caller: each frame decays them and raises the slots that sounded.
    void renderSpan (int frames, int activeVoiceCount, const std::array<VoiceParams, kNumVoices>& voices,
                     std::array<float, kNumVoices>& meters) noexcept;
    const VoiceSpanBuses& getSpanBuses() const noexcept { return buses; }

    // One sample of one sub-voice; may end it.
    float renderSubVoice (SubVoice& voice) noexcept;

    // Up to `frames` samples of one sub-voice into out; returns how many it
    // rendered, fewer when the hit ended on the last of them.
    int renderSubVoiceRun (SubVoice& voice, float* out, int frames) noexcept;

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
    // Scales the first `frames` of runOutput by the slot's level and adds them to the buses and
    // the slot's peaks, which the span's first writer clears up to `length`.
    void mixRun (const SubVoice& voice, const VoiceParams& vp, std::size_t frames, std::size_t length) noexcept;
    // Decays each meter frame by frame and raises it to its slot's peaks.
    void advanceMeters (std::size_t length, std::array<float, kNumVoices>& meters) noexcept;

    double sampleRate = 48000.0;
    std::array<SubVoice, kNumSubVoices> subVoices{};
    std::array<std::int32_t, kNumVoices> roundRobin{};
    std::uint32_t rng = 0x9e3779b9u;

    VoiceSpanBuses buses;
    std::array<float, VoiceSpanBuses::kMaxFrames> runOutput{};
    // Per slot and frame, the loudest sub-voice (in meter units); valid for the slots the span wrote.
    std::array<std::array<float, VoiceSpanBuses::kMaxFrames>, kNumVoices> slotPeaks{};
    // Which buses and slots the current span has written so far.
    struct SpanWrites
    {
        bool sends = false, dries = false;
        std::array<bool, kNumVoices> slots{};
    } spanWrites;
};

} // namespace Tindrel
