/*
 * Builds the factory preset list and holds the helpers its presets share. The helpers write into
 * blocks that already hold start values, and a setting that is off changes nothing, so those
 * values stay. Voices and bank A have to be in place before deriveVariationBanks, which makes the
 * other three banks from them.
 */
#include "PresetBuilder.h"

#include "PresetBuilderParts.h"
#include "dsp/groove/GrooveEngine.h"
#include "dsp/lfo/KnobIndex.h"

namespace Tindrel::PresetBuilder
{

namespace
{
    // The cell starts with level, ratchet count and probability, so 'R' gives level 3 with three
    // ratchets at probability 1.
    StepCell cellFor (char symbol) noexcept
    {
        switch (symbol)
        {
            case 'X':
                return { 3, 1, 1.0f, 0.0f };
            case 'x':
                return { 2, 1, 1.0f, 0.0f };
            case 'g':
                return { 1, 1, 1.0f, 0.0f };
            case 'r':
                return { 2, 2, 1.0f, 0.0f };
            case 'R':
                return { 3, 3, 1.0f, 0.0f };
            case '?':
                return { 1, 1, 0.55f, 0.0f };
            default:
                return {};
        }
    }

    constexpr std::array<VoiceParams, 4> kSpareVoices{ {
        makeVoice (VoiceRole::Resonator, 6, 0.45f, 0.55f, 2.0f, 0.25f, 0.72f, 0.08f, -0.45f, 0.68f, 0.5f),
        makeVoice (VoiceRole::Micro, 5, 0.55f, 0.65f, 4.0f, 0.14f, 0.85f, 0.06f, 0.55f, 0.66f, 0.6f),
        makeVoice (VoiceRole::Anomaly, 5, 0.5f, 0.62f, 7.0f, 0.22f, 0.78f, 0.08f, -0.58f, 0.64f, 0.75f),
        makeVoice (VoiceRole::Snap, 5, 0.62f, 0.58f, 0.0f, 0.18f, 0.8f, 0.1f, 0.35f, 0.7f, 0.55f),
    } };

    constexpr int kFirstSpareVoice = kNumVoices - static_cast<int> (kSpareVoices.size());
} // namespace

VoiceLane makeLane (int length, const char* pattern) noexcept
{
    VoiceLane lane;
    // A length of 0 becomes 1 and 20 becomes 16, so the loop below stays inside the step array.
    lane.length = length <= 0 ? 1 : (length < kNumSteps ? length : kNumSteps);
    if (pattern == nullptr)
        return lane;

    for (int i = 0; i < lane.length && pattern[i] != '\0'; ++i)
        lane.steps[static_cast<size_t> (i)] = cellFor (pattern[i]);
    return lane;
}

void applySpareVoices (VoiceArray& voices, int firstVoice) noexcept
{
    // Starts no lower than the first spare slot, which keeps the table index from going negative.
    // With ten voices that slot is 6, so a firstVoice of 7 skips the Resonator entry and takes the
    // last three.
    for (int v = firstVoice < kFirstSpareVoice ? kFirstSpareVoice : firstVoice; v < kNumVoices; ++v)
        voices[static_cast<size_t> (v)] = kSpareVoices[static_cast<size_t> (v - kFirstSpareVoice)];
}

void switchOnKnobLfo (KnobLfoState& state, const KnobLfoSetting& setting) noexcept
{
    // An index outside the knob range is dropped, as it would write past the slots.
    if (!isKnobIndex (setting.knob))
        return;
    state.slots[static_cast<size_t> (setting.knob)] = { true, static_cast<int> (setting.shape), setting.rate, setting.depth,
                                                        setting.bipolar };
}

void applyMasterLfo (MasterLfoParams& lfo, const MasterLfoSetting& setting) noexcept
{
    if (setting.on)
        lfo = { true, static_cast<int> (setting.shape), setting.rate, static_cast<int> (setting.target), setting.depth };
}

void applyOrbit (MasterFxParams& fx, const OrbitSetting& setting) noexcept
{
    if (!setting.on)
        return;
    fx.orbitOn = true;
    fx.orbitRate = setting.rate;
    fx.orbitRadius = setting.radius;
}

void applySculpt (MasterFxParams& fx, const SculptSetting& setting) noexcept
{
    if (!setting.on)
        return;
    fx.sculptOn = true;
    fx.sculptCutoff = setting.cutoff;
    fx.sculptReso = setting.resonance;
    fx.sculptMorph = setting.morph;
    fx.sculptDrive = setting.drive;
}

void deriveVariationBanks (FactoryPreset& preset, std::uint32_t seedB, std::uint32_t seedC, std::uint32_t seedD) noexcept
{
    auto& banks = preset.patternBanks;
    const auto& voices = preset.voiceParams;
    const int count = preset.globalParams.activeVoiceCount;
    GrooveEngine::generateVariation (banks[0], banks[1], voices, count, 0.25f, seedB);
    GrooveEngine::generateVariation (banks[0], banks[2], voices, count, 0.40f, seedC);
    // Bank D starts from bank C rather than A, so C has to be filled first.
    GrooveEngine::generateVariation (banks[2], banks[3], voices, count, 0.48f, seedD);
}

std::vector<FactoryPreset> createFactoryPresets()
{
    std::vector<FactoryPreset> presets;
    // Room for the full list up front spares moving the large presets as it grows.
    presets.reserve (kNumFactoryPresets);
    appendHandBuiltPresets (presets);
    appendLibraryPresets (presets);
    return presets;
}

} // namespace Tindrel::PresetBuilder
