#pragma once

#include "LiveModulationState.h"
#include "dsp/model/SessionModel.h"

namespace Tindrel
{

// Moves the signal and warp macros on a Lissajous path around the pad's centre.
class Orbiter
{
public:
    void reset() noexcept { orbitPhase = 0.0; }

    // Advances by one block of blockBeats beats and bends m.signal and m.alien
    // (does nothing while the orbiter is off).
    void apply (const MasterFxParams& fx, double blockBeats, LiveModulationState& m) noexcept;

    double getPhase() const noexcept { return orbitPhase; }

private:
    double orbitPhase = 0.0; // 0..2
};

} // namespace Tindrel
