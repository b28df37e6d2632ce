#pragma once

#include "FactoryPreset.h"

#include <vector>

namespace Tindrel::PresetBuilder
{

// The 180 factory presets in host-program order: the ten hand-built ones, then
// one per row of the factory library. Deterministic: every call, on every
// machine, gives bit-identical presets. Runs on the message thread inside every
// processor construction, so it stays cheap.
std::vector<FactoryPreset> createFactoryPresets();

// Lane from a step text: 'X' accent, 'x' normal, 'g' ghost, 'r' normal with two
// ratchets, 'R' accent with three, '?' ghost at probability 0.55, anything else
// off. The length is clamped to 1..16; a short or null text leaves the rest off.
VoiceLane makeLane (int length, const char* pattern) noexcept;

} // namespace Tindrel::PresetBuilder
