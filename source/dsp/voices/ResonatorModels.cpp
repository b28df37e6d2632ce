#include "VoiceModelIndex.h"
#include "VoiceModels.h"
#include "Waveguide.h"
#include "dsp/math/VectorDispatch.h"

#include <algorithm>
#include <cmath>

namespace Tindrel
{

namespace
{
    float loopLengthFor (const VoiceSample& s, int model) noexcept
    {
        const float length = s.voice.delayLength;
        if (model == ResonatorModel::SpringTank)
            return length * (1.0f + 0.03f * fastSin (44.0f * s.t) * s.e (0.22f));
        if (model == ResonatorModel::MetalPlate)
            return length * (1.0f - 0.045f * s.T * s.e (0.045f));
        return length;
    }

    float bodyMixWeight (int model) noexcept
    {
        switch (model)
        {
            case ResonatorModel::HollowPipe:
                return 0.72f;
            case ResonatorModel::CeramicBowl:
                return 0.22f;
            case ResonatorModel::StruckGlass:
                return 0.12f;
            case ResonatorModel::SpringTank:
                return 0.62f;
            default:
                return 0.52f;
        }
    }

    // Normalised modal bank bowed by modulated pink noise.
    float renderBowedBar (VoiceSample& s) noexcept
    {
        const float attack = s.e ((1.0f - s.T) * 0.077f + 0.018f);
        const float env = s.e (std::max (0.72f * s.D, 0.06f)) * (1.0f - attack);
        const float bow = fastSin (kTwoPi * s.t * (18.0f + 67.0f * s.T));
        const float shell = s.bank ((0.45f * bow + 0.55f) * s.pink * env * 0.95f, 5);
        s.adv (s.voice.phase, s.f);
        return (0.85f * shell + (0.6f * s.M + 0.4f) * 0.24f * fastSin (s.voice.phase) * env) * 0.82f;
    }

    // Attack and release ramps of one heartbeat pulse of the given width.
    float pulseShape (float time, float width) noexcept
    {
        if (time < 0.0f || time > width)
            return 0.0f;
        return std::min (time / 0.0022f, 1.0f) * std::min ((width - time) / 0.0045f, 1.0f);
    }

    float renderEcgHeartbeat (VoiceSample& s) noexcept
    {
        const float firstWidth = std::clamp (0.38f * s.D, 0.018f, 0.24f);
        const float firstBeat = pulseShape (s.t, firstWidth);

        float secondBeat = 0.0f;
        float pitchFactor = 1.0f;
        if (s.M > 0.22f)
        {
            const float t2 = s.t - ((1.0f - s.T) * 0.075f + 0.045f + firstWidth);
            secondBeat = 0.68f * pulseShape (t2, 0.68f * firstWidth);
            if (secondBeat > 0.01f)
                pitchFactor = 1.0f + 0.122f * s.T;
        }

        const float phase = s.adv (s.voice.phase, s.f * pitchFactor);
        return (fastSin (phase) + 0.06f * s.O * fastSin (2.0f * phase)) * std::max (secondBeat, firstBeat) * 0.82f;
    }

    float renderPureTestTone (VoiceSample& s) noexcept
    {
        const float phase = s.adv (s.voice.phase, s.f);
        return (fastSin (phase) + 0.24f * s.M * fastSin (2.0f * phase) + 0.14f * s.T * fastSin (3.0f * phase)) *
               std::min (s.t / 0.0018f, 1.0f) * s.e (std::max (0.62f * s.D, 0.015f)) * 0.84f;
    }
} // namespace

// Bowed bar and the pure models; the waveguides run staged.
float renderResonatorCore (VoiceSample& s) noexcept
{
    switch (s.voice.model)
    {
        case ResonatorModel::EcgHeartbeat:
            return renderEcgHeartbeat (s);
        case ResonatorModel::PureTestTone:
            return renderPureTestTone (s);
        default:
            return renderBowedBar (s);
    }
}

bool isWaveguideModel (int model) noexcept
{
    return model < ResonatorModel::BowedBar;
}

namespace
{
    // Waveguide loop with a modal body (models 0..4).
    void gatherWaveguide (VoiceSample& s, ChunkLanes& lanes, int i) noexcept
    {
        SubVoice& v = s.voice;
        const int model = v.model;
        auto [excitation, strike, loopLength, glassPhase, glassDecay, phase2, toneDecay, time, loopFilter] = coreLanes<9> (lanes);
        const auto at = static_cast<std::size_t> (i);

        excitation[at] = s.e ((1.0f - s.T) * 0.0057f + 0.0018f) * s.pink;
        strike[at] = model == ResonatorModel::SpringTank ? s.taps (1.4f) : (s.isFirst() ? 1.55f : 0.0f);
        lanes.value[at] = (0.14f * s.T + 0.1f) * excitation[at] + strike[at]; // what strikes the bank
        loopLength[at] = loopLengthFor (s, model);
        if (model == ResonatorModel::StruckGlass)
        {
            glassPhase[at] = s.adv (v.phase, s.f);
            glassDecay[at] = s.e (std::max (0.85f * s.D, 0.06f));
        }
        phase2[at] = s.adv (v.phase2, s.f);
        toneDecay[at] = s.e (std::max (0.45f * s.D, 0.018f));
        time[at] = s.t;
    }

    void finishWaveguide (SubVoice& v, ChunkLanes& lanes, int count) noexcept
    {
        auto [excitation, strike, loopLength, glassPhase, glassDecay, phase2, toneDecay, time, loopFilter] = coreLanes<9> (lanes);
        ChunkLane& out = lanes.value;
        const int model = v.model;
        const float O = v.tone, S = v.signalWeight, W = v.warpWeight;
        const std::int32_t startAge = v.age;

        runModalBank (v, out, out, count, 5); // the strike becomes the shell

        const bool allpassed = model == ResonatorModel::SpringTank || model == ResonatorModel::MetalPlate;
        const float allpassGain = model == ResonatorModel::SpringTank ? 0.68f : 0.42f;
        const float loopCoefficient = 0.62f * O + 0.24f;
        const bool clipped = W > 0.18f;
        for (int i = 0; i < count; ++i)
        {
            const auto at = static_cast<std::size_t> (i);
            float x = readDelayLine (v, loopLength[at]);
            if (allpassed)
            {
                const float allpassOut = v.allpassState - allpassGain * x;
                v.allpassState = flushToZero (x + allpassGain * allpassOut);
                x = allpassOut;
            }

            v.loopFilterState = flushToZero (v.loopFilterState + (x - v.loopFilterState) * loopCoefficient);
            loopFilter[at] = v.loopFilterState;
            float y = v.loopFilterState * v.delayFeedback;
            if (model == ResonatorModel::HollowPipe)
                y *= -0.96f; // inverting reflection: the pipe sounds an octave below the loop

            const std::int32_t n = startAge + i;
            const float injection = 0.65f * excitation[at] + (n < 10 ? 1.0f - 0.08f * static_cast<float> (n) : 0.0f);
            if (clipped)
                y = softClip ((1.0f + 1.8f * W) * y);
            writeDelayLine (v, 0.56f * injection + y);
        }

        const float k = bodyMixWeight (model);
        const bool glass = model == ResonatorModel::StruckGlass;
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t at = 0; at < static_cast<std::size_t> (count); ++at)
                {
                    const float extra = glass ? 0.32f * glassDecay[at] * fastSin (glassPhase[at]) : 0.0f;
                    const float body = (0.92f * k * loopFilter[at] + (1.0f - 0.35f * k) * out[at] + extra) * 0.98f;
                    const float tone = 0.84f * toneDecay[at] * std::min (time[at] / 0.002f, 1.0f) * fastSin (phase2[at]);
                    out[at] = body + 0.86f * S * (tone - body);
                }
            });
    }
} // namespace

const ChunkCore kWaveguideCore{ gatherWaveguide, finishWaveguide };

} // namespace Tindrel
