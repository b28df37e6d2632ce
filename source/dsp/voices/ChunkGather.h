#pragma once

// The per-sample pass of a chunk: each sample's noise and decays, read in the
// order the hit reads them, for the core and for the layers after it. Each
// model file instantiates it on its own gather, so that the gather is inlined
// and the sample's noise and decays stay in registers across it.

#include <algorithm>

#include "VoiceChunk.h"
#include "VoiceSample.h"

namespace Tindrel
{

// Pure models: a struck four-mode body fills in what the signal and warp macros leave.
inline float foleyShare (const SubVoice& v) noexcept
{
    return std::max (1.0f - v.signalWeight - v.warpWeight, 0.0f);
}

struct FoleyLanes
{
    ChunkLane strike, noise, body;
};

// The layers a hit gathers for beside its core, fixed for the hit.
struct GatheredLayers
{
    bool signal, warp, foley;
    bool foleyFollowsCore; // the foley body rings sample by sample after the core
};

inline float signalDecayTime (const SubVoice& v) noexcept
{
    return std::max ((0.55f - 0.37f * v.signalWeight) * v.decayTime, 0.008f);
}

// Gathers count samples: the core's, then the foley strike and noise or the
// signal layer's decay, then the ring's sweep; their phases and sines are
// worked later across the chunk.
template <auto gather>
void gatherChunk (SubVoice& v, float sampleRate, ChunkLanes& lanes, FoleyLanes& foley, GatheredLayers layers, int count) noexcept
{
    const std::int32_t startAge = v.age;
    ChunkDecays decays;
    beginChunkDecays (v, decays, count);
    CarriedNoise noise{ v.rng, v.pinkState };
    for (int i = 0; i < count; ++i)
    {
        const auto at = static_cast<std::size_t> (i);
        v.age = startAge + i;
        VoiceSample s (v, noise, sampleRate, decays, i);
        gather (s, lanes, i);
        if (layers.foley)
        {
            foley.strike[at] = 0.45f * s.e (0.012f) * s.pink + (s.isFirst() ? 1.45f : 0.0f);
            foley.noise[at] = 0.14f * s.e (0.035f) * s.pink;
            if (layers.foleyFollowsCore)
                foley.body[at] = s.bank (foley.strike[at], 4);
        }
        else if (layers.signal)
            lanes.signalDecay[at] = s.e (signalDecayTime (v));
        if (layers.warp)
            lanes.ringPhase[at] = s.e (0.045f);
        lanes.pinkAfter[at] = noise.pinkState;
        lanes.coreHeld[at] = v.holdValue;
        if (decays.restartedRow >= 0)
            followRestartedDecays (v, decays);
    }
    v.age = startAge;
    v.rng = noise.rng;
    v.pinkState = noise.pinkState;
    endChunkDecays (v, decays);
}

// One gatherChunk for each of a core's models, picked once a chunk, so that
// each gather works with its model as a constant: gathers[m] gathers model m,
// the last one any model past them.
template <auto... gathers>
void gatherChunkOfModel (SubVoice& v, float sampleRate, ChunkLanes& lanes, FoleyLanes& foley, GatheredLayers layers,
                         int count) noexcept
{
    using Gather = void (*) (SubVoice&, float, ChunkLanes&, FoleyLanes&, GatheredLayers, int) noexcept;
    static constexpr Gather byModel[]{ gatherChunk<gathers>... };
    const auto model = std::min (static_cast<std::size_t> (v.model), sizeof...(gathers) - 1);
    byModel[model](v, sampleRate, lanes, foley, layers, count);
}

} // namespace Tindrel
