#pragma once

#include "dsp/model/SessionModel.h"

#include <array>

namespace Tindrel
{

// The rack's modulation result for one block: the audio block copies signal,
// alien and tightness into the voices' globals and publishes all of it as telemetry.
struct LiveModulationState
{
    float cutoff = 0.72f;                         // sculpt cutoff 0.02..0.99 after modulation
    float morph = 0.0f;                           // sculpt morph 0..1
    float signal = 0.2f;                          // signal macro 0..1
    float alien = 0.22f;                          // warp macro 0..1
    float tightness = 0.5f;                       // 0..1
    float fxMixScale = 1.0f;                      // factor on every slot mix, 0.15..1.45
    std::array<float, kNumMasterLfos> lfoValue{}; // raw outputs -1..1; 0 when off
};

static_assert (std::is_trivially_copyable_v<LiveModulationState>);

} // namespace Tindrel
