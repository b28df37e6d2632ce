#include "VoiceModelIndex.h"
#include "VoiceModels.h"

#include <algorithm>
#include <cmath>

namespace Tindrel
{

namespace
{
    float carrierFrequency (const VoiceSample& s, int model, float k) noexcept
    {
        switch (model)
        {
            case MicroModel::WaterDroplet:
                return s.f * (0.65f + (1.2f + 1.6f * s.T) * (1.0f - k));
            case MicroModel::InsectClick:
                return s.f * (1.0f + 0.35f * fastSin ((90.0f + 150.0f * s.T) * s.t));
            case MicroModel::TapeSplice:
                return s.f * (1.4f - 0.8f * (1.0f - k));
            default:
                return s.f;
        }
    }

    // Short taps through the five-mode bank and a held FM tone.
    float renderTappedBank (VoiceSample& s, int model) noexcept
    {
        SubVoice& v = s.voice;
        const float burst = s.burst (1.45f, 4, [] (int) { return 0.28f; });
        const float k = s.e (std::max (0.42f * s.D, 0.008f));
        const float fc = carrierFrequency (s, model, k);
        const float noiseGain = model == MicroModel::VinylStatic ? 0.14f : 0.03f;
        const float shell = s.bank (noiseGain * s.w * k + burst, 5);

        s.adv (v.phase, std::max (fc, 60.0f));
        s.adv (v.phase2, 2.71f * s.f);

        float fm = fastSin (3.2f * s.W * fastSin (v.phase2) + v.phase);
        const int holdPeriod = std::max (static_cast<int> (14.0f * s.W + 1.0f), 1);
        if (v.holdCounter % holdPeriod == 0)
            v.holdValue = fm;
        ++v.holdCounter;
        const float held = v.holdValue;
        fm *= k;

        float base = 0.0f;
        if (model == MicroModel::VinylStatic)
            base = 0.32f * s.w * k + 0.65f * burst + 0.6f * shell;
        else if (model == MicroModel::WaterDroplet)
            base = 0.92f * k * fastSin (v.phase) + 0.35f * shell;
        else
            base = 0.86f * shell + (0.75f * s.M + 0.25f) * 0.38f * k * fastSin (v.phase);

        const float mixed = base + 0.85f * s.W * (0.82f * (fm + 0.72f * s.W * (held - fm)) + 0.52f * shell - base);
        const float clean = 0.85f * s.e (std::max (0.18f * s.D, 0.002f)) * fastSin (v.phase) + (s.isFirst() ? 0.95f : 0.0f);
        return mixed + 0.82f * s.S * (clean - mixed);
    }

    float renderDiracClick (VoiceSample& s) noexcept
    {
        s.adv (s.voice.phase, s.f);
        const float env = s.e (std::max (0.0012f + 0.0064f * s.D, 0.0007f));
        const float impulse = s.n == 0 ? 1.25f : (s.n == 1 ? -0.75f : 0.0f);
        return 0.92f * ((0.35f * s.M + 0.55f) * fastSin (s.voice.phase) * env + (0.55f * s.T + 0.45f) * impulse);
    }
} // namespace

float renderMicroCore (VoiceSample& s) noexcept
{
    const int model = s.voice.model;
    return model == MicroModel::DiracClick ? renderDiracClick (s) : renderTappedBank (s, model);
}

} // namespace Tindrel
