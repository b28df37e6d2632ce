#pragma once

// Core sample of each role's recipes, one role family per source file.

#include "VoiceChunk.h"
#include "VoiceSample.h"

namespace Tindrel
{

float renderPureSubSineCore (VoiceSample& s) noexcept;
float renderOpticalScratchCore (VoiceSample& s) noexcept;
float renderDiracClickCore (VoiceSample& s) noexcept;
float renderResonatorCore (VoiceSample& s) noexcept;
float renderNeedleScratchCore (VoiceSample& s) noexcept;

bool isWaveguideModel (int model) noexcept;

// A core worked a chunk at a time: gather runs once per sample, in the order
// the hit reads its noise and decays, then finish works the whole chunk.
struct ChunkCore
{
    void (*gather) (VoiceSample& s, ChunkLanes& lanes, int i) noexcept;
    void (*finish) (SubVoice& v, ChunkLanes& lanes, int count) noexcept;
};

extern const ChunkCore kSweptBodyCore, kStruckBankCore, kTappedBankCore, kWaveguideCore, kRubbedBankCore, kBowedBarCore;
extern const ChunkCore kAnomalyCore;

} // namespace Tindrel
