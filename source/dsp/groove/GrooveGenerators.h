#pragma once

#include "dsp/model/SessionModel.h"

#include <array>
#include <cstdint>

namespace Tindrel
{

// A role read from a damaged session is treated as Mass, as its captions are.
inline VoiceRole voiceRoleOrMass (int role) noexcept
{
    return role >= 0 && role < kNumRoles ? static_cast<VoiceRole> (role) : VoiceRole::Mass;
}

// Seeded sound and rhythm generators. Pure functions of their arguments: the
// same seed gives the same result on every run, which the factory presets rely
// on. They run on the message thread under the caller's session lock and
// allocate nothing.
struct GrooveGenerators
{
    // Writes model, material, tension, pitch, decay, tone, drift, pan and level;
    // role, fxSend, muted, soloed and locked stay. A role outside 0..5 is treated as Mass.
    static void randomizeSingleVoice (VoiceParams& v, std::uint32_t seed, float signal, float warp) noexcept;

    // Rewrites the whole lane: length and all sixteen cells. A role outside 0..5
    // is treated as Mass.
    static void randomizeSingleLane (VoiceLane& lane, VoiceRole role, bool allowPoly, std::uint32_t seed, float signal) noexcept;

    // Locked voices are skipped but still use up their seed offset.
    static void randomizeAllVoices (std::array<VoiceParams, kNumVoices>& voices, int activeCount, std::uint32_t seed,
                                    float signal, float warp) noexcept;

    // Lanes of locked voices are skipped but still use up their seed offset.
    static void randomizePattern (PatternBank& bank, const std::array<VoiceParams, kNumVoices>& voices, int activeCount,
                                  bool allowPoly, std::uint32_t seed, float signal) noexcept;

    // target = source, then seeded edits; one generator state runs through all
    // unlocked lanes. source and target may be the same bank.
    static void generateVariation (const PatternBank& source, PatternBank& target,
                                   const std::array<VoiceParams, kNumVoices>& voices, int activeCount, float amount,
                                   std::uint32_t seed) noexcept;
};

} // namespace Tindrel
