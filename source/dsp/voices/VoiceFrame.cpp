#include "SweptBody.h"
#include "TindrelVoiceEngine.h"
#include "VoiceChunk.h"
#include "VoiceModelIndex.h"
#include "VoiceModels.h"

#include "dsp/math/VectorDispatch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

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

    // The warp layer as a hit plays it: a fold and ring, held or not, and
    // held into a core that reads the held value.
    enum class WarpKind
    {
        None,
        Unheld,
        Held,
        HeldIntoCore
    };

    // What the layers and the tone stage work from. It is fixed for a hit, so
    // a run works it out once.
    struct LayerPlan
    {
        bool signal;
        WarpKind warp;
        HoldSharing sharing;
        int holdPeriod, counterStep;
        float signalAmount, clickWeight;                     // the signal layer's pull and its click
        float ringSpread, ringFrequency, ringRatio, ringTop; // the ring's frequency from its sweep
        float foldDrive, ringAmount, warpMix, holdPull;
        std::uint32_t signalSteps; // the signal phase's step a sample, where it turns in steps
        float stepsPerHz;
        float signalRadians, sampleRate; // and where it turns in radians
        float toneCoefficient, toneKeep, toneKeepSquared, toneDry, velocity;
    };

    constexpr double kStepsPerTurn = 4294967296.0;

    LayerPlan planLayers (const SubVoice& v, float sampleRate, bool pure) noexcept
    {
        const float W = v.warpWeight, S = v.signalWeight;
        const bool mass = v.role == roleIndex (VoiceRole::Mass);
        const HoldSharing sharing = holdSharing (v);
        LayerPlan plan{};
        plan.signal = !pure && hasSignalLayer (v);
        plan.warp = !hasWarpLayer (v) ? WarpKind::None
                    : !hasHold (v)    ? WarpKind::Unheld
                                      : (sharing == HoldSharing::None ? WarpKind::Held : WarpKind::HeldIntoCore);
        plan.sharing = sharing;
        plan.holdPeriod = holdPeriod (v);
        plan.counterStep = counterStep (sharing);
        plan.signalAmount = 0.86f * S;
        plan.clickWeight = mass ? 0.35f : 0.65f;
        plan.ringSpread = 0.55f * W;
        plan.ringFrequency = v.frequency;
        plan.ringRatio = mass ? 1.618f : 1.73f + 2.14f * W;
        plan.ringTop = 0.36f * sampleRate;
        plan.foldDrive = 6.2f * W * W + 1.0f;
        plan.ringAmount = (mass ? 0.35f : 0.78f) * W;
        plan.warpMix = std::min (1.05f * W, 0.96f);
        plan.holdPull = 0.95f * (W - 0.2f);
        const double signalTurns = static_cast<double> (v.frequency) / static_cast<double> (sampleRate);
        plan.signalSteps = plan.signal ? static_cast<std::uint32_t> (
                                             static_cast<std::int64_t> ((signalTurns - std::floor (signalTurns)) * kStepsPerTurn))
                                       : 0u;
        plan.stepsPerHz = static_cast<float> (kStepsPerTurn / static_cast<double> (sampleRate));
        plan.signalRadians = kTwoPi * v.frequency / sampleRate;
        plan.sampleRate = sampleRate;
        plan.toneCoefficient = std::clamp (0.82f * v.tone + 0.14f, 0.06f, 0.98f);
        plan.toneKeep = 1.0f - plan.toneCoefficient;
        plan.toneKeepSquared = plan.toneKeep * plan.toneKeep;
        plan.toneDry = 1.35f * v.tone;
        plan.velocity = v.velocity;
        return plan;
    }

    // A core that shares the held value reads a newly held sample only from the
    // sample after it, so its chunks end on each sample the warp layer holds.
    int chunkFramesFor (const SubVoice& v, const LayerPlan& plan) noexcept
    {
        if (plan.sharing == HoldSharing::None)
            return kChunkFrames;
        const int period = plan.holdPeriod, step = plan.counterStep;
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

    // The ring's frequency for a sample, from the sweep its lane holds; both
    // comparisons are made on every sample, so a loop over it needs no branch.
    [[gnu::always_inline]] inline float ringFrequency (const LayerPlan& plan, float sweep) noexcept
    {
        const float frequency = (1.0f + plan.ringSpread * sweep) * plan.ringFrequency * plan.ringRatio;
        const float capped = frequency > plan.ringTop ? plan.ringTop : frequency;
        return capped < 48.0f ? 48.0f : capped;
    }

    // A whole turn is 2^32 steps, so the phase wraps by itself and its sum is
    // exact, one integer addition per step.
    void turnLayerPhaseInSteps (SubVoice& v, const LayerPlan& plan, ChunkLanes& lanes, std::size_t frames) noexcept
    {
        constexpr float kRadiansPerStep = static_cast<float> (6.28318530717958647692 / kStepsPerTurn);
        const bool warp = plan.warp != WarpKind::None;
        // Each sample's signal phase is the chunk's start, its own signal
        // steps and the ring steps of the samples before it, so only the ring
        // steps are summed one sample after another.
        std::array<std::uint32_t, kChunkFrames> ringSteps, ringBefore;
        std::uint32_t ringSum = 0;
        if (warp)
        {
            runVectorised (
                [&] [[gnu::always_inline]]
                {
                    // Below half a turn, so the signed conversion the lanes have takes it.
                    for (std::size_t at = 0; at < frames; ++at)
                        ringSteps[at] = static_cast<std::uint32_t> (
                            static_cast<std::int32_t> (ringFrequency (plan, lanes.ringPhase[at]) * plan.stepsPerHz));
                });
            for (std::size_t at = 0; at < frames; ++at)
            {
                ringBefore[at] = ringSum;
                ringSum += ringSteps[at];
            }
        }
        const std::uint32_t start = v.layerSteps, signalSteps = plan.signalSteps;
        v.layerSteps = start + static_cast<std::uint32_t> (frames) * signalSteps + ringSum;

        // Read as signed, a phase lands in -pi..pi, where the sine reduces best.
        const auto radians = [] [[gnu::always_inline]] (std::uint32_t phase)
        { return static_cast<float> (static_cast<std::int32_t> (phase)) * kRadiansPerStep; };
        if (warp)
            runVectorised (
                [&] [[gnu::always_inline]]
                {
                    for (std::size_t at = 0; at < frames; ++at)
                    {
                        const std::uint32_t signalPhase =
                            start + static_cast<std::uint32_t> (at + 1) * signalSteps + ringBefore[at];
                        lanes.signalPhase[at] = radians (signalPhase);
                        lanes.ringPhase[at] = radians (signalPhase + ringSteps[at]);
                    }
                });
        else
            runVectorised (
                [&] [[gnu::always_inline]]
                {
                    for (std::size_t at = 0; at < frames; ++at)
                        lanes.signalPhase[at] = radians (start + static_cast<std::uint32_t> (at + 1) * signalSteps);
                });
    }

    // A warp layer whose held value feeds its core closes a loop through the
    // fold that turns any change of rounding into a different waveform, so
    // there the phase stays in float radians, a turn taken off past each turn.
    void turnLayerPhaseInRadians (SubVoice& v, const LayerPlan& plan, ChunkLanes& lanes, std::size_t frames) noexcept
    {
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                const LayerPlan p = plan;
                for (std::size_t at = 0; at < frames; ++at)
                    lanes.ringPhase[at] = kTwoPi * ringFrequency (p, lanes.ringPhase[at]) / p.sampleRate;
            });

        float phase = v.layerPhase;
        for (std::size_t at = 0; at < frames; ++at)
        {
            if (plan.signal)
                phase = lanes.signalPhase[at] = wrapPhase (phase + plan.signalRadians);
            phase = lanes.ringPhase[at] = wrapPhase (phase + lanes.ringPhase[at]);
        }
        v.layerPhase = phase;
    }

    // Every holdPeriod-th sample of the hit is held; the counter carries on from run to run.
    void applyHold (SubVoice& v, const LayerPlan& plan, ChunkLanes& lanes, int count) noexcept
    {
        const int period = plan.holdPeriod, step = plan.counterStep;
        const float pull = plan.holdPull;
        const bool followCore = plan.sharing != HoldSharing::None;
        // A core that steps the counter has stepped it for the whole chunk already.
        const bool counted = plan.sharing == HoldSharing::ValueAndCounter;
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

    // The signal layer's clean decaying sine and click for sample n of the
    // hit, worked on every sample, so a loop over it needs no branch.
    [[gnu::always_inline]] inline float signalTarget (const LayerPlan& p, std::int32_t n, float phase, float decay) noexcept
    {
        const float ramp = 1.0f - static_cast<float> (n) * 0.125f;
        const float click = (ramp > 0.0f ? ramp : 0.0f) * 0.75f;
        const float tone = fastSin (phase) * decay * 0.88f;
        return tone + click * p.clickWeight;
    }

    [[gnu::always_inline]] inline float pullToSignal (const LayerPlan& p, float c, float target) noexcept
    {
        return c + p.signalAmount * (target - c);
    }

    // How far the ring scales the fold, from the ring's phase.
    [[gnu::always_inline]] inline float ringScale (float ringPhase) noexcept
    {
        return 0.85f * fastSin (ringPhase) + 0.45f;
    }

    [[gnu::always_inline]] inline float ringFold (const LayerPlan& p, float fold, float scale) noexcept
    {
        return fold + p.ringAmount * (scale * fold - fold);
    }

    [[gnu::always_inline]] inline float mixWarp (const LayerPlan& p, float c, float warped) noexcept
    {
        return c + (0.92f * warped - c) * p.warpMix;
    }

    // The signal layer pulls other models towards a clean decaying sine with
    // a click; the warp layer folds, ring-modulates and (above 0.2, except
    // Mass) holds. Both, and the warp mix, run in one pass over the chunk;
    // only a held warp layer leaves its mix until the hold has run.
    template <bool signal, WarpKind warp>
    void applyLayerPass (SubVoice& v, const LayerPlan& plan, ChunkLanes& lanes, std::size_t frames) noexcept
    {
        constexpr bool held = warp == WarpKind::Held || warp == WarpKind::HeldIntoCore;
        const std::int32_t startAge = v.age;
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                const LayerPlan p = plan;
                for (std::size_t at = 0; at < frames; ++at)
                {
                    float c = lanes.value[at];
                    if constexpr (signal)
                        c = pullToSignal (p, c,
                                          signalTarget (p, startAge + static_cast<std::int32_t> (at), lanes.signalPhase[at],
                                                        lanes.signalDecay[at]));
                    if constexpr (warp != WarpKind::None)
                    {
                        // A core that reads the held value feeds the fold back into itself.
                        const float x = p.foldDrive * c;
                        const float fold = warp == WarpKind::HeldIntoCore ? fastSinPrecise (x) : fastSin (x);
                        const float warped = ringFold (p, fold, ringScale (lanes.ringPhase[at]));
                        if constexpr (held)
                            lanes.warped[at] = warped;
                        else
                            c = mixWarp (p, c, warped);
                    }
                    lanes.value[at] = c;
                }
            });
        if constexpr (held)
        {
            applyHold (v, plan, lanes, static_cast<int> (frames));
            runVectorised (
                [&] [[gnu::always_inline]]
                {
                    const LayerPlan p = plan;
                    for (std::size_t at = 0; at < frames; ++at)
                        lanes.value[at] = mixWarp (p, lanes.value[at], lanes.warped[at]);
                });
        }
    }

    template <bool signal>
    void applyLayersWithSignal (SubVoice& v, const LayerPlan& plan, ChunkLanes& lanes, std::size_t frames) noexcept
    {
        switch (plan.warp)
        {
            case WarpKind::None:
                return applyLayerPass<signal, WarpKind::None> (v, plan, lanes, frames);
            case WarpKind::Unheld:
                return applyLayerPass<signal, WarpKind::Unheld> (v, plan, lanes, frames);
            case WarpKind::Held:
                return applyLayerPass<signal, WarpKind::Held> (v, plan, lanes, frames);
            case WarpKind::HeldIntoCore:
                return applyLayerPass<signal, WarpKind::HeldIntoCore> (v, plan, lanes, frames);
        }
    }

    bool hasLayers (const LayerPlan& plan) noexcept
    {
        return plan.signal || plan.warp != WarpKind::None;
    }

    // The signal and warp layers turn one phase, the signal step first.
    void turnLayerPhase (SubVoice& v, const LayerPlan& plan, ChunkLanes& lanes, std::size_t frames) noexcept
    {
        if (plan.sharing == HoldSharing::None)
            turnLayerPhaseInSteps (v, plan, lanes, frames);
        else
            turnLayerPhaseInRadians (v, plan, lanes, frames);
    }

    void applyLayers (SubVoice& v, const LayerPlan& plan, ChunkLanes& lanes, std::size_t frames) noexcept
    {
        if (!hasLayers (plan))
            return;
        turnLayerPhase (v, plan, lanes, frames);
        if (plan.signal)
            applyLayersWithSignal<true> (v, plan, lanes, frames);
        else
            applyLayersWithSignal<false> (v, plan, lanes, frames);
    }

    [[gnu::always_inline]] inline float toneStep (const LayerPlan& p, float state, float c) noexcept
    {
        return state * p.toneKeep + c * p.toneCoefficient;
    }

    // The tone stage's one-pole low-pass. Its states at odd ages of the hit
    // run as a chain two samples a step, each from the one before it; each
    // state at an even age follows from the odd one before it, off the
    // chain. A chunk that ends on an even age leaves the odd state and even
    // input the next one starts from. Each state is cut to zero once it is
    // inaudible where cut is set.
    template <bool cut>
    [[gnu::always_inline]] inline bool runTonePairs (SubVoice& v, const LayerPlan& p, const ChunkLanes& lanes, ChunkLane& states,
                                                     std::size_t frames) noexcept
    {
        const auto settle = [] [[gnu::always_inline]] (float state) { return cut ? flushToZero (state) : state; };
        const float keep = p.toneKeep, keepTwice = p.toneKeepSquared, coefficient = p.toneCoefficient;
        bool nearZero = false;
        float odd = v.toneState;
        std::size_t at = 0;
        if ((v.age & 1) != 0 && frames > 0)
        {
            odd = settle (v.toneOddBefore * keepTwice + (v.toneEvenInput * keep + lanes.value[0] * coefficient));
            nearZero |= std::fabs (odd) < kInaudible;
            states[0] = odd;
            at = 1;
        }
        for (; at + 1 < frames; at += 2)
        {
            const float evenInput = lanes.value[at] * coefficient;
            const float even = settle (odd * keep + evenInput);
            odd = settle (odd * keepTwice + (evenInput * keep + lanes.value[at + 1] * coefficient));
            nearZero |= (std::fabs (even) < kInaudible) | (std::fabs (odd) < kInaudible);
            states[at] = even;
            states[at + 1] = odd;
        }
        if (at < frames)
        {
            const float evenInput = lanes.value[at] * coefficient;
            states[at] = settle (odd * keep + evenInput);
            nearZero |= std::fabs (states[at]) < kInaudible;
            v.toneOddBefore = odd;
            v.toneEvenInput = evenInput;
        }
        if (frames > 0)
            v.toneState = states[frames - 1];
        return nearZero;
    }

    // That cut would sit on the chain, so a chunk runs without it first, and
    // only a chunk that came near zero runs again with it: the same states
    // either way.
    void runToneStage (SubVoice& v, const LayerPlan& plan, const ChunkLanes& lanes, ChunkLane& states,
                       std::size_t frames) noexcept
    {
        const LayerPlan p = plan;
        const float toneState = v.toneState, oddBefore = v.toneOddBefore, evenInput = v.toneEvenInput;
        if (runTonePairs<false> (v, p, lanes, states, frames))
        {
            v.toneState = toneState;
            v.toneOddBefore = oddBefore;
            v.toneEvenInput = evenInput;
            runTonePairs<true> (v, p, lanes, states, frames);
        }
    }

    // The tone stage's output: its low-pass, opened towards the dry sample by the tone.
    void shapeTone (const LayerPlan& plan, ChunkLanes& lanes, const ChunkLane& states, std::size_t frames) noexcept
    {
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                const float dry = plan.toneDry, velocity = plan.velocity;
                for (std::size_t at = 0; at < frames; ++at)
                {
                    const float c = lanes.value[at];
                    lanes.value[at] = softClip ((states[at] + dry * (c - states[at])) * velocity * 1.15f);
                }
            });
    }

    template <const ChunkCore& core, bool pure>
    void renderCore (SubVoice& v, const LayerPlan& plan, float sampleRate, ChunkLanes& lanes, int count) noexcept
    {
        const bool foley = pure && foleyShare (v) > 0.04f;
        // The anomaly core rings the same modes each sample, so there the
        // foley body follows it sample by sample; elsewhere it rings across
        // the chunk after the core.
        const bool foleyFollowsCore = v.role == roleIndex (VoiceRole::Anomaly);
        const GatheredLayers layers{ plan.signal, plan.warp != WarpKind::None, foley, foleyFollowsCore };
        FoleyLanes foleyLanes;
        core.gather (v, sampleRate, lanes, foleyLanes, layers, count);
        core.finish (v, lanes, count);
        if (foley)
        {
            if (!foleyFollowsCore)
                runModalBank (v, foleyLanes.strike, foleyLanes.body, count, 4);
            mixFoleyLayer (v, foleyLanes, lanes.value, count);
        }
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

    // The rumble's low-pass is the tone stage's state, read the sample after:
    // from that low-pass through the layers to the tone stage's, its samples
    // run one after another, on what the passes across the chunk leave.
    void runRumbleChain (SubVoice& v, const LayerPlan& plan, ChunkLanes& lanes, ChunkLane& states, std::size_t frames) noexcept
    {
        const bool warp = plan.warp != WarpKind::None; // never held on Mass
        if (hasLayers (plan))
            turnLayerPhase (v, plan, lanes, frames);
        const std::int32_t startAge = v.age;
        if (plan.signal)
            runVectorised (
                [&] [[gnu::always_inline]]
                {
                    const LayerPlan p = plan;
                    for (std::size_t at = 0; at < frames; ++at)
                        lanes.signalPhase[at] = signalTarget (p, startAge + static_cast<std::int32_t> (at), lanes.signalPhase[at],
                                                              lanes.signalDecay[at]);
                });
        if (warp)
            runVectorised (
                [&] [[gnu::always_inline]]
                {
                    for (std::size_t at = 0; at < frames; ++at)
                        lanes.ringPhase[at] = ringScale (lanes.ringPhase[at]);
                });

        const LayerPlan p = plan;
        const RumbleChain body = rumbleChainOf (v);
        const RumbleLanes bodyLanes = rumbleLanes (lanes);
        float state = v.toneState;
        for (std::size_t at = 0; at < frames; ++at)
        {
            float c = rumbleBodyStep (body, bodyLanes, at, state);
            if (p.signal)
                c = pullToSignal (p, c, lanes.signalPhase[at]);
            if (warp)
                c = mixWarp (p, c, ringFold (p, fastSin (p.foldDrive * c), lanes.ringPhase[at]));
            lanes.value[at] = c;
            states[at] = state = flushToZero (toneStep (p, state, c));
        }
        v.toneState = state;
    }

    template <const ChunkCore& core, bool pure, bool chained>
    int renderChunk (SubVoice& v, const LayerPlan& plan, float sampleRate, float* out, int count) noexcept
    {
        const auto frames = static_cast<std::size_t> (count);
        ChunkLanes lanes;
        ChunkLane states;
        renderCore<core, pure> (v, plan, sampleRate, lanes, count);
        if constexpr (chained)
            runRumbleChain (v, plan, lanes, states, frames);
        else
        {
            applyLayers (v, plan, lanes, frames);
            runToneStage (v, plan, lanes, states, frames);
        }
        shapeTone (plan, lanes, states, frames);
        return finishChunk (v, lanes, out, count);
    }

    template <const ChunkCore& core, bool pure, bool chained>
    int renderChunks (SubVoice& voice, const LayerPlan& plan, float sampleRate, float* out, int frames) noexcept
    {
        int done = 0;
        while (done < frames && voice.active)
        {
            const int count =
                std::min ({ frames - done, chunkFramesFor (voice, plan), std::max (voice.maxSamples - voice.age, 1) });
            done += renderChunk<core, pure, chained> (voice, plan, sampleRate, out + done, count);
        }
        return done;
    }

    // The role and layer choice are fixed for a hit, so a run resolves them
    // once. Only the swept body's core may read the tone state (the rumble).
    template <const ChunkCore& core, bool pure, bool mayReadToneState = false>
    int renderRun (SubVoice& voice, float sampleRate, float* out, int frames) noexcept
    {
        const LayerPlan plan = planLayers (voice, sampleRate, pure);
        if constexpr (mayReadToneState)
            if (isTectonicRumble (voice))
                return renderChunks<core, pure, true> (voice, plan, sampleRate, out, frames);
        return renderChunks<core, pure, false> (voice, plan, sampleRate, out, frames);
    }

    // Pure models run the first core, the others the second.
    template <const ChunkCore& pureCore, const ChunkCore& layeredCore, bool layeredMayReadToneState = false>
    int renderRunOf (SubVoice& voice, float sampleRate, float* out, int frames) noexcept
    {
        return isPureModel (voice.role, voice.model)
                   ? renderRun<pureCore, true> (voice, sampleRate, out, frames)
                   : renderRun<layeredCore, false, layeredMayReadToneState> (voice, sampleRate, out, frames);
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
            return renderRunOf<kPureSubSineCore, kSweptBodyCore, true> (voice, sr, out, frames);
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
