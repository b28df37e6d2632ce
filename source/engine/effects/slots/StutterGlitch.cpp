/*
 * Records the input continuously into a delay line and, at random sixteenth-note ticks, replays
 * the slice just recorded several times in its place. The random draws, slice bounds and play
 * position live in the slot state, so a stutter runs on across calls.
 */
#include "SlotEffects.h"

#include <algorithm>
#include <cmath>

namespace Tindrel
{

namespace
{
    void startStutter (SlotDSPState& s, const FxSlotParams& p, const SlotContext& c)
    {
        s.stutterActive = true;
        // At 0.5 s per beat and 48 kHz this runs from 1500 samples (p2 = 0) to 8000 (p2 = 1),
        // before the clamp.
        s.stutterLength =
            std::clamp (static_cast<int> (c.secondsPerBeat / (16.0f - 13.0f * p.p2) * c.sampleRate), 128, s.size / 4);
        // Adding size first keeps the modulo operand from going negative when the slice reaches
        // back past the buffer start.
        s.stutterStart = (s.size + s.writePos - s.stutterLength) % s.size;
        s.stutterPos = 0.0f;
        s.stutterCount = 0;
        s.stutterRepeats = static_cast<int> (5.0f * s.nextUnitDraw()) + 2;
    }
} // namespace

// p1 density, p2 slice length, p3 pitch drift across the repeats (0.5 keeps the pitch).
void processStutterGlitch (SlotDSPState& s, float& left, float& right, const FxSlotParams& p, const SlotContext& c)
{
    const float inL = left, inR = right;
    s.write (inL, inR);

    // A sixteenth-note clock decides when a new stutter may start.
    s.phase += 4.0 / c.secondsPerBeat / c.sampleRate;
    if (s.phase >= 1.0)
    {
        s.phase -= 1.0;
        if (!s.stutterActive && 0.72f * p.p1 > s.nextUnitDraw())
            startStutter (s, p, c);
    }

    float wetL = inL, wetR = inR;
    if (s.stutterActive)
    {
        // With p3 at 1 the passes play at 1, 1.19, 1.41 and 1.68 times speed, then the cycle
        // restarts.
        const float k =
            std::clamp (std::exp2 (static_cast<float> (s.stutterCount % 4) * 0.25f * (2.0f * p.p3 - 1.0f)), 0.5f, 2.5f);
        const auto whole = static_cast<std::int32_t> (s.stutterPos);
        const float fraction = s.stutterPos - static_cast<float> (whole);
        const std::int32_t index = (whole + s.stutterStart) % s.size;
        const auto length = static_cast<float> (s.stutterLength);
        // Ramps 24 samples at each slice edge so the jump back does not click.
        const float fade = std::max (std::min ({ (length - s.stutterPos) / 24.0f, s.stutterPos / 24.0f, 1.0f }), 0.0f);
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

} // namespace Tindrel
