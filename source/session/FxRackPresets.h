#pragma once

#include "dsp/model/SessionModel.h"

#include <array>
#include <vector>

namespace Tindrel
{

// A named set of the four effect slots, offered by the effects-rack panel.
struct FxRackPreset
{
    const char* name;
    std::array<FxSlotParams, kNumFxSlots> slots;
};

constexpr int kNumFxRackPresets = 16;

// The sixteen rack presets in menu order; built on first use, never changed.
const std::vector<FxRackPreset>& getFxRackPresets();

constexpr FxSlotParams makeFxSlot (FxType type, bool enabled, float p1, float p2, float p3, float mix) noexcept
{
    return { static_cast<int> (type), enabled, p1, p2, p3, mix };
}

} // namespace Tindrel
