#include "TindrelVoiceEngine.h"
#include "VoiceModelIndex.h"
#include "VoiceModels.h"

#include <algorithm>
#include <cmath>

namespace Tindrel
{

namespace
{
    constexpr int kSilenceGraceSamples = 1200;
    constexpr float kSilenceThreshold = 0.0001f;

    float renderSilence (VoiceSample&) noexcept
    {
        return 0.0f; // a restored session may carry any role
    }

    bool isMass (const VoiceSample& s) noexcept
    {
        return s.voice.role == roleIndex (VoiceRole::Mass);
    }

    // Pure models: a struck four-mode body fills in what the signal and warp macros leave.
    float applyFoleyLayer (VoiceSample& s, float c) noexcept
    {
        const float share = std::max (1.0f - s.S - s.W, 0.0f);
        if (share <= 0.04f)
            return c;
        const float x = 0.45f * s.e (0.012f) * s.pink + (s.isFirst() ? 1.45f : 0.0f);
        const float body = s.bank (x, 4);
        return c + ((1.15f * body + 0.32f * c + 0.14f * s.e (0.035f) * s.pink) - c) * std::min (0.85f * share, 0.85f);
    }

    // Other models: pull towards a clean decaying sine with a click.
    float applySignalLayer (VoiceSample& s, float c) noexcept
    {
        if (s.S <= 0.06f)
            return c;
        s.adv (s.voice.layerPhase, s.f);
        const float tau = std::max ((0.55f - 0.37f * s.S) * s.D, 0.008f);
        const float click = s.n < 8 ? (1.0f - s.age() / 8.0f) * 0.75f : 0.0f;
        const float clickWeight = isMass (s) ? 0.35f : 0.65f;
        return c + 0.86f * s.S * (fastSin (s.voice.layerPhase) * s.e (tau) * 0.88f + click * clickWeight - c);
    }

    // Wavefolding, ring modulation and (above 0.2, except Mass) sample-and-hold.
    float applyWarpLayer (VoiceSample& s, float c) noexcept
    {
        if (s.W <= 0.05f)
            return c;
        SubVoice& v = s.voice;
        const bool mass = isMass (s);
        const float fold = fastSin ((6.2f * s.W * s.W + 1.0f) * c);

        float ringFrequency = (1.0f + 0.55f * s.W * s.e (0.045f)) * s.f * (mass ? 1.618f : 1.73f + 2.14f * s.W);
        ringFrequency = ringFrequency < 48.0f ? 48.0f : std::min (ringFrequency, 0.36f * s.sr);
        s.adv (v.layerPhase, ringFrequency);

        const float ringDepth = mass ? 0.35f : 0.78f;
        float g = fold + ringDepth * s.W * ((0.85f * fastSin (v.layerPhase) + 0.45f) * fold - fold);

        if (!mass && s.W > 0.2f)
        {
            const int holdPeriod = std::max (static_cast<int> (26.0f * s.W * s.W + 2.0f), 2);
            if (v.holdCounter % holdPeriod == 0)
                v.holdValue = g;
            ++v.holdCounter;
            g += 0.95f * (s.W - 0.2f) * (v.holdValue - g);
        }
        return c + (0.92f * g - c) * std::min (1.05f * s.W, 0.96f);
    }

    float applyToneStage (VoiceSample& s, float c) noexcept
    {
        SubVoice& v = s.voice;
        const float coefficient = std::clamp (0.82f * s.O + 0.14f, 0.06f, 0.98f);
        v.toneState = flushToZero (v.toneState + (c - v.toneState) * coefficient);
        const float y = (v.toneState + 1.35f * s.O * (c - v.toneState)) * s.V * 1.15f;
        return softClip (y);
    }

    void advanceEnvelope (SubVoice& v, float out) noexcept
    {
        v.envelope = std::max (0.9985f * v.envelope, std::fabs (out));
        const int previousAge = v.age++;
        if (v.age >= v.maxSamples || (previousAge >= kSilenceGraceSamples && v.envelope < kSilenceThreshold))
        {
            v.active = false;
            v.envelope = 0.0f;
        }
    }

    using CoreRecipe = float (*) (VoiceSample&) noexcept;

    template <CoreRecipe core, bool pure>
    float renderSample (SubVoice& voice, float sampleRate) noexcept
    {
        VoiceSample s (voice, sampleRate);
        float c = core (s);
        c = pure ? applyFoleyLayer (s, c) : applySignalLayer (s, c);
        c = applyWarpLayer (s, c);
        const float out = applyToneStage (s, c);
        advanceEnvelope (voice, out);
        return out;
    }

    // The role and layer choice are fixed for a hit, so a run resolves them once.
    template <CoreRecipe core, bool pure>
    int renderRun (SubVoice& voice, float sampleRate, float* out, int frames) noexcept
    {
        for (int i = 0; i < frames; ++i)
        {
            out[i] = renderSample<core, pure> (voice, sampleRate);
            if (!voice.active)
                return i + 1;
        }
        return frames;
    }

    template <CoreRecipe core>
    int renderRunOf (SubVoice& voice, float sampleRate, float* out, int frames) noexcept
    {
        return isPureModel (voice.role, voice.model) ? renderRun<core, true> (voice, sampleRate, out, frames)
                                                     : renderRun<core, false> (voice, sampleRate, out, frames);
    }
} // namespace

float TindrelVoiceEngine::renderSubVoice (SubVoice& voice) noexcept
{
    float out = 0.0f;
    renderSubVoiceRun (voice, &out, 1);
    return out;
}

int TindrelVoiceEngine::renderSubVoiceRun (SubVoice& voice, float* out, int frames) noexcept
{
    const auto sr = static_cast<float> (sampleRate);
    switch (voice.role)
    {
        case roleIndex (VoiceRole::Mass):
            return renderRunOf<renderMassCore> (voice, sr, out, frames);
        case roleIndex (VoiceRole::Snap):
            return renderRunOf<renderSnapCore> (voice, sr, out, frames);
        case roleIndex (VoiceRole::Micro):
            return renderRunOf<renderMicroCore> (voice, sr, out, frames);
        case roleIndex (VoiceRole::Resonator):
            return renderRunOf<renderResonatorCore> (voice, sr, out, frames);
        case roleIndex (VoiceRole::Friction):
            return renderRunOf<renderFrictionCore> (voice, sr, out, frames);
        case roleIndex (VoiceRole::Anomaly):
            return renderRunOf<renderAnomalyCore> (voice, sr, out, frames);
        default:
            return renderRunOf<renderSilence> (voice, sr, out, frames);
    }
}

} // namespace Tindrel
