#pragma once

// The cores of each role's recipes, one role family per source file.

#include "ChunkGather.h"
#include "VoiceChunk.h"
#include "VoiceSample.h"

namespace Tindrel
{

bool isWaveguideModel (int model) noexcept;

// A core worked a chunk at a time: gather is gatherChunk on the core's
// per-sample gather, then finish works the whole chunk.
struct ChunkCore
{
    void (*gather) (SubVoice& v, float sampleRate, ChunkLanes& lanes, FoleyLanes& foley, GatheredLayers layers,
                    int count) noexcept;
    void (*finish) (SubVoice& v, ChunkLanes& lanes, int count) noexcept;
};

using CoreRecipe = float (*) (VoiceSample&) noexcept;

template <CoreRecipe recipe>
void gatherWhole (VoiceSample& s, ChunkLanes& lanes, int i) noexcept
{
    lanes.value[static_cast<std::size_t> (i)] = recipe (s);
}

inline void finishNothing (SubVoice&, ChunkLanes&, int) noexcept {}

// A core that works each sample whole. Defined beside its recipe, the recipe
// is inlined into the gather pass.
template <CoreRecipe recipe>
inline constexpr ChunkCore kSampleCore{ gatherChunk<gatherWhole<recipe>>, finishNothing };

// The pure models' cores.
extern const ChunkCore kPureSubSineCore, kOpticalScratchCore, kDiracClickCore, kResonatorCore, kNeedleScratchCore;

// The layered models' cores.
extern const ChunkCore kSweptBodyCore, kStruckBankCore, kTappedBankCore, kWaveguideCore, kRubbedBankCore, kBowedBarCore;
extern const ChunkCore kAnomalyCore;

} // namespace Tindrel
