#pragma once

#include "SessionSnapshot.h"

#include <array>
#include <memory>

namespace Tindrel
{

// A stack of at most 32 snapshots, newest on top; pushing onto a full stack
// drops the oldest. Fixed storage, so pushes under the session spin lock never
// allocate or shift entries.
class SessionHistory
{
public:
    static constexpr int kCapacity = 32;

    void push (const SessionSnapshot& snapshot) noexcept
    {
        entries[(size_t)((first + count) % kCapacity)] = snapshot;
        if (count < kCapacity)
            ++count;
        else
            first = (first + 1) % kCapacity;
    }

    // Removes the newest entry into `out`; false when empty.
    bool pop (SessionSnapshot& out) noexcept
    {
        if (count == 0)
            return false;
        --count;
        out = entries[(size_t)((first + count) % kCapacity)];
        return true;
    }

    void clear() noexcept { first = count = 0; }
    bool empty() const noexcept { return count == 0; }
    int size() const noexcept { return count; }

private:
    std::array<SessionSnapshot, kCapacity> entries{};
    int first = 0;
    int count = 0;
};

} // namespace Tindrel
