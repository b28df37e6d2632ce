#pragma once

// The swept body's last steps for one sample, shared by its chunk loops and
// by the tectonic rumble's chain: the rumble's low-pass is the tone stage's
// state, read the sample after, so from that low-pass to the tone stage its
// samples run one after another.

#include <cstddef>

#include "VoiceChunk.h"
#include "VoiceModelIndex.h"

namespace Tindrel
{

inline bool isTectonicRumble (const SubVoice& v) noexcept
{
    return v.role == roleIndex (VoiceRole::Mass) && v.model == MassModel::TectonicRumble;
}

// Above 0.18 warp the body folds its modulated sine, harder as it sounds louder.
inline bool foldsSweptBody (const SubVoice& v) noexcept
{
    return v.warpWeight > 0.18f;
}

inline float sweptCleanPull (const SubVoice& v) noexcept
{
    return 0.82f * v.signalWeight;
}

[[gnu::always_inline]] inline float sweptFoldGain (float foldDepth, float amp) noexcept
{
    return 1.0f + foldDepth * amp;
}

// The folded body with its harmonic and the rung shell, pulled towards the clean sine.
[[gnu::always_inline]] inline float blendSweptBody (float harmonic, float x, float amp, float shell, float clean,
                                                    float cleanPull) noexcept
{
    const float body = ((harmonic + x) * amp * 0.88f + shell) * 1.12f;
    return body + cleanPull * (clean - body);
}

// What the rumble's finish leaves in the core lanes for its chain: the
// pink noise and the modulated sine already scaled for the low-pass's sum.
struct RumbleLanes
{
    ChunkLane &amp, &clean, &foldGain, &pink, &harmonic, &x, &shell;
};

inline RumbleLanes rumbleLanes (ChunkLanes& lanes) noexcept
{
    auto& core = lanes.core;
    return { core[0], core[9], core[2], core[4], core[6], core[7], core[8] };
}

struct RumbleChain
{
    float level, cleanPull;
    bool folds;
};

inline RumbleChain rumbleChainOf (const SubVoice& v) noexcept
{
    return { (0.6f * v.material + 0.4f) * 0.85f, sweptCleanPull (v), foldsSweptBody (v) };
}

// The rumble's low-pass steps state on, and the body of sample at follows from it.
[[gnu::always_inline]] inline float rumbleBodyStep (const RumbleChain& chain, const RumbleLanes& lanes, std::size_t at,
                                                    float& state) noexcept
{
    state = flushToZero (state + (lanes.pink[at] - state) * 0.06f);
    float x = lanes.x[at] + chain.level * state;
    if (chain.folds)
        x = fastSin (lanes.foldGain[at] * x);
    return blendSweptBody (lanes.harmonic[at], x, lanes.amp[at], lanes.shell[at], lanes.clean[at], chain.cleanPull);
}

} // namespace Tindrel
