#pragma once

// One span of frames through the instrument: every sub-voice renders its run,
// then the mixed buses pass the effects chain frame by frame.

#include "engine/effects/MasterFxRack.h"
#include "engine/voices/TindrelVoiceEngine.h"

namespace Tindrel
{

inline void renderVoiceRackSpan (TindrelVoiceEngine& voiceEngine, MasterFxRack& fxRack, int frames, int activeVoiceCount,
                                 const std::array<VoiceParams, kNumVoices>& voices, std::array<float, kNumVoices>& meters,
                                 const MasterFxParams& master, const GlobalParams& voiceGlobals,
                                 const LiveModulationState& modulation, float* left, float* right) noexcept
{
    voiceEngine.renderSpan (frames, activeVoiceCount, voices, meters);
    const VoiceSpanBuses& buses = voiceEngine.getSpanBuses();
    for (int i = 0; i < frames; ++i)
    {
        const auto f = static_cast<std::size_t> (i);
        float outLeft, outRight;
        fxRack.processFrame (buses.sendLeft[f], buses.sendRight[f], buses.dryLeft[f], buses.dryRight[f], outLeft, outRight,
                             master, voiceGlobals, &modulation);
        left[i] = outLeft;
        if (right != nullptr)
            right[i] = outRight;
    }
}

} // namespace Tindrel
