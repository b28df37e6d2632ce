#include "SlotEffects.h"

#include "dsp/math/FastSine.h"
#include "dsp/math/VectorDispatch.h"

#include "dsp/effects/DspGuards.h"
#include "dsp/effects/FloatLanes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <numbers>

namespace Tindrel
{

namespace
{
    // p1 size, p2 damping, p3 modulation of the first two taps.
    // Four damped taps feed back into the two lines through a sum/difference mix.
    void tuneNoirSpace (SlotTuning& t, const SlotDSPState& s, const FxSlotParams& p, const SlotContext& c)
    {
        t.phaseStep = 0.65 / c.sampleRate;
        const float z = p.p1 + 0.35f;
        t.noir.modulatedTaps = { 1187.0f * z, 1733.0f * z };
        t.noir.fixedTaps = { s.fixedTap (2503.0f * z), s.fixedTap (3319.0f * z) };
        t.noir.modulation = 18.0f * p.p3;
        t.noir.damping = 0.85f - 0.65f * p.p2;
        t.noir.feedback = 0.36f * (0.45f + 0.39f * p.p1);
    }

    // A chunk is far shorter than the shortest tap (about 400 frames), so it
    // reads only what was written before it and its reads can run ahead of its writes.
    using ChunkLane = SlotChunkLane;

    // The four damped taps, each in a lane of its own.
    using DampedTaps = std::array<SlotChunkLane, 4>;

    // The LFO turned one frame on, its angle into the lane.
    [[gnu::always_inline]] inline void turnLfo (SlotDSPState& s, double step, ChunkLane& angles, std::size_t i) noexcept
    {
        s.advanceLfo (step);
        angles[i] = static_cast<float> (2.0 * std::numbers::pi * s.phase2);
    }

    // The LFO's angles of the first nextFrames frames after the chunk, turned
    // beside the damping so that the two chains overlap.
    struct NextAngles
    {
        double step;
        std::size_t frames;
        ChunkLane& angles;
    };

    // The damping of the four taps, frame after frame, and the next angles.
    // Unguarded its chain is shorter; where the guard would have changed a
    // value (a tail fading out, a non-finite line) it keeps no state and says
    // so, for the chunk to be damped again guarded (with no angles to turn).
    template <bool guarded>
    bool dampTaps (SlotDSPState& s, const ChunkTaps& tapsL, const ChunkTaps& tapsR, const SlotChunkLane& fixedL,
                   const SlotChunkLane& fixedR, float damping, std::size_t frames, DampedTaps& out, NextAngles next) noexcept
    {
        auto damped = std::bit_cast<FloatLanes> (s.roomDamp);
        const std::int32_t firstWrite = s.writePos;
        for (std::size_t i = 0; i < frames; ++i)
        {
            const FloatLanes tap{ s.readTap (s.bufferLeft, tapsL[i]), s.readTap (s.bufferRight, tapsR[i]), fixedL[i], fixedR[i] };
            s.advance();
            damped = damped + (tap - damped) * damping;
            if constexpr (guarded)
                damped = guardState (damped);
            for (std::size_t lane = 0; lane < 4; ++lane)
                out[lane][i] = damped[lane];
            if (i < next.frames)
                turnLfo (s, next.step, next.angles, i);
        }
        s.writePos = firstWrite;
        if (!guarded &&
            std::ranges::any_of (out, [frames] (const SlotChunkLane& lane) { return guardWouldChange (lane.data(), frames); }))
            return false;
        s.roomDamp = std::bit_cast<std::array<float, 4>> (damped);
        return true;
    }

    // A chunk whose LFO angles are in lfo, which then holds the next nextFrames' angles.
    void processNoirSpaceChunk (SlotDSPState& s, float* left, float* right, int count, const SlotTuning& t, ChunkLane& lfo,
                                std::size_t nextFrames)
    {
        const auto frames = static_cast<std::size_t> (count);
        ChunkLane inL, inR;
        readChunkInput (left, right, frames, inL, inR);

        ChunkLane delayL, delayR;
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                // Copies the lanes' stores cannot alias, so that the loops vectorise.
                const float modulation = t.noir.modulation;
                const float tapL = t.noir.modulatedTaps[0], tapR = t.noir.modulatedTaps[1];
                for (std::size_t i = 0; i < frames; ++i)
                {
                    const float m = modulation * fastSin (lfo[i]);
                    delayL[i] = tapL + m;
                    delayR[i] = tapR - m;
                }
            });
        ChunkTaps tapsL, tapsR;
        tapsForChunk (s, delayL, frames, tapsL);
        tapsForChunk (s, delayR, frames, tapsR);

        // The fixed taps across the chunk, then frame by frame the modulated
        // taps and the damping of all four side by side: the reads overlap the
        // damping's chain.
        SlotChunkLane fixedL, fixedR;
        readFixedTapChunk (s, s.bufferLeft, t.noir.fixedTaps[0], frames, fixedL);
        readFixedTapChunk (s, s.bufferRight, t.noir.fixedTaps[1], frames, fixedR);
        DampedTaps damped;
        if (!dampTaps<false> (s, tapsL, tapsR, fixedL, fixedR, t.noir.damping, frames, damped, { t.phaseStep, nextFrames, lfo }))
            dampTaps<true> (s, tapsL, tapsR, fixedL, fixedR, t.noir.damping, frames, damped, { t.phaseStep, 0, lfo });

        ChunkLane feedL, feedR;
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                const float g = t.noir.feedback, mix = t.params.mix;
                // The feedback's clamp and curve in loops of their own, and the
                // mixes apart, each loop with few enough lanes for the compiler's
                // overlap checks, so that all vectorise.
                for (std::size_t i = 0; i < frames; ++i)
                {
                    const float d0 = damped[0][i], d1 = damped[1][i], d2 = damped[2][i], d3 = damped[3][i];
                    feedL[i] = softClipClamp (0.55f * inL[i] + g * (d0 + d1 + d2 + d3));
                    feedR[i] = softClipClamp (0.55f * inR[i] + g * (d0 - d1 + d2 - d3));
                }
                for (std::size_t i = 0; i < frames; ++i)
                    left[i] = finiteOrZero (blend (inL[i], 0.55f * (damped[0][i] + damped[2][i]), mix));
                for (std::size_t i = 0; i < frames; ++i)
                    right[i] = finiteOrZero (blend (inR[i], 0.55f * (damped[1][i] + damped[3][i]), mix));
                for (std::size_t i = 0; i < frames; ++i)
                {
                    feedL[i] = softClipCurve (feedL[i]);
                    feedR[i] = softClipCurve (feedR[i]);
                }
            });

        writeChunk (s, feedL, feedR, frames);
    }

    // The fixed taps' reads, the mixes and the writes run across each chunk;
    // the modulated taps' reads, the damping and the next chunk's LFO frame
    // after frame.
    void processNoirSpace (SlotDSPState& s, float* left, float* right, int numFrames, const SlotTuning& t)
    {
        ChunkLane lfo;
        const auto firstFrames = static_cast<std::size_t> (std::min (numFrames, kSlotChunkFrames));
        for (std::size_t i = 0; i < firstFrames; ++i)
            turnLfo (s, t.phaseStep, lfo, i);
        for (int done = 0; done < numFrames; done += kSlotChunkFrames)
        {
            const int count = std::min (numFrames - done, kSlotChunkFrames);
            const auto nextFrames = static_cast<std::size_t> (std::min (numFrames - done - count, kSlotChunkFrames));
            processNoirSpaceChunk (s, left + done, right + done, count, t, lfo, nextFrames);
        }
    }
} // namespace

const SlotAlgorithm kNoirSpaceAlgorithm{ tuneNoirSpace, processNoirSpace };

} // namespace Tindrel
