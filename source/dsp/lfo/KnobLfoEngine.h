#pragma once

#include "dsp/model/SessionModel.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace Tindrel
{

// One LFO per knob index, evaluated once per block on the audio thread and added
// to the block's copies of the session, never to the stored values.
class KnobLfoEngine
{
public:
    static constexpr std::uint32_t kGeneratorSeed = 0x5a17c931u;

    // Called while no block runs (prepareToPlay). Rates of 8 kHz or less, and
    // non-finite ones, fall back to 48 kHz.
    void setSampleRate (double hostSampleRate) noexcept;

    // Audio thread, once per block before the trigger events are collected.
    void advanceBlock (const KnobLfoState& state, int numSamples, float bpm, SpeedMultiplier speed) noexcept;

    // Audio thread, right after advanceBlock. Voice slots at or above the copy's
    // active voice count are left alone, though their LFOs keep running.
    void applyToAudioCopies (const KnobLfoState& state, GlobalParams& globals, VoiceArray& voices,
                             MasterFxParams& masterFx) const noexcept;

    // Audio thread, at a block boundary: every enabled random shape draws again
    // at its next block. The generator keeps its state.
    void resetRuntime() noexcept;

    // Any thread: the knob's last output in -1..1; 0 for a disabled knob or an
    // index outside 0..104. A read may be one block stale.
    float getLiveValue (int knobIndex) const noexcept;

private:
    float drawSigned() noexcept;
    float waveValue (int knob, int shape, bool newCycle, double increment) noexcept;

    double sampleRate = 48000.0;
    std::uint32_t generator = kGeneratorSeed;
    std::array<double, kNumKnobLfos> phase{};
    std::array<float, kNumKnobLfos> held{};
    std::array<float, kNumKnobLfos> drift{};
    std::array<float, kNumKnobLfos> driftTarget{};
    // Written only by the audio thread; the editor reads them without a lock.
    std::array<std::atomic<float>, kNumKnobLfos> liveValues{};
};

} // namespace Tindrel
