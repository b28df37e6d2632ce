/*
 * Renders the six anomaly models a chunk at a time in two stages. The gather runs sample by sample
 * and fills lanes with pitches, decays and held draws; the finish turns the pitches into phases,
 * shapes sines from them and, except for Telemetry Pip, blends in a ringing three-mode shell. The
 * gather has to come first, because the finish overwrites the pitch lanes with phases. What must
 * last from one chunk to the next, such as held values, phases, chaos state and modes, lives in
 * the SubVoice.
 */
#include "ModalLanes.h"
#include "VoiceModelIndex.h"
#include "VoiceModels.h"
#include "dsp/math/VectorDispatch.h"

#include <algorithm>
#include <cmath>

namespace Tindrel
{

namespace
{
    // Each model's gather leaves its pitch in Hz in the phase lanes, and in
    // the shape lane the one value its sine is shaped by; Phase Tear's are
    // worked in its finish.
    struct AnomalyLanes
    {
        // These are references into the chunk's own lanes, so values written by the gather are
        // still there when the finish builds its own AnomalyLanes.
        ChunkLane &amp, &phase, &phase2, &shape;
    };

    constexpr int kShellModes = 3;

    AnomalyLanes anomalyLanes (ChunkLanes& lanes) noexcept
    {
        auto [amp, phase, phase2, shape] = coreLanes<4> (lanes);
        return { amp, phase, phase2, shape };
    }

    void gatherCircuitZap (VoiceSample& s, AnomalyLanes& l, std::size_t at) noexcept
    {
        // The pitch factor below is 6.9 when k is 1 and falls to 0.4 as k reaches 0.
        const float k = s.e ((1.0f - s.T) * 0.037f + 0.008f);
        l.phase[at] = s.f * (0.4f + 6.5f * k);
    }

    void gatherFmPing (VoiceSample& s, AnomalyLanes& l, std::size_t at) noexcept
    {
        l.phase[at] = s.f;
        // The modulator's ratio to the carrier goes from 1.414 at an s.M of 0 to 4.732 at 1.
        l.phase2[at] = s.f * (1.414f + 3.318f * s.M);
        l.shape[at] = s.e (std::max (0.32f * s.D, 0.015f));
    }

    void gatherDataCrackle (VoiceSample& s, AnomalyLanes& l, std::size_t at) noexcept
    {
        SubVoice& v = s.voice;
        // An s.O of 0 holds each value for 42 counts, 0.5 for 23 and 1 for 4. The floor of 2 below
        // keeps the modulo from dividing by zero.
        int holdPeriod = static_cast<int> (42.0f - 38.0f * s.O);
        if (holdPeriod < 3)
            holdPeriod = 2;
        if (v.holdCounter % holdPeriod == 0)
        {
            s.takeX2();
            // The threshold rises from 0.35 at an s.T of 0 to 0.85 at 1. The third draw is taken
            // only when the test passes; taking it every time would change the number of draws. A
            // failed test holds 0, which silences the base sound until the next draw.
            if (s.U2 < 0.5f * s.T + 0.35f)
            {
                s.takeX3();
                v.holdValue = s.r3;
            }
            else
                v.holdValue = 0.0f;
        }
        // Advancing after the test lets a counter at 0 draw at once instead of waiting out a
        // period.
        v.holdCounter += sharedHoldStep (v);
        l.phase[at] = s.f;
        l.shape[at] = v.holdValue;
    }

    void gatherGranularBurst (VoiceSample& s, AnomalyLanes& l, std::size_t at) noexcept
    {
        SubVoice& v = s.voice;
        const float grainPosition = (24.0f + 86.0f * s.T) * s.t;
        // The fraction is the place within the current grain, 0 at its start and just under 1 at
        // its end.
        const float g = grainPosition - std::floor (grainPosition);
        // Every sample in a grain's first 3 percent draws again, and the last of those draws sets
        // the pitch ratio for the rest of the grain.
        if (g < 0.03f)
        {
            s.takeX2();
            v.holdValue = 2.0f * s.U2 + 0.5f;
        }
        // The lower limit also covers a held value of 0, which would otherwise stop the phase.
        l.phase[at] = std::max (v.holdValue, 0.5f) * s.f;
        l.shape[at] = g;
    }

    // The pip's onset ramp takes the amplitude lane.
    void gatherTelemetryPip (VoiceSample& s, AnomalyLanes& l, std::size_t at) noexcept
    {
        float ratio = 1.0f;
        // The pitch jumps once, without a glide: with an s.D of 0.5 the jump comes when s.t passes
        // 0.11.
        if (s.t > std::max (0.22f * s.D, 0.012f))
            ratio = s.M > 0.5f ? 1.4983f : 2.0f;
        l.phase[at] = ratio * s.f;
        // This replaces the decay that gatherAnomaly has already put in the lane; the pip's own
        // decay goes into the shape lane instead.
        l.amp[at] = std::min (s.t / 0.0015f, 1.0f);
        l.shape[at] = s.e (std::max (0.42f * s.D, 0.016f));
        // The foley body rings the same modes right after, so the shell rings here, sample by sample.
        s.bank (s.isFirst() ? 1.35f : 0.0f, kShellModes);
    }

    // The decays, noise and draws, one sample after another.
    template <int model>
    void gatherAnomaly (VoiceSample& s, ChunkLanes& lanes, int i) noexcept
    {
        AnomalyLanes l = anomalyLanes (lanes);
        const auto at = static_cast<std::size_t> (i);
        // The finish receives no VoiceSample, so the rate has to travel with the lanes.
        lanes.sampleRate = s.sr;
        // Written before the switch so that a model can override it. The lower limit keeps the
        // argument above zero when s.D is 0.
        l.amp[at] = s.e (std::max (0.56f * s.D, 0.025f));
        switch (model)
        {
            case AnomalyModel::FmPing:
                return gatherFmPing (s, l, at);
            case AnomalyModel::PhaseTear:
                // The amplitude is all this model needs here: its pitch depends on the chaotic
                // map's previous step, which the finish works.
                return;
            case AnomalyModel::DataCrackle:
                return gatherDataCrackle (s, l, at);
            case AnomalyModel::GranularBurst:
                return gatherGranularBurst (s, l, at);
            case AnomalyModel::TelemetryPip:
                return gatherTelemetryPip (s, l, at);
            default:
                return gatherCircuitZap (s, l, at);
        }
    }

    // Works sample(at) into the value lane across the chunk.
    template <typename Sample>
    void workChunk (ChunkLane& out, int count, Sample sample) noexcept
    {
        // An output lane may also be an input, as in the final blend, because each index reads
        // only its own entry.
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t at = 0; at < static_cast<std::size_t> (count); ++at)
                    out[at] = sample (at);
            });
    }

    // alongside(at) works another recursion in the phases' loop (turnCorePhases).
    template <typename Alongside = NothingAlongside>
    void turnAnomalyPhases (SubVoice& v, AnomalyLanes& l, float sampleRate, int count, Alongside&& alongside = {}) noexcept
    {
        // FM Ping is the one model whose gather fills the second phase lane; for the others it
        // must not be read.
        const bool second = v.model == AnomalyModel::FmPing;
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t at = 0; at < static_cast<std::size_t> (count); ++at)
                {
                    // Hz become radians per sample in place, so this may run only once per chunk:
                    // 480 Hz at 48000 gives 0.01 of a turn, about 0.063. Keeping it apart from the
                    // running sum lets this loop vectorise.
                    l.phase[at] = kTwoPi * l.phase[at] / sampleRate;
                    if (second)
                        l.phase2[at] = kTwoPi * l.phase2[at] / sampleRate;
                }
            });
        turnCorePhases (v, l.phase, l.phase2, count, second, alongside);
    }

    // Phase Tear's chaotic map, the pitch it bends and the phase that pitch
    // turns, one sample after another; alongside(at) as turnCorePhases.
    template <typename Alongside>
    [[gnu::always_inline]] inline void turnPhaseTear (SubVoice& v, AnomalyLanes& l, float sampleRate, int count,
                                                      Alongside&& alongside) noexcept
    {
        const float f = v.frequency, M = v.material, T = v.tension;
        // The recursion works on local copies; they are stored back after the loop so that the
        // next chunk carries on from the same point.
        float chaosX = v.chaosX, chaosY = v.chaosY, phase = v.phase;
        for (std::size_t at = 0; at < static_cast<std::size_t> (count); ++at)
        {
            // The map is chaotic: a one-ulp difference in either step grows into a
            // different waveform within a few hundred samples, so it keeps the
            // library's own sine and cosine.
            const float x = std::sin ((2.4f + 2.4f * T) * chaosX + 1.5f * chaosY);
            chaosX = x;
            // This step reads the new x but the previous sample's chaosY, so swapping the two
            // updates would give a different map.
            const float y = std::cos (2.1f * chaosY - 1.3f * x);
            chaosY = y;
            // Since x is a sine, a material of 1 bends the pitch between half and one and a half
            // times f.
            phase = l.phase[at] = wrapPhase (phase + kTwoPi * (f * (1.0f + 0.5f * M * x)) / sampleRate);
            l.shape[at] = y;
            alongside (at);
        }
        v.chaosX = chaosX;
        v.chaosY = chaosY;
        v.phase = phase;
    }

    // The three-mode shell, struck on the hit's first sample, rung in the
    // loop turn(alongside) turns the phases in, so that neither recursion
    // waits on the other.
    template <typename Turn>
    void ringShellBeside (SubVoice& v, ChunkLane& strike, ChunkLane& shell, int count, Turn turn) noexcept
    {
        const std::int32_t startAge = v.age;
        // Only age 0 gets the strike: a chunk starting at age 0 has 1.35 in its first entry and
        // zeros after it, and a chunk starting at age 64 is all zeros.
        workChunk (strike, count,
                   [&] [[gnu::always_inline]] (std::size_t at)
                   { return startAge + static_cast<std::int32_t> (at) == 0 ? 1.35f : 0.0f; });
        // A short chunk turns the phases alone and then rings the shell in a separate pass.
        if (count < kShortestLaneChunk)
        {
            turn (NothingAlongside{});
            return runModalBank (v, strike, shell, count, kShellModes);
        }
        UnflushedModes<FourModes> ringing (v.modes, kShellModes);
        turn ([&] [[gnu::always_inline]] (std::size_t at) { shell[at] = ringing.ring (strike[at]); });
        // Comes after the turn because it is handed the finished ringing state and the filled
        // shell lane.
        settleModes (v.modes, kShellModes, ringing, strike, shell, shell, count);
    }

    // Expects the phase lanes to hold radians already, so it must follow the turn.
    void workAnomalyBase (const SubVoice& v, AnomalyLanes& l, ChunkLane& out, int count) noexcept
    {
        const float M = v.material, T = v.tension;
        switch (v.model)
        {
            case AnomalyModel::FmPing:
            {
                // Tension 0 to 1 sets the index from 0.6 to 5.5; the shape lane's decay then
                // scales it, so the modulation fades by itself.
                const float index = 0.6f + 4.9f * T;
                return workChunk (out, count,
                                  [&] [[gnu::always_inline]] (std::size_t at)
                                  { return l.amp[at] * fastSin (l.phase[at] + l.shape[at] * index * fastSin (l.phase2[at])); });
            }
            case AnomalyModel::PhaseTear:
                return workChunk (out, count,
                                  [&] [[gnu::always_inline]] (std::size_t at)
                                  { return l.amp[at] * fastSin (l.phase[at] + 2.4f * l.shape[at]); });
            case AnomalyModel::DataCrackle:
                // The bracket stays between 0.17 and 1.27, so the sine varies the held value's
                // size but never flips its sign.
                return workChunk (out, count,
                                  [&] [[gnu::always_inline]] (std::size_t at)
                                  { return l.amp[at] * l.shape[at] * (0.72f + 0.55f * fastSin (l.phase[at])); });
            case AnomalyModel::GranularBurst:
                // The half sine over the grain is zero at its start, which hides the pitch jump
                // made there.
                return workChunk (out, count,
                                  [&] [[gnu::always_inline]] (std::size_t at)
                                  { return l.amp[at] * fastSin (kPi * l.shape[at]) * fastSin (l.phase[at]); });
            case AnomalyModel::TelemetryPip:
                return workChunk (out, count,
                                  [&] [[gnu::always_inline]] (std::size_t at)
                                  { return fastSin (l.phase[at]) * l.amp[at] * l.shape[at] * 0.86f; });
            default:
            {
                // At material 0 the sine peaks at 1.8, which softClip takes to about 0.97; at
                // material 1 it reaches 4.8 and is clamped to 4 before the curve.
                const float drive = 3.0f * M + 1.8f;
                return workChunk (out, count,
                                  [&] [[gnu::always_inline]] (std::size_t at)
                                  { return l.amp[at] * softClip (drive * fastSin (l.phase[at])); });
            }
        }
    }

    // The sines and shapers across the chunk, blended with the three-mode shell.
    void finishAnomaly (SubVoice& v, ChunkLanes& lanes, int count) noexcept
    {
        AnomalyLanes l = anomalyLanes (lanes);
        ChunkLane& out = lanes.value;
        if (v.model == AnomalyModel::TelemetryPip) // its shell rings in the gather
        {
            turnAnomalyPhases (v, l, lanes.sampleRate, count);
            return workAnomalyBase (v, l, out, count);
        }

        // The shell rings into the value lane while the base goes into a lane of its own, so both
        // are still available for the blend.
        ChunkLane &core = lanes.core[4], &strike = lanes.core[5];
        const float sampleRate = lanes.sampleRate;
        if (v.model == AnomalyModel::PhaseTear)
            ringShellBeside (v, strike, out, count,
                             [&] [[gnu::always_inline]] (auto&& alongside)
                             { turnPhaseTear (v, l, sampleRate, count, alongside); });
        else
            ringShellBeside (v, strike, out, count,
                             [&] [[gnu::always_inline]] (auto&& alongside)
                             { turnAnomalyPhases (v, l, sampleRate, count, alongside); });
        workAnomalyBase (v, l, core, count);
        // Ranges from 0.35 at a warpWeight of 0 to 1 at a warpWeight of 1.
        const float follow = 0.35f + 0.65f * v.warpWeight;
        workChunk (out, count,
                   [&] [[gnu::always_inline]] (std::size_t at)
                   {
                       // At full follow the result is 0.96 of the base with no shell. At 0.35 it
                       // is about 0.778 of the base plus 0.338 of the shell.
                       const float blend = 0.68f * core[at] + 0.52f * out[at];
                       return blend + follow * (0.96f * core[at] - blend);
                   });
    }
} // namespace

// The gathers are listed in the order of the kAnomalyModels captions, while finishAnomaly tells
// the models apart by v.model; a new model needs a place in both.
const ChunkCore kAnomalyCore{
    gatherChunkOfModel<gatherAnomaly<AnomalyModel::CircuitZap>, gatherAnomaly<AnomalyModel::FmPing>,
                       gatherAnomaly<AnomalyModel::PhaseTear>, gatherAnomaly<AnomalyModel::DataCrackle>,
                       gatherAnomaly<AnomalyModel::GranularBurst>, gatherAnomaly<AnomalyModel::TelemetryPip>>,
    finishAnomaly
};

} // namespace Tindrel
