#pragma once

#include "dsp/model/SessionModel.h"
#include "plugin/host/HostParameters.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace Tindrel
{

// Host-parameter values the mapping pass wants the host to see. One slot per
// parameter (index into kHostParameterSpecs), the latest value wins, so it never
// overflows. The processor sends them after the pass, with no lock held.
class HostParameterPushes
{
public:
    static constexpr int capacity = kNumHostParameters;

    // An index outside the parameters records nothing.
    void set (int parameterIndex, float plainValue) noexcept
    {
        if (parameterIndex < 0 || parameterIndex >= capacity)
            return;
        values[(size_t)parameterIndex] = plainValue;
        pendingMask |= std::uint32_t{ 1 } << parameterIndex;
    }

    bool has (int parameterIndex) const noexcept
    {
        return parameterIndex >= 0 && parameterIndex < capacity && ((pendingMask >> parameterIndex) & 1u) != 0;
    }

    float valueOf (int parameterIndex) const noexcept { return has (parameterIndex) ? values[(size_t)parameterIndex] : 0.0f; }
    bool empty() const noexcept { return pendingMask == 0; }
    void clear() noexcept { pendingMask = 0; }

private:
    std::array<float, capacity> values{};
    std::uint32_t pendingMask = 0;
};

// What the mapping pass may touch of the processor's live session. The pass only
// try-locks `stateLock` and writes the records while holding it.
struct MappedSessionAccess
{
    juce::SpinLock& stateLock;
    GlobalParams& globals;
    VoiceArray& voices;
    BankArray& banks;
    MasterFxParams& masterFx;
    HostParameterPushes& hostPushes;
};

} // namespace Tindrel
