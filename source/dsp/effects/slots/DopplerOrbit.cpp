#include "SlotEffects.h"

#include "dsp/effects/SineCosine.h"
#include "dsp/math/VectorDispatch.h"

namespace Tindrel
{

namespace
{
    // p1 orbit speed, p2 width, p3 depth: two modulated delays in opposite phase
    // with a matching level sway, like a source circling the listener.
    void tuneDopplerOrbit (SlotTuning& t, const SlotDSPState&, const FxSlotParams& p, const SlotContext& c)
    {
        t.phaseStep = (0.2 + 6.3 * p.p1 * p.p1) / c.sampleRate;
        t.doppler.width = 380.0f * p.p2;
    }

    // The orbit and the mixes run across the chunk, the reads after the writes.
    void processDopplerOrbitChunk (SlotDSPState& s, float* left, float* right, int count, const SlotTuning& t)
    {
        const FxSlotParams& p = t.params;
        const auto frames = static_cast<std::size_t> (count);
        SlotChunkLane inL, inR, phase, sway, delayL, delayR;
        writeChunkInput (s, left, right, count, t.phaseStep, inL, inR, phase);

        runVectorised (
            [&] [[gnu::always_inline]]
            {
                // Copies the lanes' stores cannot alias, and the orbit in a loop
                // of its own, so that the loops vectorise.
                const float depth = p.p3, width = t.doppler.width;
                for (std::size_t i = 0; i < frames; ++i)
                {
                    const auto orbit = sineCosineOfTurn (phase[i]);
                    sway[i] = orbit.cosine;
                    phase[i] = orbit.sine;
                }
                for (std::size_t i = 0; i < frames; ++i)
                {
                    const float a = phase[i] * depth;
                    delayL[i] = 40.0f + width * (1.0f + a);
                    delayR[i] = 40.0f + width * (1.0f - a);
                }
            });
        readChunkTaps (s, delayL, delayR, frames, delayL, delayR);
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                // A loop for each channel: one for both would need more checks that
                // the frames overlap no lane than the compiler makes.
                const float swing = p.p2, mix = p.mix;
                for (std::size_t i = 0; i < frames; ++i)
                    left[i] = finiteOrZero (blend (inL[i], (0.72f + 0.28f * sway[i] * swing) * delayL[i], mix));
                for (std::size_t i = 0; i < frames; ++i)
                    right[i] = finiteOrZero (blend (inR[i], (0.72f - 0.28f * sway[i] * swing) * delayR[i], mix));
            });
    }

    void processDopplerOrbit (SlotDSPState& s, float* left, float* right, int numFrames, const SlotTuning& t)
    {
        forEachChunk (left, right, numFrames,
                      [&] (float* l, float* r, int count) { processDopplerOrbitChunk (s, l, r, count, t); });
    }
} // namespace

const SlotAlgorithm kDopplerOrbitAlgorithm{ tuneDopplerOrbit, processDopplerOrbit };

} // namespace Tindrel
