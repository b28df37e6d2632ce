#include "VoiceModelIndex.h"
#include "VoiceModels.h"

#include <algorithm>
#include <cmath>

namespace Tindrel
{

namespace
{
    float extraTone (VoiceSample& s, int model, float shell) noexcept
    {
        SubVoice& v = s.voice;
        switch (model)
        {
            case SnapModel::GlassShard:
            case SnapModel::IceCrack:
                s.adv (v.phase2, s.f * (2.8f + 2.4f * s.T));
                return 0.55f * fastSin (v.phase2) * shell + 0.25f * s.w * s.e (0.018f);
            case SnapModel::RimWhip:
                s.adv (v.phase2, s.f * (0.8f + 3.2f * s.e (0.012f)));
                return 0.65f * s.e (0.025f) * fastSin (v.phase2);
            case SnapModel::PlasticPop:
            {
                const float k = s.e (0.016f);
                s.adv (v.phase2, s.f * (0.7f + 1.8f * (1.0f - k)));
                return 0.72f * k * fastSin (v.phase2);
            }
            default:
                return 0.0f;
        }
    }

    // Burst taps and noise through the five-mode bank.
    float renderStruckBank (VoiceSample& s, int model) noexcept
    {
        SubVoice& v = s.voice;
        const float burst = s.burst (1.4f, 11, [] (int d) { return (1.0f - static_cast<float> (d) / 12.0f) * 0.36f; });
        const float noise = s.w * s.e (std::max ((0.34f * s.O + 0.24f) * s.D, 0.012f));
        const float shell = s.bank ((0.06f * s.M + 0.04f) * noise + burst, 5);
        const float x = extraTone (s, model, shell);

        s.adv (v.phase, s.f * (1.5f + 2.9f * s.W));
        const float ringing = 1.05f * fastSin (v.phase) * (0.85f * shell + 0.45f * noise) + 0.45f * shell;
        const float dull = 0.26f * burst + 0.26f * noise + 0.88f * shell + x;
        const float mixed = dull + 0.85f * s.W * (ringing - dull);
        const float crack = (0.55f * burst + 0.48f * s.w * s.e (std::max (0.16f * s.D, 0.005f))) * (0.5f * s.O + 0.5f) * 1.05f;
        return mixed + 0.78f * s.S * (crack - mixed);
    }

    float renderOpticalScratch (VoiceSample& s) noexcept
    {
        SubVoice& v = s.voice;
        const float env = s.e (std::max (0.32f * s.D, 0.008f));
        s.adv (v.phase, s.f * (1.6f + 4.5f * s.e (0.0045f)));
        const float p = env * (0.55f * fastSin (v.phase) + 0.45f * s.w);
        const float highPassed = p - 0.86f * v.lastNoise;
        v.lastNoise = p;
        const float click = s.n < 6 ? 0.605f * (1.0f - s.age() / 6.0f) : 0.0f;
        return (0.88f * highPassed + click) * 1.05f;
    }
} // namespace

float renderSnapCore (VoiceSample& s) noexcept
{
    const int model = s.voice.model;
    return model == SnapModel::OpticalScratch ? renderOpticalScratch (s) : renderStruckBank (s, model);
}

} // namespace Tindrel
