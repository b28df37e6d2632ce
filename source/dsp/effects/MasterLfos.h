#pragma once

#include "LiveModulationState.h"
#include "dsp/model/SessionModel.h"

#include <array>
#include <cstdint>

namespace Tindrel
{

// The two tempo-synced master LFOs, advanced once per block, pushing their
// targets in the block's modulation.
class MasterLfos
{
public:
    // Phases and the random shapes' values back to 0; the generator keeps running.
    void reset() noexcept;

    // Advances every enabled LFO by blockBeats beats, writes m.lfoValue and adds
    // each LFO's amount to its target (LFO 1 after LFO 0, so both may stack).
    void apply (const MasterFxParams& fx, double blockBeats, LiveModulationState& m) noexcept;

private:
    float advance (int index, const MasterLfoParams& lfo, double blockBeats) noexcept;
    float nextSignedDraw() noexcept;

    std::array<double, kNumMasterLfos> lfoPhase{};
    std::array<float, kNumMasterLfos> lfoHold{};
    std::array<float, kNumMasterLfos> lfoSmooth{};
    std::array<float, kNumMasterLfos> lfoTarget{};
    std::uint32_t rng = 0x73e2a91du;
};

} // namespace Tindrel
