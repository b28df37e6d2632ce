#include "VoiceModelIndex.h"
#include "VoiceModels.h"
#include "dsp/math/FastTanh.h"

#include <algorithm>
#include <cmath>

namespace Tindrel
{

namespace
{
    // Stroke rates are gestures, not pitches: they ignore the voice's frequency.
    float strokeRate (const VoiceSample& s, int model) noexcept
    {
        switch (model)
        {
            case FrictionModel::SandpaperBrush:
                return 90.0f + 170.0f * s.T;
            case FrictionModel::WireScrape:
                return 45.0f + 115.0f * s.T;
            case FrictionModel::VinylDrag:
                return 6.0f + 18.0f * s.M;
            default:
                return 16.0f + 59.0f * s.M;
        }
    }

    float airGain (int model) noexcept
    {
        switch (model)
        {
            case FrictionModel::AirBreath:
                return 0.24f;
            case FrictionModel::SandpaperBrush:
                return 0.14f;
            default:
                return 0.07f;
        }
    }

    // Modulated noise through the normalised bank (models 0..4).
    float renderRubbedBank (VoiceSample& s, int model) noexcept
    {
        SubVoice& v = s.voice;
        const float attack = s.e ((1.0f - s.T) * 0.062f + 0.008f);
        const float env = (1.0f - attack) * s.e (std::max (0.65f * s.D, 0.035f));
        s.adv (v.phase, strokeRate (s, model));

        float source = s.pink, modulation = 1.0f;
        if (model == FrictionModel::AirBreath)
            source = s.w;
        else
        {
            modulation = 0.5f * fastSin (v.phase) + 0.5f;
            if (model == FrictionModel::SandpaperBrush)
                source = s.w;
        }

        const float excitation = (0.45f + 0.55f * modulation) * source * env;
        float shell = s.bank (0.92f * excitation, 5);
        if (model == FrictionModel::VinylDrag)
        {
            s.takeX2();
            if (s.U2 > 0.997f)
            {
                s.takeX3();
                shell = 0.85f * shell + env * 0.42f * s.r3;
            }
            else
                shell = 0.85f * shell;
        }
        else if (model == FrictionModel::WireScrape)
        {
            s.adv (v.phase2, 1.73f * s.f);
            shell = 0.75f * shell + 0.35f * shell * fastSin (v.phase2);
        }

        float gate = 1.0f;
        if (s.W > 0.15f)
            gate = 1.0f + 0.82f * s.W * (0.5f * fastTanh (3.2f * fastSin (kTwoPi * s.t * (10.0f + 38.0f * s.W))) - 0.5f);

        const float air = (0.6f * s.O + 0.4f) * airGain (model) * excitation;
        const float highPassed = s.w - 0.91f * v.lastNoise;
        v.lastNoise = s.w;

        const float body = 0.78f * gate * (0.82f * shell + air);
        const float hiss = 0.26f * s.e (std::max (0.24f * s.D, 0.012f)) * highPassed;
        return body + 0.78f * s.S * (hiss - body);
    }

    float renderNeedleScratch (VoiceSample& s) noexcept
    {
        SubVoice& v = s.voice;
        s.adv (v.phase, 22.0f + 98.0f * s.T);
        const float gate = fastSin (v.phase) > 0.25f ? 1.0f : 0.15f;
        const float highPassed = s.w - 0.9f * v.lastNoise;
        v.lastNoise = s.w;

        s.takeX2();
        float pop = 0.0f;
        if (s.U2 > 0.988f - 0.023f * s.M)
        {
            s.takeX3();
            pop = 0.468f * s.r3;
        }
        return std::min (s.t / 0.003f, 1.0f) * s.e (std::max (0.36f * s.D, 0.012f)) * (0.22f * highPassed * gate + pop) * 0.85f;
    }
} // namespace

float renderFrictionCore (VoiceSample& s) noexcept
{
    const int model = s.voice.model;
    return model == FrictionModel::NeedleScratch ? renderNeedleScratch (s) : renderRubbedBank (s, model);
}

} // namespace Tindrel
