#include "SlotEffects.h"

#include "dsp/math/FastSine.h"
#include "dsp/math/VectorDispatch.h"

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

    // The grain windows, tap positions and mixes run across the chunk. The shortest
    // delay is 64 frames, so a frame's reads may take what the chunk's first
    // frame wrote: the reads and writes go frame after frame.
    void processCrystalsChunk (SlotDSPState& s, float* left, float* right, int count, const SlotTuning& t)
    {
        const auto frames = static_cast<std::size_t> (count);
        SlotChunkLane inL, inR, phase1, phase2;
        for (std::size_t i = 0; i < frames; ++i)
        {
            inL[i] = finiteOrZero (left[i]);
            inR[i] = finiteOrZero (right[i]);
            phase1[i] = s.grainPhase = fractionOf (s.grainPhase + t.crystals.grainStep);
            phase2[i] = s.grainPhase2 = fractionOf (s.grainPhase + 0.5f);
        }

        const float grainLength = t.crystals.grainLength;
        SlotChunkLane window1, window2, delay1, delay2;
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t i = 0; i < frames; ++i)
                {
                    window1[i] = fastSin (std::numbers::pi_v<float> * phase1[i]);
                    window2[i] = fastSin (std::numbers::pi_v<float> * phase2[i]);
                    delay1[i] = phase1[i] * grainLength + 64.0f;
                    delay2[i] = phase2[i] * grainLength + 64.0f;
                }
            });

        ChunkTaps taps1, taps2;
        tapsForChunk (s, delay1, frames, taps1);
        tapsForChunk (s, delay2, frames, taps2);

        const float feedback = t.crystals.feedback;
        SlotChunkLane wetL, wetR;
        for (std::size_t i = 0; i < frames; ++i)
        {
            const float w1 = window1[i], w2 = window2[i];
            const FixedTap tap1 = taps1[i], tap2 = taps2[i];
            wetL[i] = w1 * s.readTap (s.bufferLeft, tap1) + w2 * s.readTap (s.bufferLeft, tap2);
            wetR[i] = w2 * s.readTap (s.bufferRight, tap2) + w1 * s.readTap (s.bufferRight, tap1);
            s.write (softClip (feedback * wetR[i] + inL[i]), softClip (feedback * wetL[i] + inR[i]));
            s.advance();
        }

        blendChunk (left, right, frames, inL, inR, wetL, wetR, t.params.mix);
    }

    void processCrystals (SlotDSPState& s, float* left, float* right, int numFrames, const SlotTuning& t)
    {
        forEachChunk (left, right, numFrames, [&] (float* l, float* r, int count) { processCrystalsChunk (s, l, r, count, t); });
    }
} // namespace

const SlotAlgorithm kCrystalsAlgorithm{ tuneCrystals, processCrystals };

} // namespace Tindrel
