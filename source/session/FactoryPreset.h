#pragma once

#include "dsp/model/SessionModel.h"

#include <juce_core/juce_core.h>

#include <array>

namespace Tindrel
{

// One factory preset: its browser texts and the five session blocks it loads.
// Default construction gives the session start values, the base every preset
// is built from.
struct FactoryPreset
{
    juce::String name;
    juce::String category;
    juce::String tags; // comma-and-space separated, shown and searched by the browser

    GlobalParams globalParams;
    VoiceArray voiceParams{};
    BankArray patternBanks{};
    MasterFxParams masterFxParams;
    KnobLfoState knobLfoState;
};

struct FactoryCategory
{
    const char* key;
    int presetCount;
};

constexpr int kNumFactoryPresets = 180;

inline constexpr const char* kCategorySignal = "Signal";
inline constexpr const char* kCategoryFoley = "Foley";
inline constexpr const char* kCategoryDubSub = "Dub & Sub";
inline constexpr const char* kCategoryIdmGlitch = "IDM & Glitch";
inline constexpr const char* kCategoryPolyrhythm = "Polyrhythm";
inline constexpr const char* kCategoryAmbientFilm = "Ambient & Film";
inline constexpr const char* kCategoryTechnoClub = "Techno & Club";
inline constexpr const char* kCategoryWarp = "Warp";

// The browser groups presets by these keys; the counts add up to kNumFactoryPresets.
inline constexpr std::array<FactoryCategory, 8> kFactoryCategories{ {
    { kCategorySignal, 24 },
    { kCategoryFoley, 24 },
    { kCategoryDubSub, 22 },
    { kCategoryIdmGlitch, 24 },
    { kCategoryPolyrhythm, 22 },
    { kCategoryAmbientFilm, 22 },
    { kCategoryTechnoClub, 22 },
    { kCategoryWarp, 20 },
} };

} // namespace Tindrel
