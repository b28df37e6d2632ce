/*
 * Turns each row of the preset library into a full preset and appends it to a list. The row's
 * category picks a set of rules, and its seed drives the sound and rhythm generators as well as
 * small choices such as models, kick patterns and orbit values. Voices are made first because the
 * pattern generator is given them, then come the banks, the effects and the modulation. The tables
 * near the top are indexed by category or by mode, so their order is part of their meaning.
 */
#include "FactoryLibrary.h"
#include "FxRackPresets.h"
#include "PresetBuilder.h"
#include "PresetBuilderParts.h"
#include "dsp/groove/GrooveEngine.h"
#include "dsp/lfo/KnobIndex.h"

#include <algorithm>
#include <cstring>

namespace Tindrel::PresetBuilder
{

namespace
{
    using enum VoiceRole;
    using enum LfoShape;
    using enum MasterLfoTarget;

    using ExtraRoles = std::array<VoiceRole, 4>; // roles of voices 6..9

    // Voice 6 takes the first role, voice 9 the last. Which table applies is set per category
    // through CategoryRules.
    constexpr ExtraRoles kExtraRolesDefault{ Resonator, Micro, Anomaly, Snap };
    constexpr ExtraRoles kExtraRolesAmbient{ Resonator, Friction, Resonator, Micro };
    constexpr ExtraRoles kExtraRolesSignal{ Micro, Resonator, Anomaly, Micro };

    struct CategoryRules
    {
        float globalDrift;
        // Effect send of voice 0; rows with a dry level under 0.35 ignore this and the next value.
        float firstVoiceSend;
        float otherVoiceSend;
        // Voice 0 is raised to this level when the generator leaves it quieter; a louder one keeps
        // its level.
        float firstVoiceLevelFloor;
        float scatter;
        float punch;
        const ExtraRoles* extraRoles;
    };

    // Positions in kFactoryCategories, compared with the result of categoryIndexOf. Reordering the
    // categories means changing these and the rows of kCategoryRules.
    constexpr int kDubSubIndex = 2;
    constexpr int kAmbientFilmIndex = 5;
    constexpr int kTechnoClubIndex = 6;

    // In the order of kFactoryCategories.
    constexpr std::array<CategoryRules, kFactoryCategories.size()> kCategoryRules{ {
        { 0.10f, 0.12f, 0.52f, 0.86f, 0.30f, 0.42f, &kExtraRolesSignal },
        { 0.44f, 0.18f, 0.82f, 0.86f, 0.44f, 0.42f, &kExtraRolesDefault },
        { 0.34f, 0.10f, 0.92f, 0.86f, 0.44f, 0.42f, &kExtraRolesDefault },
        { 0.34f, 0.18f, 0.82f, 0.86f, 0.44f, 0.42f, &kExtraRolesDefault },
        { 0.34f, 0.18f, 0.82f, 0.86f, 0.44f, 0.42f, &kExtraRolesDefault },
        { 0.44f, 0.18f, 0.92f, 0.78f, 0.56f, 0.24f, &kExtraRolesAmbient },
        { 0.34f, 0.10f, 0.82f, 0.86f, 0.44f, 0.54f, &kExtraRolesDefault },
        { 0.54f, 0.18f, 0.82f, 0.86f, 0.58f, 0.42f, &kExtraRolesDefault },
    } };

    // A row with a category outside the table gets the common rules.
    constexpr CategoryRules kCommonRules = kCategoryRules[4];

    // The seed modulo 3 picks one, so a new pattern also needs a new divisor in generateBanks.
    constexpr std::array<const char*, 3> kTechnoKickPatterns{ "X...X...X...X...", "X...X..gX...X..x", "X..x..X...X.g.x." };

    constexpr std::array<SculptSetting, 6> kSculptModes{ {
        {},
        { true, 0.78f, 0.2f, 0.04f, 0.1f },
        { true, 0.64f, 0.3f, 0.0f, 0.2f },
        { true, 0.66f, 0.38f, 0.36f, 0.16f },
        { true, 0.86f, 0.24f, 0.1f, 0.12f },
        { true, 0.7f, 0.44f, 0.18f, 0.32f },
    } };

    // Stands for the pitch knob of the last active voice, which depends on the row.
    constexpr int kLastActiveVoicePitch = -1;

    struct ModulationKnob
    {
        // The knob may be kLastActiveVoicePitch, which must be replaced by a real index before the
        // setting is used.
        KnobLfoSetting lfo;
        int minWantedVoices; // the knob is modulated only when the row wants this many voices
    };

    // One entry per modMode value. There is room for 6 knobs, and knobCount says how many are
    // filled: it must match the rows listed, since the rest are default values.
    struct ModulationMode
    {
        std::array<MasterLfoSetting, kNumMasterLfos> lfos;
        int knobCount;
        std::array<ModulationKnob, 6> knobs;
    };

    // clang-format off
    constexpr std::array<ModulationMode, 8> kModulationModes { {
        {},
        { { { { true, SmoothDrift, 6, SculptCutoff, 0.24f }, {} } }, 3, { {
            { { voiceKnobIndex (1, kVoiceKnobMaterial), SmoothDrift, 6, 0.36f, true }, 0 },
            { { voiceKnobIndex (3, kVoiceKnobTone), Sine, 6, 0.32f, true }, 0 },
            { { fxSlotKnobIndex (3, 3), SmoothDrift, 7, 0.24f, false }, 0 } } } },
        { { { { true, Sine, 6, SculptCutoff, 0.36f }, { true, SmoothDrift, 5, FxBusMix, 0.32f } } }, 3, { {
            { { voiceKnobIndex (1, kVoiceKnobDecay), Sine, 6, 0.28f, true }, 0 },
            { { fxSlotKnobIndex (1, 1), Triangle, 5, 0.4f, true }, 0 },
            { { fxSlotKnobIndex (2, 3), SmoothDrift, 6, 0.32f, false }, 0 } } } },
        { { { { true, StepSampleHold, 2, Tightness, 0.34f }, { true, StepSampleHold, 3, SculptCutoff, 0.3f } } }, 4, { {
            { { voiceKnobIndex (2, kVoiceKnobPan), StepSampleHold, 2, 0.65f, true }, 0 },
            { { fxSlotKnobIndex (0, 0), StepSampleHold, 3, 0.5f, true }, 0 },
            { { fxSlotKnobIndex (1, 2), StepSampleHold, 2, 0.46f, true }, 0 },
            { { kLastActiveVoicePitch, StepSampleHold, 3, 0.24f, true }, 0 } } } },
        { { { { true, Triangle, 5, SculptCutoff, 0.22f }, { true, Sine, 6, Tightness, 0.24f } } }, 4, { {
            { { voiceKnobIndex (2, kVoiceKnobPan), Sine, 4, 0.64f, true }, 0 },
            { { voiceKnobIndex (3, kVoiceKnobTension), Triangle, 5, 0.36f, true }, 0 },
            { { voiceKnobIndex (5, kVoiceKnobPan), Sine, 5, -0.62f, true }, 6 },
            { { fxSlotKnobIndex (0, 1), SmoothDrift, 6, 0.34f, true }, 0 } } } },
        { { { { true, Sine, 7, SculptCutoff, 0.32f }, { true, SmoothDrift, 7, SculptMorph, 0.22f } } }, 5, { {
            { { voiceKnobIndex (1, kVoiceKnobDecay), Sine, 7, 0.38f, true }, 0 },
            { { voiceKnobIndex (2, kVoiceKnobTone), SmoothDrift, 6, 0.44f, true }, 0 },
            { { kTightnessKnobIndex, Sine, 7, 0.24f, true }, 0 },
            { { fxSlotKnobIndex (0, 0), Sine, 7, 0.36f, true }, 0 },
            { { fxSlotKnobIndex (3, 0), SmoothDrift, 7, 0.34f, true }, 0 } } } },
        { { { { true, SawDown, 4, SculptCutoff, 0.3f }, { true, Sine, 6, Tightness, 0.22f } } }, 3, { {
            { { voiceKnobIndex (2, kVoiceKnobDecay), SawDown, 5, 0.34f, true }, 0 },
            { { kSculptResoKnobIndex, Triangle, 6, 0.28f, true }, 0 },
            { { fxSlotKnobIndex (0, 3), Sine, 6, 0.26f, false }, 0 } } } },
        { { { { true, StepSampleHold, 3, WarpMorph, 0.4f }, { true, SawDown, 4, SculptCutoff, 0.38f } } }, 6, { {
            { { voiceKnobIndex (1, kVoiceKnobMaterial), SmoothDrift, 4, 0.56f, true }, 0 },
            { { voiceKnobIndex (3, kVoiceKnobTension), StepSampleHold, 3, 0.52f, true }, 0 },
            { { voiceKnobIndex (4, kVoiceKnobPitch), Triangle, 5, 0.26f, true }, 0 },
            { { kWarpKnobIndex, Sine, 5, 0.38f, true }, 0 },
            { { fxSlotKnobIndex (0, 0), StepSampleHold, 3, 0.54f, true }, 0 },
            { { fxSlotKnobIndex (2, 3), SmoothDrift, 5, 0.4f, false }, 0 } } } },
    } };
    // clang-format on

    int categoryIndexOf (const char* category) noexcept
    {
        // Compares the text, not the pointers; -1 tells the caller to use the common rules.
        for (size_t i = 0; i < kFactoryCategories.size(); ++i)
            if (std::strcmp (category, kFactoryCategories[i].key) == 0)
                return static_cast<int> (i);
        return -1;
    }

    // Valid for voices 1 to 9: voice 0 has its own fixed role, and the default branch would index
    // outside the 4 extra roles for it. Voice 9 reads entry 3, the last one.
    VoiceRole roleOfGeneratedVoice (int voiceIndex, bool ambient, const ExtraRoles& extraRoles) noexcept
    {
        switch (voiceIndex)
        {
            case 1:
                return ambient ? Resonator : Snap;
            case 2:
                return Micro;
            case 3:
                return Resonator;
            case 4:
                return Friction;
            case 5:
                return ambient ? Resonator : Anomaly;
            default:
                return extraRoles[static_cast<size_t> (voiceIndex - 6)];
        }
    }

    OrbitSetting orbitForMode (std::uint8_t mode, std::uint32_t seed) noexcept
    {
        // The seed's lowest bit picks between two neighbouring whole numbers, and a remainder
        // spreads the last value. Mode 1 with seed 37 gives 7 and 0.24 + 0.01 * 1 = 0.25; the
        // spread there ends at 0.41.
        const bool odd = (seed & 1u) != 0;
        switch (mode)
        {
            case 1:
                return { true, odd ? 7 : 6, 0.24f + 0.01f * static_cast<float> (seed % 18u) };
            case 2:
                return { true, odd ? 5 : 4, 0.36f + 0.01f * static_cast<float> (seed % 20u) };
            case 3:
                return { true, odd ? 4 : 3, 0.48f + 0.01f * static_cast<float> (seed % 20u) };
            default:
                return {};
        }
    }

    void applyModulationMode (FactoryPreset& preset, const LibraryPresetDef& row, int count) noexcept
    {
        if (row.modMode >= kModulationModes.size())
            return;
        const auto& mode = kModulationModes[row.modMode];
        // Empty entries are applied too, so mode 0 hands over default settings here and then
        // switches on no knobs.
        for (size_t i = 0; i < mode.lfos.size(); ++i)
            applyMasterLfo (preset.masterFxParams.lfos[i], mode.lfos[i]);

        for (int i = 0; i < mode.knobCount; ++i)
        {
            const auto& knob = mode.knobs[static_cast<size_t> (i)];
            // In mode 4 the pan knob of voice 5 asks for 6 voices, as voice 5 is active only from
            // 6 up. A row wanting 5 skips it.
            if (row.voices < knob.minWantedVoices)
                continue;
            // A copy, because the table is constant and the placeholder has to be replaced: with 7
            // voices it becomes the pitch knob of voice 6.
            auto setting = knob.lfo;
            if (setting.knob == kLastActiveVoicePitch)
                setting.knob = voiceKnobIndex (count - 1, kVoiceKnobPitch);
            switchOnKnobLfo (preset.knobLfoState, setting);
        }
    }

    void generateVoices (FactoryPreset& preset, const LibraryPresetDef& row, const CategoryRules& rules, int categoryIndex,
                         int count)
    {
        const std::uint32_t s = row.seed;
        const bool ambient = categoryIndex == kAmbientFilmIndex;
        // With little dry signal the voices are heard mainly through the effects, so the sends go
        // close to full. A dry level of exactly 0.35 keeps the category's sends.
        const bool effectsOnly = row.dryLevel < 0.35f;
        const float firstSend = effectsOnly ? 0.95f : rules.firstVoiceSend;
        const float otherSend = effectsOnly ? 1.0f : rules.otherVoiceSend;
        auto& voices = preset.voiceParams;

        // Comes first, so that the generated voices below overwrite whatever this sets on them.
        applySpareVoices (voices, 6);

        auto& first = voices[0];
        first.role = static_cast<int> (Mass);
        GrooveEngine::randomizeSingleVoice (first, s + 17u, row.signal, row.alien);
        first.pan = 0.0f;
        first.level = std::max (first.level, rules.firstVoiceLevelFloor);
        first.fxSend = firstSend;
        if (categoryIndex == kDubSubIndex)
        {
            first.model = s % 3u == 0 ? 5 : 2;
            // Lifts the decay, then limits it: 0.3 becomes 0.46, 0.1 is raised to 0.42 and 0.7
            // stops at 0.72.
            first.decay = std::clamp (first.decay + 0.16f, 0.42f, 0.72f);
        }
        else if (categoryIndex == kTechnoClubIndex)
        {
            first.model = s % 2u == 0 ? 5 : 1;
            first.decay = std::clamp (first.decay, 0.28f, 0.5f);
        }
        else if (ambient)
        {
            first.decay = std::clamp (first.decay + 0.25f, 0.55f, 0.85f);
        }

        // Voices 1..3 always, 4 and up only while the row wants them: with the
        // count clamped to 4..10 that is exactly the voices below the count.
        for (int k = 1; k < count; ++k)
        {
            auto& v = voices[static_cast<size_t> (k)];
            const auto role = roleOfGeneratedVoice (k, ambient, *rules.extraRoles);
            v.role = static_cast<int> (role);
            // Each voice gets a seed of its own, 3571 apart: voice 2 uses s + 7159. The sum is
            // unsigned, so a large seed wraps around in a defined way.
            GrooveEngine::randomizeSingleVoice (v, s + 17u + 3571u * static_cast<std::uint32_t> (k), row.signal, row.alien);
            v.fxSend = otherSend;
            if (ambient)
            {
                v.decay = std::clamp (v.decay + 0.24f, 0.45f, 0.88f);
                // With s = 12 the ambient resonators at 1, 3, 5, 6 and 8 get models 1, 3, 5, 0 and
                // 2, so no two share one.
                if (role == Resonator)
                    v.model = static_cast<int> ((s + static_cast<std::uint32_t> (k)) % 6u);
            }
        }
    }

    void generateBanks (FactoryPreset& preset, const LibraryPresetDef& row, int categoryIndex, int count)
    {
        const std::uint32_t s = row.seed;
        auto& bankA = preset.patternBanks[0];
        GrooveEngine::randomizePattern (bankA, preset.voiceParams, count, true, s + 55u, row.signal);

        // Replaces the generated lane 0 as a whole; seed 7 picks pattern 1.
        if (categoryIndex == kTechnoClubIndex)
            bankA.lanes[0] = makeLane (kNumSteps, kTechnoKickPatterns[s % 3u]);

        // Slow film rows get a firm downbeat whatever the generator placed there.
        if (categoryIndex == kAmbientFilmIndex && row.bpm < 85.0f)
        {
            // Only the levels change, the steps' other fields stay as generated. Lanes 0, 2 and 3
            // belong to active voices, since the count is at least 4.
            bankA.lanes[0].steps[0].level = 3;
            bankA.lanes[0].steps[4].level = 2;
            bankA.lanes[2].steps[2].level = 2;
            bankA.lanes[3].steps[0].level = 2;
        }

        // Called once bank A has its final steps, as the fixed edits above belong to the preset it
        // works from.
        deriveVariationBanks (preset, s + 878u, s + 979u, s + 1080u);
    }

    void buildLibraryPreset (const LibraryPresetDef& row, int categoryIndex, const juce::String& category, FactoryPreset& preset)
    {
        const auto& rules = categoryIndex >= 0 ? kCategoryRules[static_cast<size_t> (categoryIndex)] : kCommonRules;
        // Keeps voice indices below count inside the array; a row asking for 2 voices gets 4.
        const int count = std::clamp (row.voices, 4, kNumVoices);

        preset.name = row.name;
        preset.category = category;
        preset.tags = row.tags;

        auto& globals = preset.globalParams;
        globals.bpm = row.bpm;
        globals.speed = row.speed;
        globals.globalSignal = row.signal;
        globals.globalAlien = row.alien;
        globals.tightness = row.tightness;
        globals.density = 0.92f;
        globals.gravity = row.gravity;
        globals.globalDrift = rules.globalDrift;
        globals.keyRoot = row.keyRoot;
        globals.scale = row.scale;
        globals.activeVoiceCount = count;
        globals.chainMode = row.chainMode;

        generateVoices (preset, row, rules, categoryIndex, count);
        generateBanks (preset, row, categoryIndex, count);

        auto& fx = preset.masterFxParams;
        const auto& racks = getFxRackPresets();
        const int rackCount = static_cast<int> (racks.size());
        // The double remainder keeps negative numbers in range: with 10 racks, -1 gives -1, then
        // 9, then 9. The rack list must not be empty, or this divides by zero.
        fx.slots = racks[static_cast<size_t> ((row.fxRackPreset % rackCount + rackCount) % rackCount)].slots;
        fx.dryLevel = row.dryLevel;
        fx.scatter = rules.scatter;
        fx.punch = rules.punch;

        applyOrbit (fx, orbitForMode (row.orbitMode, row.seed));
        if (row.sculptMode < kSculptModes.size())
            applySculpt (fx, kSculptModes[row.sculptMode]);
        applyModulationMode (preset, row, count);
    }
} // namespace

void appendLibraryPresets (std::vector<FactoryPreset>& presets)
{
    // One shared text per category instead of one per preset.
    std::array<juce::String, kFactoryCategories.size()> categoryTexts;
    // Copies of a juce::String share one reference-counted text, so the presets made from these
    // add no text of their own.
    for (size_t i = 0; i < categoryTexts.size(); ++i)
        categoryTexts[i] = kFactoryCategories[i].key;

    for (const auto& row : kLibrary)
    {
        // A row with an unknown category still keeps its own text as the category; only the rules
        // fall back.
        const int categoryIndex = categoryIndexOf (row.category);
        const auto category =
            categoryIndex >= 0 ? categoryTexts[static_cast<size_t> (categoryIndex)] : juce::String (row.category);
        // The new preset is filled in place. The reference is used only within this call, as the
        // next emplace_back may move the elements.
        buildLibraryPreset (row, categoryIndex, category, presets.emplace_back());
    }
}

} // namespace Tindrel::PresetBuilder
