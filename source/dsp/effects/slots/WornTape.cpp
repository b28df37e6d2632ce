#include "SlotEffects.h"

#include "dsp/math/FastSine.h"
#include "dsp/math/VectorDispatch.h"

#include "dsp/effects/DspGuards.h"
#include "dsp/effects/FloatLanes.h"
#include "dsp/groove/SeededRandom.h"

#include <cmath>
#include <numbers>

namespace Tindrel
{

namespace
{
    // p1 flutter, p2 wear (saturation and dullness), p3 crackle.
    void tuneWornTape (SlotTuning& t, const SlotDSPState&, const FxSlotParams& p, const SlotContext& c)
    {
        t.phaseStep = 3.8 / c.sampleRate;
        t.tape.flutter = 110.0f * p.p1;
        t.tape.wear = 1.0f + 2.4f * p.p2;
        t.tape.makeUp = 1.0f / std::sqrt (t.tape.wear);
        t.tape.smoothing = 0.82f - 0.6f * p.p2;
    }

    // The tone filters of both channels side by side and the crackle's draws,
    // frame after frame. The generator works on a copy, which stays in a
    // register. Unguarded, the filters' chain is shorter; where the guard would
    // have changed a tone they keep no state and no draw and say so, for the
    // chunk to be filtered again guarded.
    template <bool guarded>
    bool toneChunk (SlotDSPState& s, const SlotTuning& t, std::size_t frames, const SlotChunkLane& a, const SlotChunkLane& b,
                    SlotChunkLane& toneL, SlotChunkLane& toneR, SlotChunkLane& crackle) noexcept
    {
        const float smoothing = t.tape.smoothing, amount = t.params.p3;
        FloatLanes tone = stereoFrame (s.toneLeft, s.toneRight);
        SeededRandom draws (s.rng);
        for (std::size_t i = 0; i < frames; ++i)
        {
            tone = tone + (stereoFrame (a[i], b[i]) - tone) * smoothing;
            if constexpr (guarded)
                tone = guardState (tone);
            toneL[i] = tone[0];
            toneR[i] = tone[1];
            crackle[i] = 0.0f;
            if (amount > 0.02f && 0.0022f * amount > draws.nextUnit())
                crackle[i] = amount * (draws.nextUnit() - 0.5f) * 0.24f;
        }
        if (!guarded && (guardWouldChange (toneL.data(), frames) || guardWouldChange (toneR.data(), frames)))
            return false;
        s.rng = draws.getState();
        s.toneLeft = tone[0];
        s.toneRight = tone[1];
        return true;
    }

    // The flutter and the saturation run across the chunk; the tone filters
    // and the crackle's draws frame after frame.
    void processWornTapeChunk (SlotDSPState& s, float* left, float* right, int count, const SlotTuning& t)
    {
        const FxSlotParams& p = t.params;
        const auto frames = static_cast<std::size_t> (count);
        SlotChunkLane inL, inR, delay, a, b;
        writeChunkInput (s, left, right, count, t.phaseStep, inL, inR, delay);

        const float flutter = t.tape.flutter, wear = t.tape.wear, makeUp = t.tape.makeUp;
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t i = 0; i < frames; ++i)
                {
                    const float phi = delay[i];
                    delay[i] = 140.0f +
                               flutter * fastSin (2.0f * std::numbers::pi_v<float> * phi) * (0.6f + 0.4f * fastSin (21.3f * phi));
                    b[i] = delay[i] + 14.0f;
                }
            });
        readChunkTaps (s, delay, b, frames, a, b);
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t i = 0; i < frames; ++i)
                {
                    a[i] = softClip (wear * a[i]) * makeUp;
                    b[i] = softClip (wear * b[i]) * makeUp;
                }
            });

        SlotChunkLane toneL, toneR, crackle;
        if (!toneChunk<false> (s, t, frames, a, b, toneL, toneR, crackle))
            toneChunk<true> (s, t, frames, a, b, toneL, toneR, crackle);
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                // No tone is -0 (the guard makes it +0), so a frame without
                // crackle keeps its tone as it is.
                for (std::size_t i = 0; i < frames; ++i)
                {
                    a[i] = toneL[i] + crackle[i];
                    b[i] = toneR[i] + 0.8f * crackle[i];
                }
            });

        blendChunk (left, right, frames, inL, inR, a, b, p.mix);
    }

    void processWornTape (SlotDSPState& s, float* left, float* right, int numFrames, const SlotTuning& t)
    {
        forEachChunk (left, right, numFrames, [&] (float* l, float* r, int count) { processWornTapeChunk (s, l, r, count, t); });
    }
} // namespace

const SlotAlgorithm kWornTapeAlgorithm{ tuneWornTape, processWornTape };

} // namespace Tindrel
