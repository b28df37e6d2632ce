#pragma once

// A chunk of one sub-voice's run, worked stage after stage: first what each
// sample carries over from the one before (noise, decays, phases), one sample
// after another, then the rest across the whole chunk, so that samples that do
// not wait on each other are worked side by side.

#include <array>
#include <tuple>
#include <utility>

#include "SubVoice.h"
#include "VoiceModelIndex.h"

namespace Tindrel
{

constexpr int kChunkFrames = 256;

using ChunkLane = std::array<float, kChunkFrames>;

struct ChunkLanes
{
    ChunkLane value;                                          // the sample, stage after stage
    ChunkLane signalPhase, signalDecay;                       // the signal layer's sine
    ChunkLane ringPhase, warped;                              // the warp layer
    ChunkLane coreHeld;                                       // the held value each sample's core left
    std::array<std::array<float, 3>, kChunkFrames> pinkAfter; // the pink state after each sample
    std::array<ChunkLane, 10> core;                           // what a staged core keeps between its passes
    float sampleRate;                                         // for a finish pass, noted by its gather
};

inline bool hasWarpLayer (const SubVoice& v) noexcept
{
    return v.warpWeight > 0.05f;
}

// Above 0.2 warp the warp layer holds every few samples, except on Mass.
inline bool hasHold (const SubVoice& v) noexcept
{
    return hasWarpLayer (v) && v.role != roleIndex (VoiceRole::Mass) && v.warpWeight > 0.2f;
}

// A core that holds on the warp layer's counter steps it twice a sample while
// the warp layer holds: once for itself, then once for the warp layer.
inline int sharedHoldStep (const SubVoice& v) noexcept
{
    return hasHold (v) ? 2 : 1;
}

// The first count core lanes, for a structured binding that names them.
template <std::size_t count>
auto coreLanes (ChunkLanes& lanes) noexcept
{
    return [&]<std::size_t... lane> (std::index_sequence<lane...>)
    {
        return std::tie (lanes.core[lane]...);
    }
    (std::make_index_sequence<count>{});
}

struct NothingAlongside
{
    void operator() (std::size_t) const noexcept {}
};

// Turns the core's phase (and its second phase, if asked) by each sample's
// step in the lanes, and leaves each sample's phase there in its place.
// alongside(at) works another recursion's sample at in the same loop, so that
// neither waits idle on the other.
template <typename Alongside = NothingAlongside>
[[gnu::always_inline]] inline void turnCorePhases (SubVoice& v, ChunkLane& steps, ChunkLane& secondSteps, int count, bool second,
                                                   Alongside&& alongside = {}) noexcept
{
    float phase = v.phase, phase2 = v.phase2;
    for (std::size_t at = 0; at < static_cast<std::size_t> (count); ++at)
    {
        phase = steps[at] = wrapPhase (phase + steps[at]);
        if (second)
            phase2 = secondSteps[at] = wrapPhase (phase2 + secondSteps[at]);
        alongside (at);
    }
    v.phase = phase;
    v.phase2 = phase2;
}

// Drives modes 0..modeCount-1 with each input sample and writes their sums;
// input and output may be the same lane.
void runModalBank (SubVoice& voice, const ChunkLane& input, ChunkLane& output, int frames, int modeCount) noexcept;

} // namespace Tindrel
