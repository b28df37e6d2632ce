#include "SlotEffects.h"

#include "engine/effects/DspGuards.h"

#include <cmath>
#include <numbers>

namespace Tindrel
{

namespace
{
    // Four first-order allpass stages in series, fed back through the soft clipper;
    // feedbackState holds the previous clipped output.
    float phaseChannel (float in, float coefficient, float feedbackAmount, std::array<float, 4>& stages, float& feedbackState)
    {
        float x = in + feedbackAmount * feedbackState;
        for (float& state : stages)
        {
            const float y = state - coefficient * x;
            state = guardState (x + coefficient * y);
            x = y;
        }
        feedbackState = guardState (softClip (x));
        return 0.65f * (feedbackState + in);
    }
} // namespace

// p1 rate, p2 depth, p3 feedback; the right channel sweeps a quarter cycle apart.
void processPrismPhaser (SlotDSPState& s, float& left, float& right, const FxSlotParams& p, const SlotContext& c)
{
    s.phase2 += (0.15 + 5.35 * p.p1 * p.p1) / c.sampleRate;
    if (s.phase2 >= 1.0)
        s.phase2 -= 1.0;

    const double angle = 2.0 * std::numbers::pi * s.phase2;
    const float coefficientL = 0.15f + 0.71f * p.p2 * (0.5f + 0.5f * static_cast<float> (std::sin (angle)));
    const float coefficientR = 0.15f + 0.71f * p.p2 * (0.5f + 0.5f * static_cast<float> (std::cos (angle)));
    const float feedbackAmount = 0.65f * p.p3;

    const float wetL = phaseChannel (left, coefficientL, feedbackAmount, s.phaserLeft, s.toneLeft);
    const float wetR = phaseChannel (right, coefficientR, feedbackAmount, s.phaserRight, s.toneRight);
    left = blend (left, wetL, p.mix);
    right = blend (right, wetR, p.mix);
}

} // namespace Tindrel
