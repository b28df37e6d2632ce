#include "SlotEffects.h"

#include "dsp/math/FastSine.h"
#include "dsp/math/VectorDispatch.h"

#include "dsp/effects/DspGuards.h"
#include "dsp/effects/FloatLanes.h"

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

        // The tone filters of both channels side by side; the wet signal
        // replaces the saturated one in its lanes.
        const float smoothing = t.tape.smoothing;
        FloatLanes tone = stereoFrame (s.toneLeft, s.toneRight);
        for (std::size_t i = 0; i < frames; ++i)
        {
            tone = guardState (tone + (stereoFrame (a[i], b[i]) - tone) * smoothing);
            a[i] = tone[0];
            b[i] = tone[1];
            if (p.p3 > 0.02f && 0.0022f * p.p3 > s.nextUnitDraw())
            {
                const float crackle = p.p3 * (s.nextUnitDraw() - 0.5f) * 0.24f;
                a[i] += crackle;
                b[i] += 0.8f * crackle;
            }
        }
        s.toneLeft = tone[0];
        s.toneRight = tone[1];

        blendChunk (left, right, frames, inL, inR, a, b, p.mix);
    }

    void processWornTape (SlotDSPState& s, float* left, float* right, int numFrames, const SlotTuning& t)
    {
        forEachChunk (left, right, numFrames, [&] (float* l, float* r, int count) { processWornTapeChunk (s, l, r, count, t); });
    }
} // namespace

const SlotAlgorithm kWornTapeAlgorithm{ tuneWornTape, processWornTape };

} // namespace Tindrel
