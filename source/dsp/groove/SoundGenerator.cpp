// Seeded voice sounds: model and timbre from the signal and warp macros.

#include "GrooveGenerators.h"
#include "SeededRandom.h"

#include <algorithm>
#include <cmath>

namespace Tindrel
{

namespace
{
    // Pitch range and pan width are full widths centred on zero, while decay and level run from
    // base to base + span. The clean fields replace their counterparts in clean mode; pan and
    // level have no clean version and serve both modes.
    struct RoleSoundProfile
    {
        float pitchRange;
        float cleanPitchRange;
        float decayBase, decaySpan;
        float cleanDecayBase, cleanDecaySpan;
        float panWidth;
        float levelBase, levelSpan;
    };

    // Indexed by VoiceRole.
    constexpr RoleSoundProfile kRoleSoundProfiles[kNumRoles] = {
        { 10.0f, 7.0f, 0.26f, 0.48f, 0.2f, 0.28f, 0.1f, 0.82f, 0.14f },   // Mass
        { 18.0f, 18.0f, 0.16f, 0.42f, 0.1f, 0.22f, 0.4f, 0.72f, 0.18f },  // Snap
        { 20.0f, 20.0f, 0.1f, 0.34f, 0.06f, 0.18f, 0.85f, 0.64f, 0.22f }, // Micro
        { 22.0f, 22.0f, 0.28f, 0.56f, 0.16f, 0.32f, 0.74f, 0.68f, 0.2f }, // Resonator
        { 16.0f, 16.0f, 0.24f, 0.54f, 0.12f, 0.24f, 0.82f, 0.62f, 0.2f }, // Friction
        { 24.0f, 24.0f, 0.22f, 0.58f, 0.12f, 0.26f, 0.9f, 0.64f, 0.2f },  // Anomaly
    };

    // The few models that suit a clean, signal-like sound.
    int drawCleanModel (VoiceRole role, SeededRandom& random) noexcept
    {
        // The returned number is an index into the role's own model list, so the same 5 means a
        // different sound for each role.
        const float u = random.nextUnit();
        switch (role)
        {
            case VoiceRole::Snap:
                return u < 0.72f ? 5 : 2; // Optical Scratch, Ice Crack
            case VoiceRole::Resonator:
                if (u < 0.48f)
                    return 6;                             // ECG Heartbeat
                // Only this path takes a second draw, which shifts all later draws for that seed.
                // Overall, model 6 gets 48 percent, model 7 about 44 and model 2 about 8.
                return random.nextUnit() < 0.85f ? 7 : 2; // Pure Test Tone, Struck Glass
            case VoiceRole::Friction:
                return u < 0.78f ? 5 : 4; // Needle Scratch, Vinyl Drag
            case VoiceRole::Anomaly:
                return u < 0.78f ? 5 : 1; // Telemetry Pip, FM Ping
            case VoiceRole::Mass:
            case VoiceRole::Micro:
                break;
        }
        return u < 0.78f ? 5 : 0;
    }
} // namespace

void GrooveGenerators::randomizeSingleVoice (VoiceParams& v, std::uint32_t seed, float signal, float warp) noexcept
{
    SeededRandom random (seed ^ 0xa2c79e31u);
    const VoiceRole role = voiceRoleOrMass (v.role);
    // Clean mode needs a strong signal that warp does not exceed. Signal 0.6 with warp 0.6 is
    // clean, with warp 0.7 it is not, and a NaN in either gives the other branch.
    const bool cleanMode = warp <= signal && signal >= 0.45f;

    if (cleanMode)
    {
        v.model = drawCleanModel (role, random);
        v.material = 0.15f + 0.55f * random.nextUnit();
        v.tension = 0.35f + 0.55f * random.nextUnit();
        v.tone = 0.48f + 0.46f * random.nextUnit();
        v.drift = 0.04f + 0.16f * random.nextUnit();
    }
    else
    {
        const int modelCount = getModelCount (static_cast<int> (role));
        // Scales the draw to an index from 0 to modelCount - 1; with 8 models a draw of 0.5 gives
        // 4. The count must not be zero because of the modulo.
        v.model = static_cast<int> (static_cast<float> (modelCount) * random.nextUnit()) % modelCount;
        v.material = 0.08f + 0.88f * random.nextUnit();
        v.tension = 0.12f + 0.82f * random.nextUnit();
        v.tone = 0.22f + 0.72f * random.nextUnit();
        v.drift = 0.18f + 0.62f * random.nextUnit();
    }

    const RoleSoundProfile& profile = kRoleSoundProfiles[static_cast<int> (role)];
    // Drawing into named values fixes the order as pitch, decay, pan, level, whichever mode uses
    // them. Reordering these lines would change the sound of every seed.
    const float a = random.nextUnit();
    const float b = random.nextUnit();
    const float c = random.nextUnit();
    const float e = random.nextUnit();
    // Rounds to a whole number. Mass outside clean mode has a range of 10, so a = 0.9 gives 4 and
    // the limits are -5 and 5.
    v.pitch = std::round ((cleanMode ? profile.cleanPitchRange : profile.pitchRange) * (a - 0.5f));
    v.decay = cleanMode ? profile.cleanDecayBase + profile.cleanDecaySpan * b : profile.decayBase + profile.decaySpan * b;
    v.pan = profile.panWidth * (c - 0.5f);
    v.level = profile.levelBase + profile.levelSpan * e;
}

void GrooveGenerators::randomizeAllVoices (std::array<VoiceParams, kNumVoices>& voices, int activeCount, std::uint32_t seed,
                                           float signal, float warp) noexcept
{
    // At least voice 0 is considered, even for a count of 0. Seeds depend only on the index, such
    // as seed + 23788 for voice 3, so a voice sounds the same however many others are active or
    // locked.
    const int count = std::clamp (activeCount, 1, kNumVoices);
    for (int i = 0; i < count; ++i)
        if (!voices[(size_t)i].locked)
            randomizeSingleVoice (voices[(size_t)i], seed + 31u + 7919u * static_cast<std::uint32_t> (i), signal, warp);
}

} // namespace Tindrel
