#include "SlotEffects.h"

#include "dsp/math/FastSine.h"
#include "dsp/math/VectorDispatch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Tindrel
{

namespace
{
    // x - floor(x). The grain phases stay within -1..2, where a compare gives the
    // same value without the library's floor.
    float fractionOf (float x) noexcept
    {
        if (x >= 0.0f && x < 1.0f)
            return x;
        if (x >= 1.0f && x < 2.0f)
            return x - 1.0f;
        if (x >= -1.0f && x < 0.0f)
            return x + 1.0f;
        return x - std::floor (x);
    }

    // p1 shift (below 0.33 a fifth up, below 0.66 an octave up, else an octave down),
    // p2 grain length, p3 feedback. Two crossfaded grains sweep the delay line.
    void tuneCrystals (SlotTuning& t, const SlotDSPState&, const FxSlotParams& p, const SlotContext&)
    {
        t.crystals.grainLength = 1100.0f + 4100.0f * p.p2;
        const float ratio = p.p1 < 0.33f ? -0.498f : (p.p1 < 0.66f ? -1.0f : 0.5f);
        t.crystals.grainStep = ratio / t.crystals.grainLength;
        t.crystals.feedback = 0.58f * p.p3;
    }

    // The shortest delay is 64 frames, so chunks of half that read only what
    // was written before them, and their reads can run ahead of their writes.
    constexpr int kCrystalsChunkFrames = kSlotChunkFrames / 2;

    // The grain windows, tap positions, feedback and mixes run across the
    // chunk, only the reads frame after frame.
    void processCrystalsChunk (SlotDSPState& s, float* left, float* right, int count, const SlotTuning& t)
    {
        const auto frames = static_cast<std::size_t> (count);
        SlotChunkLane inL, inR, phase1, phase2;
        readChunkInput (left, right, frames, inL, inR);
        float grainPhase = s.grainPhase;
        for (std::size_t i = 0; i < frames; ++i)
            phase1[i] = grainPhase = fractionOf (grainPhase + t.crystals.grainStep);
        s.grainPhase = grainPhase;

        const float grainLength = t.crystals.grainLength;
        SlotChunkLane window1, window2, delay1, delay2;
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                // The first grain's phase is within 0..1 (or NaN), so the
                // second's needs only a select, and the loop vectorises.
                for (std::size_t i = 0; i < frames; ++i)
                {
                    const float half = phase1[i] + 0.5f;
                    phase2[i] = half >= 1.0f ? half - 1.0f : half;
                }
                const float length = grainLength;
                for (std::size_t i = 0; i < frames; ++i)
                {
                    window1[i] = fastSin (std::numbers::pi_v<float> * phase1[i]);
                    window2[i] = fastSin (std::numbers::pi_v<float> * phase2[i]);
                }
                for (std::size_t i = 0; i < frames; ++i)
                {
                    delay1[i] = phase1[i] * length + 64.0f;
                    delay2[i] = phase2[i] * length + 64.0f;
                }
            });

        s.grainPhase2 = phase2[frames - 1];

        ChunkTaps taps1, taps2;
        tapsForChunk (s, delay1, frames, taps1);
        tapsForChunk (s, delay2, frames, taps2);

        SlotChunkLane grainL1, grainL2, grainR1, grainR2;
        const std::int32_t firstWrite = s.writePos;
        for (std::size_t i = 0; i < frames; ++i)
        {
            const FixedTap tap1 = taps1[i], tap2 = taps2[i];
            grainL1[i] = s.readTap (s.bufferLeft, tap1);
            grainL2[i] = s.readTap (s.bufferLeft, tap2);
            grainR1[i] = s.readTap (s.bufferRight, tap1);
            grainR2[i] = s.readTap (s.bufferRight, tap2);
            s.advance();
        }
        s.writePos = firstWrite;

        SlotChunkLane wetL, wetR, feedL, feedR;
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                // A copy the lanes' stores cannot alias; the clipper's clamp and
                // curve in loops of their own, each loop with few enough lanes
                // for the compiler's overlap checks, so that all vectorise.
                const float feedback = t.crystals.feedback;
                for (std::size_t i = 0; i < frames; ++i)
                    wetL[i] = window1[i] * grainL1[i] + window2[i] * grainL2[i];
                for (std::size_t i = 0; i < frames; ++i)
                    wetR[i] = window2[i] * grainR2[i] + window1[i] * grainR1[i];
                for (std::size_t i = 0; i < frames; ++i)
                {
                    feedL[i] = softClipClamp (feedback * wetR[i] + inL[i]);
                    feedR[i] = softClipClamp (feedback * wetL[i] + inR[i]);
                }
                for (std::size_t i = 0; i < frames; ++i)
                {
                    feedL[i] = softClipCurve (feedL[i]);
                    feedR[i] = softClipCurve (feedR[i]);
                }
            });
        writeChunk (s, feedL, feedR, frames);

        blendChunk (left, right, frames, inL, inR, wetL, wetR, t.params.mix);
    }

    void processCrystals (SlotDSPState& s, float* left, float* right, int numFrames, const SlotTuning& t)
    {
        for (int done = 0; done < numFrames; done += kCrystalsChunkFrames)
            processCrystalsChunk (s, left + done, right + done, std::min (numFrames - done, kCrystalsChunkFrames), t);
    }
} // namespace

const SlotAlgorithm kCrystalsAlgorithm{ tuneCrystals, processCrystals };

} // namespace Tindrel
