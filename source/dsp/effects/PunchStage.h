#pragma once

namespace Tindrel
{

// Transient punch: a fast and a slow envelope follower; their difference lifts
// the gain into a soft clipper on attacks.
class PunchStage
{
public:
    void reset() noexcept
    {
        punchFast = 0.0f;
        punchSlow = 0.0f;
    }

    // Does nothing at punch 0.01 or below; punch is clamped to 0..1.
    void process (float& left, float& right, float punch) noexcept { processRun (&left, &right, 1, punch); }

    // frames frames in place (at most kMaxRunFrames), as that many calls of process would.
    void processRun (float* left, float* right, int frames, float punch) noexcept;

    static constexpr int kMaxRunFrames = 64;

private:
    float punchFast = 0.0f;
    float punchSlow = 0.0f;
    // The gain and make-up for the punch amount they were worked out for; it
    // changes at most once a block.
    float tunedAmount = -1.0f;
    float baseGain = 1.0f;
    float makeUp = 1.0f;
};

} // namespace Tindrel
