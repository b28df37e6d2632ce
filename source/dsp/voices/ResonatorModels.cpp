#include "ModalLanes.h"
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
    void gatherBowedBar (VoiceSample& s, ChunkLanes& lanes, int i) noexcept
    {
        auto [envelope, time, phase] = coreLanes<3> (lanes);
        const auto at = static_cast<std::size_t> (i);
        const float attack = s.e ((1.0f - s.T) * 0.077f + 0.018f);
        envelope[at] = s.e (std::max (0.72f * s.D, 0.06f)) * (1.0f - attack);
        lanes.value[at] = s.pink;
        time[at] = s.t;
        phase[at] = s.adv (s.voice.phase, s.f);
    }

    void finishBowedBar (SubVoice& v, ChunkLanes& lanes, int count) noexcept
    {
        auto [envelope, time, phase] = coreLanes<3> (lanes);
        ChunkLane& out = lanes.value;
        const float M = v.material, T = v.tension;
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t at = 0; at < static_cast<std::size_t> (count); ++at)
                {
                    const float bow = fastSin (kTwoPi * time[at] * (18.0f + 67.0f * T));
                    out[at] = (0.45f * bow + 0.55f) * out[at] * envelope[at] * 0.95f;
                }
            });

        runModalBank (v, out, out, count, 5); // the bowed noise becomes the shell

        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t at = 0; at < static_cast<std::size_t> (count); ++at)
                    out[at] = (0.85f * out[at] + (0.6f * M + 0.4f) * 0.24f * fastSin (phase[at]) * envelope[at]) * 0.82f;
            });
    }

    // Attack and release ramps of one heartbeat pulse of the given width.
    float pulseShape (float time, float width) noexcept
    {
        if (time < 0.0f || time > width)
            return 0.0f;
        return std::min (time / 0.0022f, 1.0f) * std::min ((width - time) / 0.0045f, 1.0f);
    }

    // Two beats of a sine whose pitch lifts in the second one. Beats and
    // pitch follow the hit's time alone, so only the phase carries over.
    void finishEcgHeartbeat (SubVoice& v, ChunkLanes& lanes, int count) noexcept
    {
        auto [beat, phase, unused] = coreLanes<3> (lanes);
        const auto frames = static_cast<std::size_t> (count);
        const float sampleRate = lanes.sampleRate, f = v.frequency, T = v.tension;
        const bool secondBeats = v.material > 0.22f;
        const float firstWidth = std::clamp (0.38f * v.decayTime, 0.018f, 0.24f);
        const float secondStart = (1.0f - T) * 0.075f + 0.045f + firstWidth;
        const std::int32_t startAge = v.age;
        for (std::size_t at = 0; at < frames; ++at)
        {
            const float t = static_cast<float> (startAge + static_cast<std::int32_t> (at)) / sampleRate;
            const float firstBeat = pulseShape (t, firstWidth);
            float secondBeat = 0.0f;
            float pitchFactor = 1.0f;
            if (secondBeats)
            {
                secondBeat = 0.68f * pulseShape (t - secondStart, 0.68f * firstWidth);
                if (secondBeat > 0.01f)
                    pitchFactor = 1.0f + 0.122f * T;
            }
            phase[at] = kTwoPi * (f * pitchFactor) / sampleRate;
            beat[at] = std::max (secondBeat, firstBeat);
        }
        turnCorePhases (v, phase, unused, count, false);

        // Between and after the beats the beat is zero; the zero added turns
        // a negative zero positive, as silence is.
        const float octaveGain = 0.06f * v.tone;
        ChunkLane& out = lanes.value;
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t at = 0; at < frames; ++at)
                    out[at] = (fastSin (phase[at]) + octaveGain * fastSin (2.0f * phase[at])) * beat[at] * 0.82f + 0.0f;
            });
    }

    // A sine with its second and third harmonics under a short attack.
    void finishPureTestTone (SubVoice& v, ChunkLanes& lanes, int count) noexcept
    {
        auto [decay, phase, unused] = coreLanes<3> (lanes);
        const auto frames = static_cast<std::size_t> (count);
        const float sampleRate = lanes.sampleRate;
        std::fill_n (phase.begin(), count, kTwoPi * v.frequency / sampleRate);
        turnCorePhases (v, phase, unused, count, false);

        const float secondGain = 0.24f * v.material, thirdGain = 0.14f * v.tension;
        const std::int32_t startAge = v.age;
        ChunkLane& out = lanes.value;
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t at = 0; at < frames; ++at)
                {
                    const float t = static_cast<float> (startAge + static_cast<std::int32_t> (at)) / sampleRate;
                    const float harmonics =
                        fastSin (phase[at]) + secondGain * fastSin (2.0f * phase[at]) + thirdGain * fastSin (3.0f * phase[at]);
                    out[at] = harmonics * std::min (t / 0.0018f, 1.0f) * decay[at] * 0.84f;
                }
            });
    }

    // The pure models; Bowed Bar and the waveguides run staged. The gather
    // takes only the test tone's decay (the heartbeat has none); the phases
    // and sines follow across the chunk.
    void gatherResonator (VoiceSample& s, ChunkLanes& lanes, int i) noexcept
    {
        lanes.sampleRate = s.sr;
        if (s.voice.model != ResonatorModel::EcgHeartbeat)
            lanes.core[0][static_cast<std::size_t> (i)] = s.e (std::max (0.62f * s.D, 0.015f));
    }

    void finishResonator (SubVoice& v, ChunkLanes& lanes, int count) noexcept
    {
        if (v.model == ResonatorModel::EcgHeartbeat)
            finishEcgHeartbeat (v, lanes, count);
        else
            finishPureTestTone (v, lanes, count);
    }
} // namespace

bool isWaveguideModel (int model) noexcept
{
    return model < ResonatorModel::BowedBar;
}

namespace
{
    // Waveguide loop with a modal body (models 0..4). The gather takes only
    // the noise and the decays; the strike, the phases and the time follow
    // across the chunk.
    template <int model>
    void gatherWaveguide (VoiceSample& s, ChunkLanes& lanes, int i) noexcept
    {
        auto [excitation, strike, loopLength, glassPhase, glassDecay, phase2, toneDecay, taus] = coreLanes<8> (lanes);
        const auto at = static_cast<std::size_t> (i);

        // The decays' time constants hold for the whole hit: worked on the
        // chunk's first sample and read back on the others.
        if (i == 0)
        {
            lanes.sampleRate = s.sr;
            taus[0] = (1.0f - s.T) * 0.0057f + 0.0018f;
            taus[1] = std::max (0.85f * s.D, 0.06f);
            taus[2] = std::max (0.45f * s.D, 0.018f);
        }
        excitation[at] = s.e (taus[0]) * s.pink;
        // The loop length lane holds the decay of its swing until the finish.
        if (model == ResonatorModel::SpringTank)
            loopLength[at] = s.e (0.22f);
        else if (model == ResonatorModel::MetalPlate)
            loopLength[at] = s.e (0.045f);
        if (model == ResonatorModel::StruckGlass)
            glassDecay[at] = s.e (taus[1]);
        toneDecay[at] = s.e (taus[2]);
    }

    // The spring is struck on each burst tap, the others once on the hit's first sample.
    [[gnu::always_inline]] inline void placeStrikes (const SubVoice& v, ChunkLane& strike, int count) noexcept
    {
        std::fill_n (strike.begin(), count, 0.0f);
        const auto strikeAt = [&] (std::int32_t age, float gain)
        {
            const std::int32_t row = age - v.age;
            if (row >= 0 && row < count)
                strike[static_cast<std::size_t> (row)] += gain;
        };
        if (v.model == ResonatorModel::SpringTank)
            for (int i = 0; i < v.burstCount; ++i)
                strikeAt (v.burstOffsets[static_cast<std::size_t> (i)], 1.4f * v.burstGains[static_cast<std::size_t> (i)]);
        else
            strikeAt (0, 1.55f);
    }

    // What strikes the bank, what the loop takes in and how long the loop is, across the chunk.
    [[gnu::always_inline]] inline void prepareWaveguideChunk (SubVoice& v, ChunkLanes& lanes, int count) noexcept
    {
        auto [excitation, strike, loopLength, glassPhase, glassDecay, phase2, toneDecay, time] = coreLanes<8> (lanes);
        const int model = v.model;
        const float T = v.tension, length = v.delayLength, sampleRate = lanes.sampleRate;
        const std::int32_t startAge = v.age;
        for (std::size_t at = 0; at < static_cast<std::size_t> (count); ++at)
            time[at] = static_cast<float> (startAge + static_cast<std::int32_t> (at)) / sampleRate;
        placeStrikes (v, strike, count);
        for (std::size_t at = 0; at < static_cast<std::size_t> (count); ++at)
            lanes.value[at] = (0.14f * T + 0.1f) * excitation[at] + strike[at];

        // From here on the excitation lane holds the loop's injection, with a
        // click over the hit's first ten samples. The samples after it add a
        // zero all the same: that turns a negative zero positive.
        const int clicked = std::clamp (10 - v.age, 0, count);
        for (int i = 0; i < clicked; ++i)
        {
            const auto at = static_cast<std::size_t> (i);
            excitation[at] = 0.56f * (0.65f * excitation[at] + (1.0f - 0.08f * static_cast<float> (v.age + i)));
        }
        for (auto at = static_cast<std::size_t> (clicked); at < static_cast<std::size_t> (count); ++at)
            excitation[at] = 0.56f * (0.65f * excitation[at] + 0.0f);

        if (model == ResonatorModel::SpringTank)
            for (std::size_t at = 0; at < static_cast<std::size_t> (count); ++at)
                loopLength[at] = length * (1.0f + 0.03f * fastSin (44.0f * time[at]) * loopLength[at]);
        else if (model == ResonatorModel::MetalPlate)
            for (std::size_t at = 0; at < static_cast<std::size_t> (count); ++at)
                loopLength[at] = length * (1.0f - 0.045f * T * loopLength[at]);
        else
            std::fill_n (loopLength.begin(), count, length);

        // From here on the time lane holds the tone's attack.
        for (std::size_t at = 0; at < static_cast<std::size_t> (count); ++at)
            time[at] = std::min (time[at] / 0.002f, 1.0f);
    }

    // From here on the glass phase lane holds the glass partial.
    [[gnu::always_inline]] inline void sweepGlassPartial (const SubVoice& v, ChunkLanes& lanes, int count) noexcept
    {
        auto [excitation, strike, loopLength, glassPhase, glassDecay] = coreLanes<5> (lanes);
        if (v.model == ResonatorModel::StruckGlass)
            for (std::size_t at = 0; at < static_cast<std::size_t> (count); ++at)
                glassPhase[at] = 0.32f * glassDecay[at] * fastSin (glassPhase[at]);
        else
            std::fill_n (glassPhase.begin(), count, 0.0f);
    }

    // The allpass (on the spring and the plate) and the loop filter, one
    // sample at a time. Each state is one product and one sum away from the
    // one before; the input's products do not wait on it.
    struct LoopFilters
    {
        bool allpassed;
        float allpassGain, allpassPass, loopCoefficient, filterHold;
        float allpassState, filterState;

        // Flushed, each state is cut to zero once inaudible; unflushed, it is
        // left as it is and quietest keeps the quietest state's magnitude.
        template <bool flushed>
        [[gnu::always_inline]] float run (float x, float& quietest) noexcept
        {
            const auto settled = [&] (float state)
            {
                if constexpr (flushed)
                    return flushToZero (state);
                const float size = std::fabs (state);
                quietest = size < quietest ? size : quietest;
                return state;
            };
            if (allpassed)
            {
                const float allpassOut = allpassState - allpassGain * x;
                allpassState = settled (allpassGain * allpassState + allpassPass * x);
                x = allpassOut;
            }
            filterState = settled (filterHold * filterState + loopCoefficient * x);
            return filterState;
        }
    };

    // The loop, a block of reads at a time: only the allpass and the loop
    // filter wait on the sample before; the clip and the write run across the
    // block. alongside(at) works another recursion's sample at in the same loop.
    template <typename Alongside>
    [[gnu::always_inline]] inline void runWaveguideLoop (SubVoice& v, ChunkLanes& lanes, int count,
                                                         Alongside&& alongside) noexcept
    {
        auto [injection, loopOut, loopLength, glassPhase, glassDecay, phase2, toneDecay, time, loopFilter] = coreLanes<9> (lanes);
        const int model = v.model;
        const float allpassGain = model == ResonatorModel::SpringTank ? 0.68f : 0.42f;
        const float loopCoefficient = 0.62f * v.tone + 0.24f;
        LoopFilters filters{ model == ResonatorModel::SpringTank || model == ResonatorModel::MetalPlate,
                             allpassGain,
                             1.0f - allpassGain * allpassGain,
                             loopCoefficient,
                             1.0f - loopCoefficient,
                             v.allpassState,
                             v.loopFilterState };
        const float feedback = v.delayFeedback;
        // Inverting reflection: the pipe sounds an octave below the loop.
        const float reflection = model == ResonatorModel::HollowPipe ? -0.96f : 1.0f;
        const bool clipped = v.warpWeight > 0.18f;
        const float drive = 1.0f + 1.8f * v.warpWeight;

        runDelayLoop (v, loopLength, count, loopOut,
                      [&] [[gnu::always_inline]] (std::size_t from, std::size_t to)
                      {
                          // The cut to zero stays out of the states' chain: it
                          // changes nothing until a state comes near silence,
                          // and only then is the block run again with it.
                          const LoopFilters before = filters;
                          float quietest = kInaudible;
                          for (std::size_t at = from; at < to; ++at)
                          {
                              loopFilter[at] = filters.run<false> (loopOut[at], quietest);
                              alongside (at);
                          }
                          if (quietest < kInaudible)
                          {
                              filters = before;
                              for (std::size_t at = from; at < to; ++at)
                                  loopFilter[at] = filters.run<true> (loopOut[at], quietest);
                          }
                          if (clipped)
                          {
                              for (std::size_t at = from; at < to; ++at)
                                  loopOut[at] = softClipClamp (drive * (loopFilter[at] * feedback * reflection));
                              for (std::size_t at = from; at < to; ++at)
                                  loopOut[at] = injection[at] + softClipCurve (loopOut[at]);
                          }
                          else
                              for (std::size_t at = from; at < to; ++at)
                                  loopOut[at] = injection[at] + loopFilter[at] * feedback * reflection;
                      });
        v.allpassState = filters.allpassState;
        v.loopFilterState = filters.filterState;
    }

    void finishWaveguide (SubVoice& v, ChunkLanes& lanes, int count) noexcept
    {
        // The strike becomes the shell, rung beside the loop's filter, and
        // the phases turn beside them too.
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                prepareWaveguideChunk (v, lanes, count);
                const ChunkLane& strike = lanes.value;
                ChunkLane &glassPhase = lanes.core[3], &phase2 = lanes.core[5], &shell = lanes.core[9];
                const bool glass = v.model == ResonatorModel::StruckGlass;
                const float step = kTwoPi * v.frequency / lanes.sampleRate;
                float phase = v.phase, secondPhase = v.phase2;
                UnflushedModes<EightModes> ringing (v.modes, kNumModes);
                runWaveguideLoop (v, lanes, count,
                                  [&] [[gnu::always_inline]] (std::size_t at)
                                  {
                                      shell[at] = ringing.ring (strike[at]);
                                      if (glass)
                                          phase = glassPhase[at] = wrapPhase (phase + step);
                                      secondPhase = phase2[at] = wrapPhase (secondPhase + step);
                                  });
                v.phase = phase;
                v.phase2 = secondPhase;
                settleModes (v.modes, kNumModes, ringing, strike, shell, shell, count);
                sweepGlassPartial (v, lanes, count);
            });

        auto [injection, loopOut, loopLength, glassPartial, glassDecay, phase2, toneDecay, attack, loopFilter, shell] =
            coreLanes<10> (lanes);
        ChunkLane& out = lanes.value;
        const float S = v.signalWeight;
        const float k = bodyMixWeight (v.model);
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t at = 0; at < static_cast<std::size_t> (count); ++at)
                {
                    const float body = (0.92f * k * loopFilter[at] + (1.0f - 0.35f * k) * shell[at] + glassPartial[at]) * 0.98f;
                    const float tone = 0.84f * toneDecay[at] * attack[at] * fastSin (phase2[at]);
                    out[at] = body + 0.86f * S * (tone - body);
                }
            });
    }
} // namespace

const ChunkCore kWaveguideCore{
    gatherChunkOfModel<gatherWaveguide<ResonatorModel::HollowPipe>, gatherWaveguide<ResonatorModel::CeramicBowl>,
                       gatherWaveguide<ResonatorModel::StruckGlass>, gatherWaveguide<ResonatorModel::SpringTank>,
                       gatherWaveguide<ResonatorModel::MetalPlate>>,
    finishWaveguide
};
const ChunkCore kBowedBarCore{ gatherChunk<gatherBowedBar>, finishBowedBar };

const ChunkCore kResonatorCore{ gatherChunk<gatherResonator>, finishResonator };

} // namespace Tindrel
