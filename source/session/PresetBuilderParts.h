#pragma once

// Pieces shared by the hand-built presets and the factory library recipe.

#include "FactoryPreset.h"

#include <cstdint>
#include <vector>

namespace Tindrel::PresetBuilder
{

struct KnobLfoSetting
{
    int knob;
    LfoShape shape;
    int rate;
    float depth;
    bool bipolar;
};

// A master LFO a preset switches on; `on` false leaves the preset's LFO as it is.
struct MasterLfoSetting
{
    bool on;
    LfoShape shape;
    int rate;
    MasterLfoTarget target;
    float depth;
};

// Settings a preset switches on; `on` false leaves the preset's values as they are.
struct OrbitSetting
{
    bool on;
    int rate;
    float radius;
};

struct SculptSetting
{
    bool on;
    float cutoff;
    float resonance;
    float morph;
    float drive;
};

constexpr VoiceParams makeVoice (VoiceRole role, int model, float material, float tension, float pitch, float decay, float tone,
                                 float drift, float pan, float level, float fxSend) noexcept
{
    return { static_cast<int> (role), model, material, tension, pitch, decay, tone, drift, pan, level, fxSend };
}

// Voices 6..9 of every preset unless the preset generates or sets its own.
void applySpareVoices (VoiceArray& voices, int firstVoice) noexcept;

// A knob index outside the table is ignored.
void switchOnKnobLfo (KnobLfoState& state, const KnobLfoSetting& setting) noexcept;
void applyMasterLfo (MasterLfoParams& lfo, const MasterLfoSetting& setting) noexcept;
void applyOrbit (MasterFxParams& fx, const OrbitSetting& setting) noexcept;
void applySculpt (MasterFxParams& fx, const SculptSetting& setting) noexcept;

// Banks B, C and D as seeded variations: B and C of bank A, D of bank C.
void deriveVariationBanks (FactoryPreset& preset, std::uint32_t seedB, std::uint32_t seedC, std::uint32_t seedD) noexcept;

void appendHandBuiltPresets (std::vector<FactoryPreset>& presets);
void appendLibraryPresets (std::vector<FactoryPreset>& presets);

} // namespace Tindrel::PresetBuilder
