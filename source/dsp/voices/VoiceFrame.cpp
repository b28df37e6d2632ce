#include "TindrelVoiceEngine.h"
#include "VoiceChunk.h"
#include "VoiceModelIndex.h"
#include "VoiceModels.h"

#include "dsp/math/VectorDispatch.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Tindrel
{

namespace
{
    constexpr int kSilenceGraceSamples = 1200;
    constexpr float kSilenceThreshold = 0.0001f;

    float renderSilence (VoiceSample&) noexcept
    {
        return 0.0f; // a restored session may carry any role
    }

    void mixFoleyLayer (const SubVoice& v, const FoleyLanes& foley, ChunkLane& value, int count) noexcept
    {
        const float amount = std::min (0.85f * foleyShare (v), 0.85f);
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t at = 0; at < static_cast<std::size_t> (count); ++at)
                {
                    const float c = value[at];
                    value[at] = c + ((1.15f * foley.body[at] + 0.32f * c + foley.noise[at]) - c) * amount;
                }
            });
    }

    bool hasSignalLayer (const SubVoice& v) noexcept
    {
        return v.signalWeight > 0.06f;
    }
    int holdPeriod (const SubVoice& v) noexcept
    {
        const float W = v.warpWeight;
        return std::max (static_cast<int> (26.0f * W * W + 2.0f), 2);
    }

    // What a core shares with the warp layer's hold: the granular core sets the
    // held value itself and reads it for its pitch; the tapped bank and the data
    // crackle hold their own samples in the same value and on the same counter,
    // which they step for both (theirs first, then the warp layer's).
    enum class HoldSharing
    {
        None,
        Value,
        ValueAndCounter
    };

    HoldSharing holdSharing (const SubVoice& v) noexcept
    {
        if (!hasHold (v))
            return HoldSharing::None;
        if (v.role == roleIndex (VoiceRole::Micro) && v.model != MicroModel::DiracClick)
            return HoldSharing::ValueAndCounter;
        if (v.role != roleIndex (VoiceRole::Anomaly))
            return HoldSharing::None;
        if (v.model == AnomalyModel::DataCrackle)
            return HoldSharing::ValueAndCounter;
        return v.model == AnomalyModel::GranularBurst ? HoldSharing::Value : HoldSharing::None;
    }

    int counterStep (HoldSharing sharing) noexcept
    {
        return sharing == HoldSharing::ValueAndCounter ? 2 : 1;
    }

    // The rumble's low-pass is the tone stage's state, which it reads the
    // sample after, so it runs one sample per chunk.
    bool coreReadsLaterStages (const SubVoice& v) noexcept
    {
        return v.role == roleIndex (VoiceRole::Mass) && v.model == MassModel::TectonicRumble;
    }

    // A core that shares the held value reads a newly held sample only from the
    // sample after it, so its chunks end on each sample the warp layer holds.
    int chunkFramesFor (const SubVoice& v) noexcept
    {
        if (coreReadsLaterStages (v))
            return 1;
        const HoldSharing sharing = holdSharing (v);
        if (sharing == HoldSharing::None)
            return kChunkFrames;
        const int period = holdPeriod (v), step = counterStep (sharing);
        int position = (v.holdCounter + step - 1) % period;
        for (int frames = 1; frames < kChunkFrames; ++frames)
        {
            if (position == 0)
                return frames;
            position += step;
            position -= position >= period ? period : 0;
        }
        return kChunkFrames;
    }

    // The ring's frequency for each sample, from the sweep its lane holds.
    void ringFrequencies (const SubVoice& v, float sampleRate, ChunkLane& ring, std::size_t frames) noexcept
    {
        const float W = v.warpWeight, f = v.frequency;
        const float ratio = v.role == roleIndex (VoiceRole::Mass) ? 1.618f : 1.73f + 2.14f * W;
        const float ceiling = 0.36f * sampleRate;
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t at = 0; at < frames; ++at)
                {
                    // Both comparisons made on every sample, so the loop needs no branch.
                    const float frequency = (1.0f + 0.55f * W * ring[at]) * f * ratio;
                    const float capped = frequency > ceiling ? ceiling : frequency;
                    ring[at] = capped < 48.0f ? 48.0f : capped;
                }
            });
    }

    // A whole turn is 2^32 steps, so the phase wraps by itself and its sum is
    // exact, one integer addition per step.
    void turnLayerPhaseInSteps (SubVoice& v, float sampleRate, ChunkLanes& lanes, std::size_t frames, bool signal,
                                bool warp) noexcept
    {
        constexpr double kStepsPerTurn = 4294967296.0;
        constexpr float kRadiansPerStep = static_cast<float> (6.28318530717958647692 / kStepsPerTurn);
        const auto stepsPerHz = static_cast<float> (kStepsPerTurn / static_cast<double> (sampleRate));
        std::array<std::uint32_t, kChunkFrames> ringSteps, signalPhases, ringPhases;
        if (warp)
            runVectorised (
                [&] [[gnu::always_inline]]
                {
                    // Below half a turn, so the signed conversion the lanes have takes it.
                    for (std::size_t at = 0; at < frames; ++at)
                        ringSteps[at] = static_cast<std::uint32_t> (static_cast<std::int32_t> (lanes.ringPhase[at] * stepsPerHz));
                });

        const double signalTurns = static_cast<double> (v.frequency) / static_cast<double> (sampleRate);
        const auto signalStep =
            static_cast<std::uint32_t> (static_cast<std::int64_t> ((signalTurns - std::floor (signalTurns)) * kStepsPerTurn));
        std::uint32_t phase = v.layerSteps;
        for (std::size_t at = 0; at < frames; ++at)
        {
            phase += signal ? signalStep : 0u;
            signalPhases[at] = phase;
            phase += warp ? ringSteps[at] : 0u;
            ringPhases[at] = phase;
        }
        v.layerSteps = phase;

        // Read as signed, a phase lands in -pi..pi, where the sine reduces best.
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t at = 0; at < frames; ++at)
                {
                    lanes.signalPhase[at] = static_cast<float> (static_cast<std::int32_t> (signalPhases[at])) * kRadiansPerStep;
                    lanes.ringPhase[at] = static_cast<float> (static_cast<std::int32_t> (ringPhases[at])) * kRadiansPerStep;
                }
            });
    }

    // A warp layer whose held value feeds its core closes a loop through the
    // fold that turns any change of rounding into a different waveform, so
    // there the phase stays in float radians, a turn taken off past each turn.
    void turnLayerPhaseInRadians (SubVoice& v, float sampleRate, ChunkLanes& lanes, std::size_t frames, bool signal,
                                  bool warp) noexcept
    {
        if (warp)
            runVectorised (
                [&] [[gnu::always_inline]]
                {
                    for (std::size_t at = 0; at < frames; ++at)
                        lanes.ringPhase[at] = kTwoPi * lanes.ringPhase[at] / sampleRate;
                });

        const float signalStep = kTwoPi * v.frequency / sampleRate;
        float phase = v.layerPhase;
        for (std::size_t at = 0; at < frames; ++at)
        {
            if (signal)
                phase = lanes.signalPhase[at] = wrapPhase (phase + signalStep);
            if (warp)
                phase = lanes.ringPhase[at] = wrapPhase (phase + lanes.ringPhase[at]);
        }
        v.layerPhase = phase;
    }

    // The signal and warp layers turn one phase, the signal step first; the
    // ring lane holds each sweep until here and each phase after.
    void advanceLayerPhase (SubVoice& v, float sampleRate, ChunkLanes& lanes, int count, bool signal, bool warp) noexcept
    {
        const auto frames = static_cast<std::size_t> (count);
        if (warp)
            ringFrequencies (v, sampleRate, lanes.ringPhase, frames);
        if (holdSharing (v) == HoldSharing::None)
            turnLayerPhaseInSteps (v, sampleRate, lanes, frames, signal, warp);
        else
            turnLayerPhaseInRadians (v, sampleRate, lanes, frames, signal, warp);
    }

    template <const ChunkCore& core, bool pure>
    void renderCores (SubVoice& v, float sampleRate, ChunkLanes& lanes, int count) noexcept
    {
        const bool foley = pure && foleyShare (v) > 0.04f;
        // The anomaly core rings the same modes each sample, so there the
        // foley body follows it sample by sample; elsewhere it rings across
        // the chunk after the core.
        const bool foleyFollowsCore = v.role == roleIndex (VoiceRole::Anomaly);
        const GatheredLayers layers{ !pure && hasSignalLayer (v), hasWarpLayer (v), foley, foleyFollowsCore };
        FoleyLanes foleyLanes;
        core.gather (v, sampleRate, lanes, foleyLanes, layers, count);
        advanceLayerPhase (v, sampleRate, lanes, count, layers.signal, layers.warp);
        core.finish (v, lanes, count);
        if (foley)
        {
            if (!foleyFollowsCore)
                runModalBank (v, foleyLanes.strike, foleyLanes.body, count, 4);
            mixFoleyLayer (v, foleyLanes, lanes.value, count);
        }
    }

    // Other models: pull towards a clean decaying sine with a click.
    void applySignalLayer (const SubVoice& v, ChunkLanes& lanes, int count) noexcept
    {
        const float S = v.signalWeight;
        const float clickWeight = v.role == roleIndex (VoiceRole::Mass) ? 0.35f : 0.65f;
        const std::int32_t startAge = v.age;
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (int i = 0; i < count; ++i)
                {
                    const std::int32_t n = startAge + i;
                    // Worked on every sample, so the loop needs no branch.
                    const float ramp = 1.0f - static_cast<float> (n) * 0.125f;
                    const float click = (ramp > 0.0f ? ramp : 0.0f) * 0.75f;
                    const float c = lanes.value[static_cast<std::size_t> (i)];
                    const float tone = fastSin (lanes.signalPhase[static_cast<std::size_t> (i)]) *
                                       lanes.signalDecay[static_cast<std::size_t> (i)] * 0.88f;
                    lanes.value[static_cast<std::size_t> (i)] = c + 0.86f * S * (tone + click * clickWeight - c);
                }
            });
    }

    // Every holdPeriod-th sample of the hit is held; the counter carries on from run to run.
    void applyHold (SubVoice& v, ChunkLanes& lanes, int count) noexcept
    {
        const int period = holdPeriod (v);
        const float pull = 0.95f * (v.warpWeight - 0.2f);
        const HoldSharing sharing = holdSharing (v);
        const bool followCore = sharing != HoldSharing::None;
        const int step = counterStep (sharing);
        // A core that steps the counter has stepped it for the whole chunk already.
        const bool counted = sharing == HoldSharing::ValueAndCounter;
        int position = (counted ? v.holdCounter - 2 * count + 1 : v.holdCounter) % period;
        float held = v.holdValue;
        for (int i = 0; i < count; ++i)
        {
            float& g = lanes.warped[static_cast<std::size_t> (i)];
            held = position == 0 ? g : (followCore ? lanes.coreHeld[static_cast<std::size_t> (i)] : held);
            position += step;
            position -= position >= period ? period : 0;
            g += pull * (held - g);
        }
        v.holdValue = held;
        if (!counted)
            v.holdCounter += count;
    }

    // Wavefolding, ring modulation and (above 0.2, except Mass) sample-and-hold.
    void applyWarpLayer (SubVoice& v, ChunkLanes& lanes, int count) noexcept
    {
        const float W = v.warpWeight;
        const bool mass = v.role == roleIndex (VoiceRole::Mass);
        const float foldDrive = 6.2f * W * W + 1.0f;
        const float ringDepth = mass ? 0.35f : 0.78f;
        const auto foldAndRing = [&] (auto foldSine)
        {
            runVectorised (
                [&] [[gnu::always_inline]]
                {
                    for (int i = 0; i < count; ++i)
                    {
                        const float fold = foldSine (foldDrive * lanes.value[static_cast<std::size_t> (i)]);
                        const float ring = fastSin (lanes.ringPhase[static_cast<std::size_t> (i)]);
                        lanes.warped[static_cast<std::size_t> (i)] =
                            fold + ringDepth * W * ((0.85f * ring + 0.45f) * fold - fold);
                    }
                });
        };
        // A core that reads the held value feeds the fold back into itself.
        if (holdSharing (v) == HoldSharing::None)
            foldAndRing ([] [[gnu::always_inline]] (float x) { return fastSin (x); });
        else
            foldAndRing ([] [[gnu::always_inline]] (float x) { return fastSinPrecise (x); });

        if (hasHold (v))
            applyHold (v, lanes, count);

        const float mix = std::min (1.05f * W, 0.96f);
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (int i = 0; i < count; ++i)
                {
                    float& c = lanes.value[static_cast<std::size_t> (i)];
                    c = c + (0.92f * lanes.warped[static_cast<std::size_t> (i)] - c) * mix;
                }
            });
    }

    // The tone stage's one-pole low-pass: only its state runs sample after
    // sample, as one multiplication and one addition.
    void applyToneStage (SubVoice& v, ChunkLanes& lanes, int count) noexcept
    {
        const float O = v.tone, velocity = v.velocity;
        const float coefficient = std::clamp (0.82f * O + 0.14f, 0.06f, 0.98f);
        const float keep = 1.0f - coefficient;
        const auto frames = static_cast<std::size_t> (count);
        ChunkLane drive, states;
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t at = 0; at < frames; ++at)
                    drive[at] = lanes.value[at] * coefficient;
            });

        // Each state is cut to zero once it is inaudible. That cut would sit
        // on the chain, so the chunk runs without it first, and only a chunk
        // that came near zero runs again with it: the same states either way.
        float state = v.toneState;
        bool nearZero = false;
        for (std::size_t at = 0; at < frames; ++at)
        {
            state = state * keep + drive[at];
            states[at] = state;
            nearZero |= std::fabs (state) < kInaudible;
        }
        if (nearZero)
        {
            state = v.toneState;
            for (std::size_t at = 0; at < frames; ++at)
                states[at] = state = flushToZero (state * keep + drive[at]);
        }
        v.toneState = state;

        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t at = 0; at < frames; ++at)
                {
                    const float c = lanes.value[at];
                    lanes.value[at] = softClip ((states[at] + 1.35f * O * (c - states[at])) * velocity * 1.15f);
                }
            });
    }

    // Copies the chunk out up to the sample the hit falls silent or runs out
    // on; the samples the cores worked beyond it leave only the pink state
    // behind for the next hit, and that is put back.
    int finishChunk (SubVoice& v, const ChunkLanes& lanes, float* out, int count) noexcept
    {
        float envelope = v.envelope;
        for (int i = 0; i < count; ++i)
        {
            const float sample = lanes.value[static_cast<std::size_t> (i)];
            out[i] = sample;
            envelope = std::max (0.9985f * envelope, std::fabs (sample));
            const int previousAge = v.age++;
            if (v.age >= v.maxSamples || (previousAge >= kSilenceGraceSamples && envelope < kSilenceThreshold))
            {
                v.active = false;
                v.envelope = 0.0f;
                v.pinkState = lanes.pinkAfter[static_cast<std::size_t> (i)];
                return i + 1;
            }
        }
        v.envelope = envelope;
        return count;
    }

    template <const ChunkCore& core, bool pure>
    int renderChunk (SubVoice& v, float sampleRate, float* out, int count) noexcept
    {
        ChunkLanes lanes;
        renderCores<core, pure> (v, sampleRate, lanes, count);
        if (!pure && hasSignalLayer (v))
            applySignalLayer (v, lanes, count);
        if (hasWarpLayer (v))
            applyWarpLayer (v, lanes, count);
        applyToneStage (v, lanes, count);
        return finishChunk (v, lanes, out, count);
    }

    // The role and layer choice are fixed for a hit, so a run resolves them once.
    template <const ChunkCore& core, bool pure>
    int renderRun (SubVoice& voice, float sampleRate, float* out, int frames) noexcept
    {
        int done = 0;
        while (done < frames && voice.active)
        {
            const int count = std::min ({ frames - done, chunkFramesFor (voice), std::max (voice.maxSamples - voice.age, 1) });
            done += renderChunk<core, pure> (voice, sampleRate, out + done, count);
        }
        return done;
    }

    // Pure models run the first core, the others the second.
    template <const ChunkCore& pureCore, const ChunkCore& layeredCore>
    int renderRunOf (SubVoice& voice, float sampleRate, float* out, int frames) noexcept
    {
        return isPureModel (voice.role, voice.model) ? renderRun<pureCore, true> (voice, sampleRate, out, frames)
                                                     : renderRun<layeredCore, false> (voice, sampleRate, out, frames);
    }

    template <CoreRecipe recipe>
    int renderRunOf (SubVoice& voice, float sampleRate, float* out, int frames) noexcept
    {
        return renderRunOf<kSampleCore<recipe>, kSampleCore<recipe>> (voice, sampleRate, out, frames);
    }
} // namespace

float TindrelVoiceEngine::renderSubVoice (SubVoice& voice) noexcept
{
    float out = 0.0f;
    renderSubVoiceRun (voice, &out, 1);
    return out;
}

int TindrelVoiceEngine::renderSubVoiceRun (SubVoice& voice, float* out, int frames) noexcept
{
    const auto sr = static_cast<float> (sampleRate);
    switch (voice.role)
    {
        case roleIndex (VoiceRole::Mass):
            return renderRunOf<kPureSubSineCore, kSweptBodyCore> (voice, sr, out, frames);
        case roleIndex (VoiceRole::Snap):
            return renderRunOf<kOpticalScratchCore, kStruckBankCore> (voice, sr, out, frames);
        case roleIndex (VoiceRole::Micro):
            return renderRunOf<kDiracClickCore, kTappedBankCore> (voice, sr, out, frames);
        case roleIndex (VoiceRole::Resonator):
            // The waveguide models are never pure.
            return isWaveguideModel (voice.model) ? renderRun<kWaveguideCore, false> (voice, sr, out, frames)
                                                  : renderRunOf<kResonatorCore, kBowedBarCore> (voice, sr, out, frames);
        case roleIndex (VoiceRole::Friction):
            return renderRunOf<kNeedleScratchCore, kRubbedBankCore> (voice, sr, out, frames);
        case roleIndex (VoiceRole::Anomaly):
            return renderRunOf<kAnomalyCore, kAnomalyCore> (voice, sr, out, frames);
        default:
            return renderRunOf<renderSilence> (voice, sr, out, frames);
    }
}

} // namespace Tindrel
