/*
 * Feeds the input into the slot's ring buffer and now and then replays a slice of it several times
 * over, mixed with the dry signal. Tuning works out the clock rate, slice length and pitch steps;
 * for a frame, the input is written first, then the clock advances and may start a stutter, then
 * the slice is read back. The stutter fields of the slot state carry a running replay from frame
 * to frame.
 */
#include "SlotEffects.h"

#include <algorithm>
#include <cmath>

namespace Tindrel
{

namespace
{
    void startStutter (SlotDSPState& s, const SlotTuning& t)
    {
        s.stutterActive = true;
        s.stutterLength = std::clamp (t.stutter.sliceLength, 128, s.size / 4);
        // The slice ends at the write position, so it repeats what has just come in. Adding size
        // first keeps the sum positive near the buffer's start: size 48000, writePos 100 and
        // length 1500 give 46600.
        s.stutterStart = (s.size + s.writePos - s.stutterLength) % s.size;
        s.stutterPos = 0.0f;
        s.stutterCount = 0;
        s.stutterRepeats = static_cast<int> (5.0f * s.nextUnitDraw()) + 2;
    }

    // p1 density, p2 slice length, p3 pitch drift across the repeats (0.5 keeps the pitch).
    void tuneStutterGlitch (SlotTuning& t, const SlotDSPState&, const FxSlotParams& p, const SlotContext& c)
    {
        // A sixteenth-note clock decides when a new stutter may start.
        t.phaseStep = 4.0 / c.secondsPerBeat / c.sampleRate;
        t.stutter.sliceLength = static_cast<int> (c.secondsPerBeat / (16.0f - 13.0f * p.p2) * c.sampleRate);
        for (int repeat = 0; repeat < 4; ++repeat)
            t.stutter.pitchSteps[static_cast<std::size_t> (repeat)] =
                std::clamp (std::exp2 (static_cast<float> (repeat) * 0.25f * (2.0f * p.p3 - 1.0f)), 0.5f, 2.5f);
    }

    void processStutterGlitch (SlotDSPState& s, float& left, float& right, const SlotTuning& t)
    {
        const FxSlotParams& p = t.params;
        const float inL = left, inR = right;
        s.write (inL, inR);

        s.phase += t.phaseStep;
        if (s.phase >= 1.0)
        {
            s.phase -= 1.0;
            // A running stutter is left to finish and takes no random draw at the tick. With p1 at
            // 1, a draw below 0.72 starts one.
            if (!s.stutterActive && 0.72f * p.p1 > s.nextUnitDraw())
                startStutter (s, t);
        }

        float wetL = inL, wetR = inR;
        if (s.stutterActive)
        {
            // There are four pitch steps, so a fifth round plays at the first round's speed again.
            const float k = t.stutter.pitchSteps[static_cast<std::size_t> (s.stutterCount & 3)];
            const auto whole = static_cast<std::int32_t> (s.stutterPos);
            const float fraction = s.stutterPos - static_cast<float> (whole);
            const std::int32_t index = s.wrapped (s.stutterStart, whole);
            const auto length = static_cast<float> (s.stutterLength);
            // 24-sample fades at both ends; dividing the smallest distance gives
            // the same value as taking the smallest of the divided ones.
            const float fade = std::max (std::min ({ length - s.stutterPos, s.stutterPos, 24.0f }), 0.0f) / 24.0f;
            wetL = fade * s.readInterpolated (s.bufferLeft, index, fraction);
            wetR = fade * s.readInterpolated (s.bufferRight, index, fraction);

            s.stutterPos += k;
            if (s.stutterPos >= length)
            {
                s.stutterPos = 0.0f;
                s.stutterActive = ++s.stutterCount < s.stutterRepeats;
            }
        }

        left = blend (inL, wetL, p.mix);
        right = blend (inR, wetR, p.mix);
        s.advance();
    }
} // namespace

const SlotAlgorithm kStutterGlitchAlgorithm{ tuneStutterGlitch, processFrames<processStutterGlitch> };

} // namespace Tindrel
