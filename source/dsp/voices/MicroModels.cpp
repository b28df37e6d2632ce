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
    // A decaying sine under a two-sample impulse. The gather takes only the
    // decay; the phase and the sine follow across the chunk.
    void gatherDiracClick (VoiceSample& s, ChunkLanes& lanes, int i) noexcept
    {
        lanes.sampleRate = s.sr;
        lanes.core[0][static_cast<std::size_t> (i)] = s.e (std::max (0.0012f + 0.0064f * s.D, 0.0007f));
    }

    void finishDiracClick (SubVoice& v, ChunkLanes& lanes, int count) noexcept
    {
        auto [env, phase, unused] = coreLanes<3> (lanes);
        const auto frames = static_cast<std::size_t> (count);
        std::fill_n (phase.begin(), count, kTwoPi * v.frequency / lanes.sampleRate);
        turnCorePhases (v, phase, unused, count, false);

        const std::int32_t startAge = v.age;
        const float sineGain = 0.35f * v.material + 0.55f, impulseGain = 0.55f * v.tension + 0.45f;
        ChunkLane& out = lanes.value;
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t at = 0; at < frames; ++at)
                {
                    const std::int32_t n = startAge + static_cast<std::int32_t> (at);
                    const float impulse = n == 0 ? 1.25f : (n == 1 ? -0.75f : 0.0f);
                    out[at] = 0.92f * (sineGain * fastSin (phase[at]) * env[at] + impulseGain * impulse);
                }
            });
    }

    // Short taps through the five-mode bank and a held FM tone. The gather
    // takes the decays and noise; the taps, the carrier's pitch and the phases
    // follow across the chunk.
    void gatherTappedBank (VoiceSample& s, ChunkLanes& lanes, int i) noexcept
    {
        auto [burst, k, noise, phase, phase2, cleanDecay, fm] = coreLanes<7> (lanes);
        const auto at = static_cast<std::size_t> (i);
        lanes.sampleRate = s.sr;

        k[at] = s.e (std::max (0.42f * s.D, 0.008f));
        noise[at] = s.w;
        cleanDecay[at] = s.e (std::max (0.18f * s.D, 0.002f));
    }

    // The carrier glides with the decay k (or chirps, for the insect click);
    // the modulator runs at a fixed ratio.
    void turnTappedPhases (SubVoice& v, ChunkLanes& lanes, int count) noexcept
    {
        auto [burst, k, noise, phase, phase2] = coreLanes<5> (lanes);
        const float sampleRate = lanes.sampleRate;
        const float f = v.frequency, T = v.tension;
        const int model = v.model;
        const std::int32_t startAge = v.age;

        std::fill_n (phase2.begin(), count, kTwoPi * (2.71f * f) / sampleRate);
        const auto stepChunk = [&] [[gnu::always_inline]] (auto pitchOf)
        {
            runVectorised (
                [&] [[gnu::always_inline]]
                {
                    for (int i = 0; i < count; ++i)
                    {
                        const auto at = static_cast<std::size_t> (i);
                        phase[at] = kTwoPi * std::max (pitchOf (i), 60.0f) / sampleRate;
                    }
                });
        };
        // f * (base + glide * (1 - k)), where the glide is not zero.
        const auto glideBy = [&] [[gnu::always_inline]] (float base, float glide) {
            stepChunk ([&] [[gnu::always_inline]] (int i)
                       { return f * (base + glide * (1.0f - k[static_cast<std::size_t> (i)])); });
        };
        if (model == MicroModel::InsectClick)
        {
            const float chirpRate = 90.0f + 150.0f * T;
            stepChunk (
                [&] [[gnu::always_inline]] (int i)
                {
                    const float t = static_cast<float> (startAge + i) / sampleRate;
                    return f * (1.0f + 0.35f * fastSin (chirpRate * t));
                });
        }
        else if (model == MicroModel::WaterDroplet)
            glideBy (0.65f, 1.2f + 1.6f * T);
        else if (model == MicroModel::TapeSplice)
            glideBy (1.4f, -0.8f);
        else // a steady carrier, at f on every sample
            std::fill_n (phase.begin(), count, kTwoPi * std::max (f, 60.0f) / sampleRate);
        turnCorePhases (v, phase, phase2, count, true);
    }

    void finishTappedBank (SubVoice& v, ChunkLanes& lanes, int count) noexcept
    {
        auto [burst, k, noise, phase, phase2, cleanDecay, fm] = coreLanes<7> (lanes);
        ChunkLane& out = lanes.value;
        ChunkLane& held = lanes.coreHeld;
        const int model = v.model;
        const float M = v.material, S = v.signalWeight, W = v.warpWeight;
        const std::int32_t startAge = v.age;

        turnTappedPhases (v, lanes, count);
        sumBurstTaps (v, startAge, noise, burst, count, 1.45f, 4, [] (int) { return 0.28f; });

        const float noiseGain = model == MicroModel::VinylStatic ? 0.14f : 0.03f;
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                // Two loops: as one, it does not vectorise.
                for (std::size_t at = 0; at < static_cast<std::size_t> (count); ++at)
                    out[at] = noiseGain * noise[at] * k[at] + burst[at];
                for (std::size_t at = 0; at < static_cast<std::size_t> (count); ++at)
                    fm[at] = fastSin (3.2f * W * fastSin (phase2[at]) + phase[at]);
            });
        runModalBank (v, out, out, count, 5); // the taps become the shell

        // The counter and held value carry on from run to run, and the warp
        // layer's hold shares them.
        const int holdPeriod = std::max (static_cast<int> (14.0f * W + 1.0f), 1);
        const int step = sharedHoldStep (v);
        // A step of one or two: cut to a period of one, which holds on every
        // sample anyway, it never passes more than one period, so one
        // subtraction without a branch brings the counter back.
        const int turn = std::min (step, holdPeriod);
        int position = v.holdCounter % holdPeriod;
        float holdValue = v.holdValue;
        for (std::size_t at = 0; at < static_cast<std::size_t> (count); ++at)
        {
            holdValue = position == 0 ? fm[at] : holdValue;
            held[at] = holdValue;
            position += turn;
            position = position >= holdPeriod ? position - holdPeriod : position;
        }
        v.holdValue = holdValue;
        v.holdCounter += step * count;

        // One loop per model, so that none branches and each vectorises.
        const auto mixChunk = [&] [[gnu::always_inline]] (auto baseOf)
        {
            runVectorised (
                [&] [[gnu::always_inline]]
                {
                    for (int i = 0; i < count; ++i)
                    {
                        const auto at = static_cast<std::size_t> (i);
                        const float shell = out[at];
                        const float modulated = fm[at] * k[at];
                        const float sine = fastSin (phase[at]);
                        const float base = baseOf (at, shell, sine);
                        const float mixed =
                            base + 0.85f * W * (0.82f * (modulated + 0.72f * W * (held[at] - modulated)) + 0.52f * shell - base);
                        const float clean = 0.85f * cleanDecay[at] * sine + (startAge + i == 0 ? 0.95f : 0.0f);
                        out[at] = mixed + 0.82f * S * (clean - mixed);
                    }
                });
        };
        if (model == MicroModel::VinylStatic)
            mixChunk ([&] [[gnu::always_inline]] (std::size_t at, float shell, float)
                      { return 0.32f * noise[at] * k[at] + 0.65f * burst[at] + 0.6f * shell; });
        else if (model == MicroModel::WaterDroplet)
            mixChunk ([&] [[gnu::always_inline]] (std::size_t at, float shell, float sine)
                      { return 0.92f * k[at] * sine + 0.35f * shell; });
        else
        {
            const float toneGain = (0.75f * M + 0.25f) * 0.38f;
            mixChunk ([&] [[gnu::always_inline]] (std::size_t at, float shell, float sine)
                      { return 0.86f * shell + toneGain * k[at] * sine; });
        }
    }
} // namespace

const ChunkCore kTappedBankCore{ gatherChunk<gatherTappedBank>, finishTappedBank };

const ChunkCore kDiracClickCore{ gatherChunk<gatherDiracClick>, finishDiracClick };

} // namespace Tindrel
