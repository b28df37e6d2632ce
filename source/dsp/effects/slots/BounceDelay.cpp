#include "SlotEffects.h"

#include <algorithm>
#include <array>

namespace Tindrel
{

namespace
{
    // p1 time, p2 acceleration of the bounces, p3 cross feedback (ping-pong).
    void tuneBounceDelay (SlotTuning& t, const SlotDSPState& s, const FxSlotParams& p, const SlotContext& c)
    {
        const double time = c.sampleRate * (40.0 + 280.0 * p.p1) / 1000.0;
        const double h = 0.78 - 0.3 * p.p2;
        const auto tap = [&] (double delay) { return s.fixedTap (static_cast<float> (delay)); };
        t.bounce.taps = { tap (time), tap (time * (1.0 + h)), tap (time * (1.0 + h + h * h)),
                          tap (time * (1.0 + h + h * h + h * h * h)) };
        const float feedback = 0.82f * p.p3;
        t.bounce.crossFeed = 0.72f * feedback;
    }

    // Where every tap reaches back past the chunk, the reads run across it
    // ahead of the writes, and the feedback and mixes in vector lanes.
    void readAheadBounceDelayChunk (SlotDSPState& s, float* left, float* right, std::size_t frames, const SlotTuning& t)
    {
        const auto& taps = t.bounce.taps;
        SlotChunkLane inL, inR, l1, r1, l2, r2;
        readChunkInput (left, right, frames, inL, inR);
        readFixedTapChunk (s, s.bufferLeft, taps[0], frames, l1);
        readFixedTapChunk (s, s.bufferRight, taps[1], frames, r1);
        readFixedTapChunk (s, s.bufferLeft, taps[2], frames, l2);
        readFixedTapChunk (s, s.bufferRight, taps[3], frames, r2);

        SlotChunkLane feedL, feedR;
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                // A copy the lanes' stores cannot alias; the clipper's clamp and
                // curve in loops of their own, each with few enough lanes for the
                // compiler's overlap checks, so that all vectorise.
                const float crossFeed = t.bounce.crossFeed;
                for (std::size_t i = 0; i < frames; ++i)
                {
                    feedL[i] = softClipClamp (crossFeed * r1[i] + inL[i]);
                    feedR[i] = softClipClamp (crossFeed * l1[i] + inR[i]);
                }
                for (std::size_t i = 0; i < frames; ++i)
                {
                    l2[i] = 0.55f * l1[i] + 0.45f * l2[i];
                    r2[i] = 0.55f * r1[i] + 0.45f * r2[i];
                }
                for (std::size_t i = 0; i < frames; ++i)
                {
                    feedL[i] = softClipCurve (feedL[i]);
                    feedR[i] = softClipCurve (feedR[i]);
                }
            });
        writeChunk (s, feedL, feedR, frames);

        blendChunk (left, right, frames, inL, inR, l2, r2, t.params.mix);
    }

    // At a low enough rate the first taps are shorter than a chunk, so each
    // frame writes before the next reads; the mixes run across the chunk.
    void processBounceDelayChunk (SlotDSPState& s, float* left, float* right, int count, const SlotTuning& t)
    {
        const auto frames = static_cast<std::size_t> (count);
        const auto& taps = t.bounce.taps;
        if (std::ranges::all_of (taps, [&] (FixedTap tap) { return tap.back > count; }))
        {
            readAheadBounceDelayChunk (s, left, right, frames, t);
            return;
        }
        const float crossFeed = t.bounce.crossFeed;
        SlotChunkLane inL, inR, wetL, wetR;
        for (std::size_t i = 0; i < frames; ++i)
        {
            inL[i] = finiteOrZero (left[i]);
            inR[i] = finiteOrZero (right[i]);
            const float l1 = s.readTap (s.bufferLeft, taps[0]);
            const float r1 = s.readTap (s.bufferRight, taps[1]);
            const float l2 = s.readTap (s.bufferLeft, taps[2]);
            const float r2 = s.readTap (s.bufferRight, taps[3]);
            s.write (softClip (crossFeed * r1 + inL[i]), softClip (crossFeed * l1 + inR[i]));
            s.advance();
            wetL[i] = 0.55f * l1 + 0.45f * l2;
            wetR[i] = 0.55f * r1 + 0.45f * r2;
        }

        blendChunk (left, right, frames, inL, inR, wetL, wetR, t.params.mix);
    }

    void processBounceDelay (SlotDSPState& s, float* left, float* right, int numFrames, const SlotTuning& t)
    {
        forEachChunk (left, right, numFrames,
                      [&] (float* l, float* r, int count) { processBounceDelayChunk (s, l, r, count, t); });
    }
} // namespace

const SlotAlgorithm kBounceDelayAlgorithm{ tuneBounceDelay, processBounceDelay };

} // namespace Tindrel
