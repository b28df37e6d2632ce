#pragma once

// One span of frames through the instrument: every sub-voice renders its run,
// then the mixed buses pass the effects chain.

#include "dsp/effects/MasterFxRack.h"
#include "dsp/voices/TindrelVoiceEngine.h"

#include <algorithm>

namespace Tindrel
{

// A span starts on a frame whose due triggers have fired and runs up to the
// next trigger, the end of the frames or the length of the buses.
inline int spanEndFor (int spanStart, int frames, int nextTriggerOffset) noexcept
{
    return std::clamp (nextTriggerOffset, spanStart + 1, std::min (frames, spanStart + VoiceSpanBuses::kMaxFrames));
}

inline void renderVoiceRackSpan (TindrelVoiceEngine& voiceEngine, MasterFxRack& fxRack, int frames, int activeVoiceCount,
                                 const std::array<VoiceParams, kNumVoices>& voices, std::array<float, kNumVoices>& meters,
                                 const MasterFxParams& master, const GlobalParams& voiceGlobals,
                                 const LiveModulationState& modulation, float* left, float* right) noexcept
{
    voiceEngine.renderSpan (frames, activeVoiceCount, voices, meters);
    const VoiceSpanBuses& buses = voiceEngine.getSpanBuses();
    // A mono or channel-less output still runs the stereo chain.
    std::array<float, VoiceSpanBuses::kMaxFrames> unusedLeft, unusedRight;
    fxRack.processBlock (buses.sendLeft.data(), buses.sendRight.data(), buses.dryLeft.data(), buses.dryRight.data(),
                         left != nullptr ? left : unusedLeft.data(), right != nullptr ? right : unusedRight.data(), frames,
                         master, voiceGlobals, &modulation);
}

} // namespace Tindrel
