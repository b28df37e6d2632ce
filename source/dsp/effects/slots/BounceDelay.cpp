#include "SlotEffects.h"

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

    // At a low enough rate the first taps are shorter than a chunk, so each
    // frame writes before the next reads; the mixes run across the chunk.
    void processBounceDelayChunk (SlotDSPState& s, float* left, float* right, int count, const SlotTuning& t)
    {
        const auto frames = static_cast<std::size_t> (count);
        const auto& taps = t.bounce.taps;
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
