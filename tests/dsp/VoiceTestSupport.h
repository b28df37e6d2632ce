#pragma once

// Shared set-up for the voice engine tests: engines live on the heap, as the
// loop renderer keeps them.

#include "dsp/voices/TindrelVoiceEngine.h"

#include <memory>
#include <vector>

namespace Tindrel::VoiceTest
{

inline std::unique_ptr<TindrelVoiceEngine> makePreparedEngine (double sampleRate = 48000.0)
{
    auto engine = std::make_unique<TindrelVoiceEngine>();
    engine->prepare (sampleRate, 512);
    return engine;
}

inline VoiceParams voiceOf (int role, int model)
{
    VoiceParams vp;
    vp.role = role;
    vp.model = model;
    vp.drift = 0.0f; // no jitter: start values follow the parameters exactly
    return vp;
}

// Globals without pitch quantisation.
inline GlobalParams steadyGlobals()
{
    GlobalParams gp;
    gp.keyLock = false;
    return gp;
}

struct ModelCase
{
    int role;
    int model;
};

inline std::vector<ModelCase> allModels()
{
    std::vector<ModelCase> models;
    for (int role = 0; role < kNumRoles; ++role)
        for (int model = 0; model < getModelCount (role); ++model)
            models.push_back ({ role, model });
    return models;
}

// The soft clipper's largest output: its value at the clamp, 4.
inline float softClipBound()
{
    return softClip (4.0f);
}

} // namespace Tindrel::VoiceTest
