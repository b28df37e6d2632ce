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
float renderAnomalyCore (VoiceSample& s) noexcept;

// Cores worked a chunk at a time: gather runs once per sample, in the order
// the hit reads its noise and decays, then finish works the whole chunk.
struct SweptBodyCore
{
    static void gather (VoiceSample& s, ChunkLanes& lanes, int i) noexcept;
    static void finish (SubVoice& v, ChunkLanes& lanes, int count) noexcept;
};

bool isWaveguideModel (int model) noexcept;

struct WaveguideCore
{
    static void gather (VoiceSample& s, ChunkLanes& lanes, int i) noexcept;
    static void finish (SubVoice& v, ChunkLanes& lanes, int count) noexcept;
};

struct StruckBankCore
{
    static void gather (VoiceSample& s, ChunkLanes& lanes, int i) noexcept;
    static void finish (SubVoice& v, ChunkLanes& lanes, int count) noexcept;
};

struct TappedBankCore
{
    static void gather (VoiceSample& s, ChunkLanes& lanes, int i) noexcept;
    static void finish (SubVoice& v, ChunkLanes& lanes, int count) noexcept;
};

struct RubbedBankCore
{
    static void gather (VoiceSample& s, ChunkLanes& lanes, int i) noexcept;
    static void finish (SubVoice& v, ChunkLanes& lanes, int count) noexcept;
};

} // namespace Tindrel
