#pragma once

#include "FloatLanes.h"

namespace Tindrel
{

// Transient punch: a fast and a slow envelope follower; their difference lifts
// the gain into a soft clipper on attacks.
class PunchStage
{
public:
    void reset() noexcept { followers = FloatLanes{}; }

    // What the frames of a run need from the punch amount.
    struct Run
    {
        bool active; // false at punch 0.01 or below: the stage does nothing
        float amount, baseGain, makeUp;
    };

    // punch is clamped to 0..1.
    Run startRun (float punch) noexcept;

    // The followers for one frame of both channels, and how far the fast one
    // is above the slow one; inlined into the rack's loop over a run.
    [[gnu::always_inline]] float follow (FloatLanes frame) noexcept
    {
        const FloatLanes magnitude = magnitudeOf (frame);
        const float e = (magnitude[0] + magnitude[1]) * 0.5f;
        followers = guardState (followers + (splat (e) - followers) * FloatLanes{ 0.14f, 0.008f, 0.0f, 0.0f });
        return followers[0] - followers[1];
    }

    // The clipper across frames frames in place, each frame's gain lifted by
    // what follow gave it; the lifts are worked into gains in place.
    static void clipRun (const Run& run, float* left, float* right, float* lift, int frames) noexcept;

private:
    FloatLanes followers{}; // fast, slow
    // The gain and make-up for the punch amount they were worked out for; it
    // changes at most once a block.
    float tunedAmount = -1.0f;
    float baseGain = 1.0f;
    float makeUp = 1.0f;
};

} // namespace Tindrel
