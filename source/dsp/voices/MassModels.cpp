#include "VoiceModelIndex.h"
#include "VoiceModels.h"

#include <algorithm>
#include <cmath>

namespace Tindrel
{

namespace
{
    struct PitchSweep
    {
        float timeConstant;
        float depthFactor;
    };

    PitchSweep pitchSweepFor (int model, float tension, float decay) noexcept
    {
        switch (model)
        {
            case MassModel::ChestThump:
                return { 0.014f, 0.65f };
            case MassModel::RubberMembrane:
                return { 0.065f, 1.45f };
            case MassModel::SubDrop:
                return { std::max (0.45f * decay, 0.05f), 2.1f };
            case MassModel::TectonicRumble:
                return { 0.08f, 0.4f };
            default:
                return { 0.04f * (1.0f - tension) + 0.015f, 1.0f };
        }
    }

    // Swept, frequency-modulated sine body with a three-mode shell.
    float renderSweptBody (VoiceSample& s, int model) noexcept
    {
        SubVoice& v = s.voice;
        const float amp = s.e (std::max (0.52f * s.D, 0.022f));
        const float depth = 3.0f * s.T + 1.6f;
        const PitchSweep sweep = pitchSweepFor (model, s.T, s.D);

        float bodyFrequency = s.f * (1.0f + depth * sweep.depthFactor * s.e (std::max (sweep.timeConstant, 0.008f)));
        if (model == MassModel::RubberMembrane)
            bodyFrequency *= 1.0f + fastSin (28.0f * s.t) * 0.14f * s.T * amp;

        s.adv (v.phase, bodyFrequency);
        const float modulatorRatio = model == MassModel::TectonicRumble ? 1.27f : 1.5f + 1.218f * (0.6f * s.M + 0.4f * s.W);
        s.adv (v.phase2, bodyFrequency * modulatorRatio);

        const float modIndex = 3.06f * (0.65f * s.W + 0.35f * s.M) + 0.14f;
        float x = fastSin (fastSin (v.phase2) * s.e (std::max (0.28f * s.D, 0.015f)) * modIndex + v.phase);

        if (model == MassModel::TectonicRumble)
        {
            // Shares the output stage's tone state on purpose: the rumble's low-pass feeds the tone filter.
            v.toneState = flushToZero (v.toneState + (2.2f * s.pink - v.toneState) * 0.06f);
            x = 0.72f * x + (0.6f * s.M + 0.4f) * 0.85f * v.toneState;
        }

        const float drive = 0.48f * s.pink * s.e ((1.0f - s.T) * 0.007f + 0.003f) + (s.isFirst() ? 1.1f : 0.0f);
        const float shell = s.bank (drive, 3);

        const float harmonic = s.e (std::max (0.25f * s.D, 0.018f)) * 0.22f * fastSin (2.0f * v.phase);
        if (s.W > 0.18f)
            x = fastSin ((1.0f + 3.6f * (s.W - 0.18f) * amp) * x);

        const float shellGain = model == MassModel::HollowSub || model == MassModel::ChestThump ? 0.58f : 0.32f;
        const float body = ((harmonic + x) * amp * 0.88f + (0.65f * s.O + 0.35f) * shell * shellGain) * 1.12f;
        const float click = s.n < 10 ? 0.42f * (1.0f - s.age() / 10.0f) : 0.0f;
        const float clean = 0.94f * amp * fastSin (v.phase) + s.O * click;
        return body + 0.82f * s.S * (clean - body);
    }

    float renderPureSubSine (VoiceSample& s) noexcept
    {
        SubVoice& v = s.voice;
        constexpr float attack = 0.0012f;
        const float env = s.t < attack ? s.t / attack : flushToZero (std::exp (-(s.t - attack) / std::max (0.58f * s.D, 0.025f)));
        s.adv (v.phase, s.f * (1.0f + (s.T + 0.15f) * s.e (0.014f * s.T + 0.004f)));
        const float click =
            s.n <= 17 ? (0.55f * s.O + 0.35f) * (1.0f - s.age() / 18.0f) * fastSin (0.58f * s.age()) * 0.52f : 0.0f;
        return (env * (fastSin (v.phase) + (0.22f * s.M + 0.14f) * fastSin (2.0f * v.phase)) * 0.96f + click) * 1.18f;
    }
} // namespace

float renderMassCore (VoiceSample& s) noexcept
{
    const int model = s.voice.model;
    return model == MassModel::PureSubSine ? renderPureSubSine (s) : renderSweptBody (s, model);
}

} // namespace Tindrel
