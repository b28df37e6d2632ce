#pragma once

#include <array>
#include <cstdint>

namespace Tindrel
{

// One generated factory preset in compact form: the recipe turns it into a full
// session with the seeded sound and rhythm generators.
struct LibraryPresetDef
{
    const char* name;
    const char* category; // one of the keys of kFactoryCategories
    const char* tags;
    float bpm;
    int speed; // SpeedMultiplier
    float signal;
    float alien;
    float tightness;
    float gravity;
    int keyRoot;
    int scale;        // ScaleType
    int voices;       // wanted voice count; the recipe clamps it to 4..10
    int chainMode;    // PatternChainMode
    int fxRackPreset; // taken modulo the number of rack presets
    float dryLevel;
    std::uint8_t orbitMode;  // 0..3
    std::uint8_t sculptMode; // 0..5
    std::uint8_t modMode;    // 0..7
    std::uint32_t seed;      // different for every row
};

constexpr int kNumLibraryPresets = 170;

// Factory presets 10..179 in program order, grouped by category.
extern const std::array<LibraryPresetDef, kNumLibraryPresets> kLibrary;

} // namespace Tindrel
