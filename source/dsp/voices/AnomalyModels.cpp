#include "VoiceModelIndex.h"
#include "VoiceModels.h"

#include <algorithm>
#include <cmath>

namespace Tindrel
{

namespace
{
    float renderCircuitZap (VoiceSample& s, float amp) noexcept
    {
        const float k = s.e ((1.0f - s.T) * 0.037f + 0.008f);
        const float phase = s.adv (s.voice.phase, s.f * (0.4f + 6.5f * k));
        return amp * softClip ((3.0f * s.M + 1.8f) * fastSin (phase));
    }

    float renderFmPing (VoiceSample& s, float amp) noexcept
    {
        SubVoice& v = s.voice;
        s.adv (v.phase, s.f);
        s.adv (v.phase2, s.f * (1.414f + 3.318f * s.M));
        return amp * fastSin (v.phase + s.e (std::max (0.32f * s.D, 0.015f)) * (0.6f + 4.9f * s.T) * fastSin (v.phase2));
    }

    float renderPhaseTear (VoiceSample& s, float amp) noexcept
    {
        SubVoice& v = s.voice;
        // The map is chaotic: a one-ulp difference in either step grows into a
        // different waveform within a few hundred samples, so it keeps the
        // library's own sine and cosine.
        const float x = std::sin ((2.4f + 2.4f * s.T) * v.chaosX + 1.5f * v.chaosY);
        v.chaosX = x;
        const float y = std::cos (2.1f * v.chaosY - 1.3f * x);
        v.chaosY = y;
        s.adv (v.phase, s.f * (1.0f + 0.5f * s.M * x));
        return amp * fastSin (v.phase + 2.4f * y);
    }

    float renderDataCrackle (VoiceSample& s, float amp) noexcept
    {
        SubVoice& v = s.voice;
        int holdPeriod = static_cast<int> (42.0f - 38.0f * s.O);
        if (holdPeriod < 3)
            holdPeriod = 2;
        if (v.holdCounter % holdPeriod == 0)
        {
            s.takeX2();
            if (s.U2 < 0.5f * s.T + 0.35f)
            {
                s.takeX3();
                v.holdValue = s.r3;
            }
            else
                v.holdValue = 0.0f;
        }
        v.holdCounter += sharedHoldStep (v);
        const float phase = s.adv (v.phase, s.f);
        return amp * v.holdValue * (0.72f + 0.55f * fastSin (phase));
    }

    float renderGranularBurst (VoiceSample& s, float amp) noexcept
    {
        SubVoice& v = s.voice;
        const float grainPosition = (24.0f + 86.0f * s.T) * s.t;
        const float g = grainPosition - std::floor (grainPosition);
        const float window = fastSin (kPi * g);
        if (g < 0.03f)
        {
            s.takeX2();
            v.holdValue = 2.0f * s.U2 + 0.5f;
        }
        const float phase = s.adv (v.phase, std::max (v.holdValue, 0.5f) * s.f);
        return amp * window * fastSin (phase);
    }

    float renderTelemetryPip (VoiceSample& s) noexcept
    {
        float ratio = 1.0f;
        if (s.t > std::max (0.22f * s.D, 0.012f))
            ratio = s.M > 0.5f ? 1.4983f : 2.0f;
        const float phase = s.adv (s.voice.phase, ratio * s.f);
        return fastSin (phase) * std::min (s.t / 0.0015f, 1.0f) * s.e (std::max (0.42f * s.D, 0.016f)) * 0.86f;
    }

    float renderAnomalyBase (VoiceSample& s, int model) noexcept
    {
        const float amp = s.e (std::max (0.56f * s.D, 0.025f));
        switch (model)
        {
            case AnomalyModel::FmPing:
                return renderFmPing (s, amp);
            case AnomalyModel::PhaseTear:
                return renderPhaseTear (s, amp);
            case AnomalyModel::DataCrackle:
                return renderDataCrackle (s, amp);
            case AnomalyModel::GranularBurst:
                return renderGranularBurst (s, amp);
            case AnomalyModel::TelemetryPip:
                return renderTelemetryPip (s);
            default:
                return renderCircuitZap (s, amp);
        }
    }
} // namespace

float renderAnomalyCore (VoiceSample& s) noexcept
{
    const int model = s.voice.model;
    const float core = renderAnomalyBase (s, model);
    const float shell = s.bank (s.isFirst() ? 1.35f : 0.0f, 3);
    if (model == AnomalyModel::TelemetryPip)
        return core;
    const float blend = 0.68f * core + 0.52f * shell;
    return blend + (0.35f + 0.65f * s.W) * (0.96f * core - blend);
}

} // namespace Tindrel
