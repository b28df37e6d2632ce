#pragma once

#include "dsp/model/SessionModel.h"

#include <array>
#include <cstring>

namespace Tindrel
{

// 126 flags that keep parts of the session away from mutation and randomization.
// Kept outside the undo snapshots. Field order is the flag index order.
struct LockState
{
    static constexpr int kNumFlags = 126;

    bool seq = false;           // 0
    bool morph = false;         // 1
    bool filter = false;        // 2
    bool lfo[kNumMasterLfos]{}; // 3, 4
    bool fxRack = false;        // 5
    bool fxSlot[kNumFxSlots]{}; // 6..9
    bool vK[kNumVoices][8]{};   // 10 + 8v + k
    bool vFx[kNumVoices]{};     // 90 + v
    bool gK[6]{};               // 100 + i
    bool fK[4]{};               // 106 + i
    bool fxK[kNumFxSlots][4]{}; // 110 + 4j + k

    std::array<bool, kNumFlags> toFlags() const noexcept
    {
        std::array<bool, kNumFlags> flags{};
        std::memcpy (flags.data(), this, kNumFlags);
        return flags;
    }

    friend bool operator== (const LockState& a, const LockState& b) noexcept { return a.toFlags() == b.toFlags(); }

    static LockState fromFlags (const std::array<bool, kNumFlags>& flags) noexcept
    {
        LockState state;
        std::memcpy (&state, flags.data(), kNumFlags);
        return state;
    }
};

static_assert (sizeof (LockState) == LockState::kNumFlags, "one byte per flag, in index order");
static_assert (std::is_trivially_copyable_v<LockState>);

} // namespace Tindrel
