/*
 * Makes friction sounds a chunk at a time, in a gather and a finish. The gather walks the samples
 * in order, because its noise filter, random draws and decays depend on what came before, and
 * leaves its results in lanes. The finish then shapes whole lanes in vectorised loops and writes
 * lanes.value. Both halves bind the lanes by position, so a lane added or moved in one must be
 * matched in the other. The two cores at the end pair each gather with its finish.
 */
#include "VoiceModelIndex.h"
#include "VoiceModels.h"
#include "dsp/math/VectorDispatch.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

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
            // AirBreath lands here too: its phase still advances, though finishRubbedBank holds
            // its modulation at 1.
            default:
                return 16.0f + 59.0f * s.M;
        }
    }

    // tanh on -4..4 as a ratio of polynomials, within 3e-7 of the exact value.
    // Unlike fastTanh it needs no exponential, so a loop of it vectorises.
    [[gnu::always_inline]] inline float boundedTanh (float x) noexcept
    {
        // The input is not clamped, so callers must stay within -4..4. Both polynomials are in x
        // squared and only the numerator is multiplied by x, which keeps the result odd; near zero
        // the two constant terms almost cancel, leaving about x.
        const float x2 = x * x;
        float p = -2.76076847742355e-16f;
        p = p * x2 + 2.00018790482477e-13f;
        p = p * x2 - 8.60467152213735e-11f;
        p = p * x2 + 5.12229709037114e-08f;
        p = p * x2 + 1.48572235717979e-05f;
        p = p * x2 + 6.37261928875436e-04f;
        p = p * x2 + 4.89352455891786e-03f;
        float q = 1.19825839466702e-06f;
        q = q * x2 + 1.18534705686654e-04f;
        q = q * x2 + 2.26843463243900e-03f;
        q = q * x2 + 4.89352518554385e-03f;
        return p * x / q;
    }

    // Level of the excitation mixed in beside the modal bank. The tone scales it by 0.4 to 1, so
    // AirBreath goes from 0.096 at tone 0 to 0.24 at tone 1.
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

    // High-passed noise gated by a slow stroke, with random pops. The gather
    // keeps the noise, its pops and the decay; the stroke's phase and gate
    // follow across the chunk.
    void gatherNeedleScratch (VoiceSample& s, ChunkLanes& lanes, int i) noexcept
    {
        SubVoice& v = s.voice;
        auto [decay, highPassed, pop] = coreLanes<3> (lanes);
        const auto at = static_cast<std::size_t> (i);
        // The finish is not passed a sample rate, so it reads it from here.
        lanes.sampleRate = s.sr;
        // Uses the previous sample's noise, so lastNoise may only be updated after this line.
        highPassed[at] = s.w - 0.9f * v.lastNoise;
        v.lastNoise = s.w;

        s.takeX2();
        // The finish adds this lane on every sample, so samples without a pop must hold zero.
        // Raising M from 0 to 1 lowers the threshold from 0.988 to 0.965 and lets more pops
        // through; the third draw is taken only for a pop.
        pop[at] = 0.0f;
        if (s.U2 > 0.988f - 0.023f * s.M)
        {
            s.takeX3();
            pop[at] = 0.468f * s.r3;
        }
        // The floor keeps the decay time above zero for a tiny D; it takes over below D of about
        // 0.033.
        decay[at] = s.e (std::max (0.36f * s.D, 0.012f));
    }

    void finishNeedleScratch (SubVoice& v, ChunkLanes& lanes, int count) noexcept
    {
        // The first three lanes repeat the gather's order; the last two are working space for the
        // phases.
        auto [decay, highPassed, pop, phase, unused] = coreLanes<5> (lanes);
        const auto frames = static_cast<std::size_t> (count);
        const float sampleRate = lanes.sampleRate;
        // The lane starts out holding the step per sample in radians and is read as the phase
        // after turnCorePhases. Tension 0.5 gives 71 strokes a second.
        std::fill_n (phase.begin(), count, kTwoPi * (22.0f + 98.0f * v.tension) / sampleRate);
        turnCorePhases (v, phase, unused, count, false);

        // gatherChunk has put v.age back to the chunk's first sample, so time can be rebuilt from
        // it here.
        const std::int32_t startAge = v.age;
        ChunkLane& out = lanes.value;
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t at = 0; at < frames; ++at)
                {
                    // The sine is above 0.25 for about 42 percent of a stroke; for the rest the
                    // noise drops to 0.15. Pops are added after the gate and keep their level.
                    const float gate = fastSin (phase[at]) > 0.25f ? 1.0f : 0.15f;
                    // Drives a 3 ms fade-in: the hit's first sample is silent, and at 48 kHz
                    // sample 72 stands at half level.
                    const float t = static_cast<float> (startAge + static_cast<std::int32_t> (at)) / sampleRate;
                    out[at] = std::min (t / 0.003f, 1.0f) * decay[at] * (0.22f * highPassed[at] * gate + pop[at]) * 0.85f;
                }
            });
    }

    // Modulated noise through the normalised bank (models 0..4).
    template <int model>
    void gatherRubbedBank (VoiceSample& s, ChunkLanes& lanes, int i) noexcept
    {
        SubVoice& v = s.voice;
        auto [env, phase, source, pop, popped, phase2, time, hiss] = coreLanes<8> (lanes);
        const auto at = static_cast<std::size_t> (i);

        // One minus this decay gives the rise: its time constant is 70 ms at T = 0 and 8 ms at T =
        // 1.
        const float attack = s.e ((1.0f - s.T) * 0.062f + 0.008f);
        env[at] = (1.0f - attack) * s.e (std::max (0.65f * s.D, 0.035f));
        phase[at] = s.adv (v.phase, strokeRate (s, model));
        source[at] = model == FrictionModel::AirBreath || model == FrictionModel::SandpaperBrush ? s.w : s.pink;

        pop[at] = popped[at] = 0.0f;
        if (model == FrictionModel::VinylDrag)
        {
            // Only VinylDrag takes these draws, so the other models leave the generator's sequence
            // untouched here. A pop carries the envelope's level, and the flag tells the finish
            // which samples to pick it on.
            s.takeX2();
            if (s.U2 > 0.997f)
            {
                s.takeX3();
                pop[at] = env[at] * 0.42f * s.r3;
                popped[at] = 1.0f;
            }
        }
        else if (model == FrictionModel::WireScrape)
            phase2[at] = s.adv (v.phase2, 1.73f * s.f);

        time[at] = s.t;
        const float highPassed = s.w - 0.91f * v.lastNoise;
        v.lastNoise = s.w;
        // Fades faster than the envelope: at D = 0.5 its time constant is 0.12 s against 0.325 s.
        hiss[at] = 0.26f * s.e (std::max (0.24f * s.D, 0.012f)) * highPassed;
    }

    void finishRubbedBank (SubVoice& v, ChunkLanes& lanes, int count) noexcept
    {
        // The stroke phase lane becomes the excitation, the time lane the gate.
        auto [env, excitation, source, pop, popped, phase2, gate, hiss] = coreLanes<8> (lanes);
        ChunkLane& out = lanes.value;
        const int model = v.model;
        const float O = v.tone, S = v.signalWeight, W = v.warpWeight;
        const bool modulated = model != FrictionModel::AirBreath;

        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t at = 0; at < static_cast<std::size_t> (count); ++at)
                {
                    // Must read the phase before the next line overwrites the same lane. The
                    // modulation spans 0 to 1, so the excitation swings between 0.45 and full
                    // level.
                    const float modulation = modulated ? 0.5f * fastSin (excitation[at]) + 0.5f : 1.0f;
                    excitation[at] = (0.45f + 0.55f * modulation) * source[at] * env[at];
                    out[at] = 0.92f * excitation[at];
                }
            });

        runModalBank (v, out, out, count, 5); // the excitation becomes the shell

        // The lane holds seconds until one of these branches turns it into a gain, so the fill
        // with 1 is needed when the warp is low. At W = 0.5 the gate swings 29 times a second
        // between about 1 and 0.59. The tanh input peaks at 3.2, inside its range.
        if (W > 0.15f)
            runVectorised (
                [&] [[gnu::always_inline]]
                {
                    for (std::size_t at = 0; at < static_cast<std::size_t> (count); ++at)
                        gate[at] =
                            1.0f +
                            0.82f * W * (0.5f * boundedTanh (3.2f * fastSin (kTwoPi * gate[at] * (10.0f + 38.0f * W))) - 0.5f);
                });
        else
            std::fill_n (gate.begin(), count, 1.0f);

        // One loop per model's shell, so that none branches and each vectorises.
        const float airWeight = (0.6f * O + 0.4f) * airGain (model);
        const auto mixChunk = [&] [[gnu::always_inline]] (auto shellOf)
        {
            runVectorised (
                [&] [[gnu::always_inline]]
                {
                    for (std::size_t at = 0; at < static_cast<std::size_t> (count); ++at)
                    {
                        const float shell = shellOf (at, out[at]);
                        const float air = airWeight * excitation[at];
                        const float body = 0.78f * gate[at] * (0.82f * shell + air);
                        // A crossfade from body to hiss: at S = 1, 22 percent of the body remains.
                        out[at] = body + 0.78f * S * (hiss[at] - body);
                    }
                });
        };
        // WireScrape scales its shell by 0.75 plus 0.35 times a sine, so between 0.4 and 1.1, from
        // the phase2 lane that only its own gather fills.
        if (model == FrictionModel::VinylDrag)
            mixChunk (
                [&] [[gnu::always_inline]] (std::size_t at, float shell)
                {
                    // Picked by bits: a pick between two sums is compiled as a branch.
                    const float dry = 0.85f * shell, withPop = dry + pop[at];
                    const std::uint32_t mask = popped[at] != 0.0f ? ~0u : 0u;
                    return std::bit_cast<float> ((std::bit_cast<std::uint32_t> (withPop) & mask) |
                                                 (std::bit_cast<std::uint32_t> (dry) & ~mask));
                });
        else if (model == FrictionModel::WireScrape)
            mixChunk ([&] [[gnu::always_inline]] (std::size_t at, float shell)
                      { return 0.75f * shell + 0.35f * shell * fastSin (phase2[at]); });
        else
            mixChunk ([] [[gnu::always_inline]] (std::size_t, float shell) { return shell; });
    }
} // namespace

// Listed in the order of the model indices, as gatherChunkOfModel picks by position and gives any
// index past the end to the last entry.
const ChunkCore kRubbedBankCore{
    gatherChunkOfModel<gatherRubbedBank<FrictionModel::HorsehairBow>, gatherRubbedBank<FrictionModel::SandpaperBrush>,
                       gatherRubbedBank<FrictionModel::WireScrape>, gatherRubbedBank<FrictionModel::AirBreath>,
                       gatherRubbedBank<FrictionModel::VinylDrag>>,
    finishRubbedBank
};

const ChunkCore kNeedleScratchCore{ gatherChunk<gatherNeedleScratch>, finishNeedleScratch };

} // namespace Tindrel
