#include "ModalLanes.h"
#include "SweptBody.h"
#include "VoiceModelIndex.h"
#include "VoiceModels.h"
#include "dsp/math/VectorDispatch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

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

    constexpr int kShellModes = 3;

    // exp(u) for u below 0.05, to float precision.
    float smallExp (float u) noexcept
    {
        return 1.0f + u * (1.0f + u * 0.5f * (1.0f + u * (1.0f / 3.0f) * (1.0f + u * 0.25f)));
    }

    using FloatPair = float __attribute__ ((vector_size (2 * sizeof (float))));
    using FloatQuad = float __attribute__ ((vector_size (4 * sizeof (float))));

    // One pair of decay slots across rows 1 on of the chunk into their lanes
    // (odd is null where the pair's second slot is unused), four rows at a
    // time: each row's pair narrows to floats, and the rows' pairs are dealt
    // into the two lanes.
    [[gnu::always_inline]] inline void readDecayPair (const ChunkDecays& decays, std::size_t pair, ChunkLane& even,
                                                      ChunkLane* odd) noexcept
    {
        const auto count = static_cast<std::size_t> (decays.count);
        const auto narrowed = [&] (std::size_t row) { return __builtin_convertvector(decays.rows[row][pair], FloatPair); };
        std::size_t at = 1;
        for (; at + 4 <= count; at += 4)
        {
            const FloatQuad first = __builtin_shufflevector (narrowed (at), narrowed (at + 1), 0, 1, 2, 3);
            const FloatQuad second = __builtin_shufflevector (narrowed (at + 2), narrowed (at + 3), 0, 1, 2, 3);
            const FloatQuad evens = __builtin_shufflevector (first, second, 0, 2, 4, 6);
            std::memcpy (&even[at], &evens, sizeof (evens));
            if (odd != nullptr)
            {
                const FloatQuad odds = __builtin_shufflevector (first, second, 1, 3, 5, 7);
                std::memcpy (&(*odd)[at], &odds, sizeof (odds));
            }
        }
        for (; at < count; ++at)
        {
            const FloatPair values = narrowed (at);
            even[at] = values[0];
            if (odd != nullptr)
                (*odd)[at] = values[1];
        }
    }

    // A gather asks for its decays on a chunk's first sample only, where a
    // hit starts them: the chunk's decays carry them on from there, so the
    // samples after it only skip their slots (the layers' decays keep theirs),
    // and the last sample reads the later rows, a pair of slots at a time.
    // That leaves the loop over the samples to the noise's chain.
    template <std::size_t slots, typename TausOf>
    [[gnu::always_inline]] inline void gatherDecays (VoiceSample& s, int i, const std::array<ChunkLane*, slots>& lanes,
                                                     TausOf tausOf) noexcept
    {
        if (i == 0)
        {
            const std::array<float, slots> taus = tausOf();
            for (std::size_t k = 0; k < slots; ++k)
                (*lanes[k])[0] = s.e (taus[k]);
        }
        else
            s.nextDecay = static_cast<int> (slots);

        if (i + 1 < s.decays.count)
            return;
        for (std::size_t k = 0; k < slots; k += 2)
            readDecayPair (s.decays, k / 2, *lanes[k], k + 1 < slots ? lanes[k + 1] : nullptr);
    }

    constexpr float kSubSineAttack = 0.0012f;

    float subSineDecayTime (float decay) noexcept
    {
        return std::max (0.58f * decay, 0.025f);
    }

    // Decaying sine with its octave and a short click. The gather takes only
    // the two decays; the phase, the sines and the click follow across the
    // chunk.
    void gatherPureSubSine (VoiceSample& s, ChunkLanes& lanes, int i) noexcept
    {
        auto [decay, phase] = coreLanes<2> (lanes);
        gatherDecays (
            s, i, std::array{ &decay, &phase },
            [&]
            {
                lanes.sampleRate = s.sr;
                return std::array{ subSineDecayTime (s.D), 0.014f * s.T + 0.004f }; // the sweep, until the phase is turned
            });
    }

    void finishPureSubSine (SubVoice& v, ChunkLanes& lanes, int count) noexcept
    {
        // The decay lane becomes the envelope.
        auto [env, phase, unused, click] = coreLanes<4> (lanes);
        const auto frames = static_cast<std::size_t> (count);
        const float sampleRate = lanes.sampleRate;
        const float f = v.frequency, sweepDepth = v.tension + 0.15f;
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t at = 0; at < frames; ++at)
                    phase[at] = kTwoPi * (f * (1.0f + sweepDepth * phase[at])) / sampleRate;
            });
        turnCorePhases (v, phase, unused, count, false);

        // The click lasts the hit's first eighteen samples.
        const std::int32_t startAge = v.age;
        const float clickGain = 0.55f * v.tone + 0.35f;
        std::fill_n (click.begin(), count, 0.0f);
        for (std::int32_t n = startAge; n <= 17 && n < startAge + count; ++n)
        {
            const auto age = static_cast<float> (n);
            click[static_cast<std::size_t> (n - startAge)] = clickGain * (1.0f - age / 18.0f) * fastSin (0.58f * age) * 0.52f;
        }

        // exp(attack / decayTime) lifts the decay carried from the hit to
        // start where the attack ends; the attack's ramp then takes the hit's
        // first samples.
        const float lift = smallExp (kSubSineAttack / subSineDecayTime (v.decayTime));
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t at = 0; at < frames; ++at)
                    env[at] = flushToZero (env[at] * lift);
            });
        for (std::size_t at = 0; at < frames; ++at)
        {
            const float t = static_cast<float> (startAge + static_cast<std::int32_t> (at)) / sampleRate;
            if (t >= kSubSineAttack)
                break;
            env[at] = t / kSubSineAttack;
        }

        const float octaveGain = 0.22f * v.material + 0.14f;
        ChunkLane& out = lanes.value;
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t at = 0; at < frames; ++at)
                    out[at] =
                        (env[at] * (fastSin (phase[at]) + octaveGain * fastSin (2.0f * phase[at])) * 0.96f + click[at]) * 1.18f;
            });
    }

    // Swept, frequency-modulated sine body with a three-mode shell. The
    // gather takes only the decays and noise; the pitch and phases follow
    // across the chunk.
    void gatherSweptBody (VoiceSample& s, ChunkLanes& lanes, int i) noexcept
    {
        auto [amp, phase, phase2, modulatorDecay, pink, driveDecay, harmonicDecay] = coreLanes<7> (lanes);
        pink[static_cast<std::size_t> (i)] = s.pink;
        gatherDecays (s, i, std::array{ &amp, &phase, &modulatorDecay, &driveDecay, &harmonicDecay },
                      [&]
                      {
                          lanes.sampleRate = s.sr;
                          const PitchSweep sweep = pitchSweepFor (s.voice.model, s.T, s.D);
                          return std::array{ std::max (0.52f * s.D, 0.022f),
                                             std::max (sweep.timeConstant, 0.008f), // the sweep, until the phases are turned
                                             std::max (0.28f * s.D, 0.015f), (1.0f - s.T) * 0.007f + 0.003f,
                                             std::max (0.25f * s.D, 0.018f) };
                      });
    }

    // The body's pitch falls with the sweep; both phases turn from it, and
    // the shell rings from its drive in the same loop. The passes of a finish
    // run inside one vector path's body and keep their constants in locals:
    // stores to lanes reached through references might overwrite a captured
    // constant, and the run-time checks for that would outnumber what the
    // vectoriser allows.
    [[gnu::always_inline]] inline void turnSweptPhases (SubVoice& v, ChunkLanes& lanes, std::size_t frames) noexcept
    {
        const float sampleRate = lanes.sampleRate;
        auto [amp, phase, phase2] = coreLanes<3> (lanes);
        const int model = v.model;
        const float f = v.frequency, T = v.tension;
        const PitchSweep sweep = pitchSweepFor (model, T, v.decayTime);
        const float depth = 3.0f * T + 1.6f;
        const float sweepDepth = depth * sweep.depthFactor;
        const float modulatorRatio =
            model == MassModel::TectonicRumble ? 1.27f : 1.5f + 1.218f * (0.6f * v.material + 0.4f * v.warpWeight);
        const std::int32_t startAge = v.age;

        // The phase lane holds the body's frequency, then its step.
        for (std::size_t at = 0; at < frames; ++at)
            phase[at] = f * (1.0f + sweepDepth * phase[at]);
        if (model == MassModel::RubberMembrane)
            for (std::size_t at = 0; at < frames; ++at)
            {
                const float t = static_cast<float> (startAge + static_cast<std::int32_t> (at)) / sampleRate;
                phase[at] *= 1.0f + fastSin (28.0f * t) * 0.14f * T * amp[at];
            }
        for (std::size_t at = 0; at < frames; ++at)
        {
            const float bodyFrequency = phase[at];
            phase[at] = kTwoPi * bodyFrequency / sampleRate;
            phase2[at] = kTwoPi * (bodyFrequency * modulatorRatio) / sampleRate;
        }

        const auto count = static_cast<int> (frames);
        if (count < kShortestLaneChunk)
        {
            turnCorePhases (v, phase, phase2, count, true);
            return;
        }
        const ChunkLane& drive = lanes.value;
        ChunkLane& shell = lanes.core[8];
        UnflushedModes<FourModes> ringing (v.modes, kShellModes);
        turnCorePhases (v, phase, phase2, count, true,
                        [&] [[gnu::always_inline]] (std::size_t at) { shell[at] = ringing.ring (drive[at]); });
        settleModes (v.modes, kShellModes, ringing, drive, shell, shell, count);
    }

    // The shell's drive into the value lane, the rung shell into its own lane
    // and the modulated sine into the x lane.
    [[gnu::always_inline]] inline void startSweptBody (SubVoice& v, ChunkLanes& lanes, std::size_t frames) noexcept
    {
        auto [amp, phase, phase2, modulatorDecay, pink, driveDecay] = coreLanes<6> (lanes);
        ChunkLane& x = lanes.core[7];
        ChunkLane& drive = lanes.value;
        const float modIndex = 3.06f * (0.65f * v.warpWeight + 0.35f * v.material) + 0.14f;
        for (std::size_t at = 0; at < frames; ++at)
            drive[at] = 0.48f * pink[at] * driveDecay[at] + 0.0f;
        if (v.age == 0)
            drive[0] = 0.48f * pink[0] * driveDecay[0] + 1.1f; // the hit's first sample kicks the shell
        turnSweptPhases (v, lanes, frames);
        for (std::size_t at = 0; at < frames; ++at)
            x[at] = fastSin (fastSin (phase2[at]) * modulatorDecay[at] * modIndex + phase[at]);
    }

    // What the body's last steps take from the hit, worked out once a chunk.
    struct SweptMix
    {
        float tone, shellLevel, shellGain, cleanPull, foldDepth;
        std::int32_t startAge;
    };

    SweptMix sweptMixOf (const SubVoice& v) noexcept
    {
        const float shellGain = v.model == MassModel::HollowSub || v.model == MassModel::ChestThump ? 0.58f : 0.32f;
        return { v.tone, 0.65f * v.tone + 0.35f, shellGain, sweptCleanPull (v), 3.6f * (v.warpWeight - 0.18f), v.age };
    }

    [[gnu::always_inline]] inline float sweptHarmonic (float harmonicDecay, float phase) noexcept
    {
        return harmonicDecay * 0.22f * fastSin (2.0f * phase);
    }

    [[gnu::always_inline]] inline float sweptShell (const SweptMix& mix, float shell) noexcept
    {
        return mix.shellLevel * shell * mix.shellGain;
    }

    [[gnu::always_inline]] inline float sweptClean (const SweptMix& mix, float amp, float phase, float click) noexcept
    {
        return 0.94f * amp * fastSin (phase) + mix.tone * click;
    }

    // The click's ramp over the hit's first ten samples; from the tenth on
    // it is zero, so a chunk's passes take it as zero and then work again
    // only the samples that fall on the ramp.
    constexpr std::int32_t kClickSamples = 10;

    [[gnu::always_inline]] inline float sweptClick (const SweptMix& mix, std::size_t at) noexcept
    {
        const auto n = static_cast<float> (mix.startAge + static_cast<std::int32_t> (at));
        return std::max (0.42f * (1.0f - n / 10.0f), 0.0f);
    }

    [[gnu::always_inline]] inline std::size_t clickedFrames (const SweptMix& mix, std::size_t frames) noexcept
    {
        return mix.startAge >= kClickSamples ? 0 : std::min (frames, static_cast<std::size_t> (kClickSamples - mix.startAge));
    }

    // The folded body, its harmonic and the shell, blended towards the clean sine.
    [[gnu::always_inline]] inline void mixSweptBody (const SubVoice& v, ChunkLanes& lanes, std::size_t frames) noexcept
    {
        auto [amp, phase] = coreLanes<2> (lanes);
        const ChunkLane& harmonicDecay = lanes.core[6];
        ChunkLane& x = lanes.core[7];
        const ChunkLane& shell = lanes.core[8];
        ChunkLane& out = lanes.value;
        const SweptMix mix = sweptMixOf (v);

        if (foldsSweptBody (v))
            for (std::size_t at = 0; at < frames; ++at)
                x[at] = fastSin (sweptFoldGain (mix.foldDepth, amp[at]) * x[at]);

        const auto bodyAt = [&] [[gnu::always_inline]] (std::size_t at, float click)
        {
            return blendSweptBody (sweptHarmonic (harmonicDecay[at], phase[at]), x[at], amp[at], sweptShell (mix, shell[at]),
                                   sweptClean (mix, amp[at], phase[at], click), mix.cleanPull);
        };
        for (std::size_t at = 0; at < frames; ++at)
            out[at] = bodyAt (at, 0.0f);
        for (std::size_t at = 0; at < clickedFrames (mix, frames); ++at)
            out[at] = bodyAt (at, sweptClick (mix, at));
    }

    // Everything of the rumble's body that does not wait on its low-pass,
    // left in the lanes its chain reads.
    [[gnu::always_inline]] inline void prepareRumbleChain (const SubVoice& v, ChunkLanes& lanes, std::size_t frames) noexcept
    {
        const ChunkLane& phase = lanes.core[1];
        auto [amp, clean, foldGain, pink, harmonic, x, shell] = rumbleLanes (lanes);
        const SweptMix mix = sweptMixOf (v);
        for (std::size_t at = 0; at < frames; ++at)
        {
            pink[at] = 2.2f * pink[at];
            x[at] = 0.72f * x[at];
            foldGain[at] = sweptFoldGain (mix.foldDepth, amp[at]);
            harmonic[at] = sweptHarmonic (harmonic[at], phase[at]);
            shell[at] = sweptShell (mix, shell[at]);
            clean[at] = sweptClean (mix, amp[at], phase[at], 0.0f);
        }
        for (std::size_t at = 0; at < clickedFrames (mix, frames); ++at)
            clean[at] = sweptClean (mix, amp[at], phase[at], sweptClick (mix, at));
    }

    // The rumble's finish leaves its chain to run with the tone stage.
    void finishSweptBody (SubVoice& v, ChunkLanes& lanes, int count) noexcept
    {
        const auto frames = static_cast<std::size_t> (count);
        runVectorised ([&] [[gnu::always_inline]] { startSweptBody (v, lanes, frames); });
        // A chunk too short for the shell's lanes rings it on its own.
        if (count < kShortestLaneChunk)
            runModalBank (v, lanes.value, lanes.core[8], count, kShellModes);
        if (isTectonicRumble (v))
            runVectorised ([&] [[gnu::always_inline]] { prepareRumbleChain (v, lanes, frames); });
        else
            runVectorised ([&] [[gnu::always_inline]] { mixSweptBody (v, lanes, frames); });
    }
} // namespace

const ChunkCore kSweptBodyCore{ gatherChunk<gatherSweptBody>, finishSweptBody };

const ChunkCore kPureSubSineCore{ gatherChunk<gatherPureSubSine>, finishPureSubSine };

} // namespace Tindrel
