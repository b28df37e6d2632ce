#include "ChunkBurst.h"
#include "VoiceModelIndex.h"
#include "VoiceModels.h"
#include "dsp/math/VectorDispatch.h"

#include <algorithm>
#include <cmath>

namespace Tindrel
{

namespace
{
    // The second partial's glide and decay, in the order the model reads
    // them. Its pitch is f * (base + span * glide), worked across the chunk.
    template <int model>
    void gatherExtraTone (VoiceSample& s, ChunkLane& glide, ChunkLane& extraDecay, std::size_t at) noexcept
    {
        switch (model)
        {
            case SnapModel::GlassShard:
            case SnapModel::IceCrack:
                glide[at] = 0.0f;
                extraDecay[at] = s.e (0.018f);
                break;
            case SnapModel::RimWhip:
                glide[at] = s.e (0.012f);
                extraDecay[at] = s.e (0.025f);
                break;
            case SnapModel::PlasticPop:
            {
                const float k = s.e (0.016f);
                glide[at] = 1.0f - k;
                extraDecay[at] = k;
                break;
            }
            default:
                break;
        }
    }

    struct ExtraTonePitch
    {
        float base, span;
    };

    ExtraTonePitch extraTonePitch (int model, float tension) noexcept
    {
        switch (model)
        {
            case SnapModel::RimWhip:
                return { 0.8f, 3.2f };
            case SnapModel::PlasticPop:
                return { 0.7f, 1.8f };
            default:
                return { 2.8f + 2.4f * tension, 0.0f };
        }
    }

    // The strike's ring runs at a fixed ratio, the second partial as it glides.
    void turnStruckPhases (SubVoice& v, ChunkLanes& lanes, int count, bool extra) noexcept
    {
        auto [burst, noise, white, phase, phase2] = coreLanes<5> (lanes);
        const float sampleRate = lanes.sampleRate;
        const float f = v.frequency;
        const float ringStep = kTwoPi * (f * (1.5f + 2.9f * v.warpWeight)) / sampleRate;
        const ExtraTonePitch pitch = extraTonePitch (v.model, v.tension);
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t at = 0; at < static_cast<std::size_t> (count); ++at)
                {
                    phase[at] = ringStep;
                    if (extra)
                        phase2[at] = kTwoPi * (f * (pitch.base + pitch.span * phase2[at])) / sampleRate;
                }
            });
        turnCorePhases (v, phase, phase2, count, extra);
    }

    // A gliding sine and noise, high-passed, with a click. The gather takes
    // the two decays and the noise; the glide, the sine and the high-pass
    // follow across the chunk.
    void gatherOpticalScratch (VoiceSample& s, ChunkLanes& lanes, int i) noexcept
    {
        auto [env, phase, noise] = coreLanes<3> (lanes);
        const auto at = static_cast<std::size_t> (i);
        lanes.sampleRate = s.sr;
        env[at] = s.e (std::max (0.32f * s.D, 0.008f));
        phase[at] = s.e (0.0045f); // the glide, until the phase is turned
        noise[at] = s.w;
    }

    void finishOpticalScratch (SubVoice& v, ChunkLanes& lanes, int count) noexcept
    {
        // The noise lane becomes the signal before the high-pass.
        auto [env, phase, signal, click, unused] = coreLanes<5> (lanes);
        const auto frames = static_cast<std::size_t> (count);
        const float sampleRate = lanes.sampleRate, f = v.frequency;
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t at = 0; at < frames; ++at)
                    phase[at] = kTwoPi * (f * (1.6f + 4.5f * phase[at])) / sampleRate;
            });
        turnCorePhases (v, phase, unused, count, false);

        // The click lasts the hit's first six samples.
        const std::int32_t startAge = v.age;
        std::fill_n (click.begin(), count, 0.0f);
        for (std::int32_t n = startAge; n < 6 && n < startAge + count; ++n)
            click[static_cast<std::size_t> (n - startAge)] = 0.605f * (1.0f - static_cast<float> (n) / 6.0f);

        const float before = v.lastNoise;
        ChunkLane& out = lanes.value;
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t at = 0; at < frames; ++at)
                    signal[at] = env[at] * (0.55f * fastSin (phase[at]) + 0.45f * signal[at]);
                out[0] = (0.88f * (signal[0] - 0.86f * before) + click[0]) * 1.05f;
                for (std::size_t at = 1; at < frames; ++at)
                    out[at] = (0.88f * (signal[at] - 0.86f * signal[at - 1]) + click[at]) * 1.05f;
            });
        v.lastNoise = signal[frames - 1];
    }

    // Burst taps and noise through the five-mode bank. The gather takes the
    // noise and decays; the taps follow across the chunk.
    template <int model>
    void gatherStruckBank (VoiceSample& s, ChunkLanes& lanes, int i) noexcept
    {
        auto [burst, noise, white, phase, phase2, extraDecay, crackDecay] = coreLanes<7> (lanes);
        const auto at = static_cast<std::size_t> (i);
        lanes.sampleRate = s.sr;

        white[at] = s.w;
        noise[at] = s.w * s.e (std::max ((0.34f * s.O + 0.24f) * s.D, 0.012f));
        gatherExtraTone<model> (s, phase2, extraDecay, at);
        crackDecay[at] = s.e (std::max (0.16f * s.D, 0.005f));
    }

    void finishStruckBank (SubVoice& v, ChunkLanes& lanes, int count) noexcept
    {
        auto [burst, noise, white, phase, phase2, extraDecay, crackDecay] = coreLanes<7> (lanes);
        ChunkLane& out = lanes.value;
        const int model = v.model;
        const float O = v.tone, S = v.signalWeight, W = v.warpWeight;

        sumBurstTaps (v, v.age, white, burst, count, 1.4f, 11,
                      [] (int d) { return (1.0f - static_cast<float> (d) / 12.0f) * 0.36f; });
        const float noiseGain = 0.06f * v.material + 0.04f;
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t at = 0; at < static_cast<std::size_t> (count); ++at)
                    out[at] = noiseGain * noise[at] + burst[at]; // what strikes the bank
            });
        runModalBank (v, out, out, count, 5); // the strike becomes the shell

        const bool glassy = model == SnapModel::GlassShard || model == SnapModel::IceCrack;
        const float extraGain = model == SnapModel::RimWhip ? 0.65f : 0.72f;
        const bool extra = model != SnapModel::DryTwig;
        turnStruckPhases (v, lanes, count, extra);
        // The extra partial goes into its decay's lane first: worked in the loop below, it
        // keeps that loop from vectorising.
        ChunkLane& partial = extraDecay;
        const auto workPartial = [&] [[gnu::always_inline]] (auto partialOf)
        {
            runVectorised (
                [&] [[gnu::always_inline]]
                {
                    for (std::size_t at = 0; at < static_cast<std::size_t> (count); ++at)
                        partial[at] = partialOf (at);
                });
        };
        if (glassy)
            workPartial ([&] [[gnu::always_inline]] (std::size_t at)
                         { return 0.55f * fastSin (phase2[at]) * out[at] + 0.25f * white[at] * extraDecay[at]; });
        else if (extra)
            workPartial ([&] [[gnu::always_inline]] (std::size_t at)
                         { return extraGain * extraDecay[at] * fastSin (phase2[at]); });
        else
            std::fill_n (partial.begin(), count, 0.0f);

        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t at = 0; at < static_cast<std::size_t> (count); ++at)
                {
                    const float shell = out[at];
                    const float ringing = 1.05f * fastSin (phase[at]) * (0.85f * shell + 0.45f * noise[at]) + 0.45f * shell;
                    const float dull = 0.26f * burst[at] + 0.26f * noise[at] + 0.88f * shell + partial[at];
                    const float mixed = dull + 0.85f * W * (ringing - dull);
                    const float crack = (0.55f * burst[at] + 0.48f * white[at] * crackDecay[at]) * (0.5f * O + 0.5f) * 1.05f;
                    out[at] = mixed + 0.78f * S * (crack - mixed);
                }
            });
    }
} // namespace

// Any model past the struck ones gathers no second partial, as the dry twig.
const ChunkCore kStruckBankCore{
    gatherChunkOfModel<gatherStruckBank<SnapModel::DryTwig>, gatherStruckBank<SnapModel::GlassShard>,
                       gatherStruckBank<SnapModel::IceCrack>, gatherStruckBank<SnapModel::RimWhip>,
                       gatherStruckBank<SnapModel::PlasticPop>, gatherStruckBank<SnapModel::OpticalScratch>>,
    finishStruckBank
};

const ChunkCore kOpticalScratchCore{ gatherChunk<gatherOpticalScratch>, finishOpticalScratch };

} // namespace Tindrel
