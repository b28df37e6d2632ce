#pragma once

// The step clock's tempo range and the engine's highest sample rate. Whatever
// runs in time with the clock (FX slots, modulation, knob LFOs, the loop export)
// takes its tempo from here so that it stays in step with the steps.

namespace Tindrel
{

// Tempo times speed, in BPM.
constexpr double kMinClockBpm = 10.0;
constexpr double kMaxClockBpm = 800.0;

// Host rates above this are taken as this: it keeps every length in samples far
// inside the int range, and a wild host value cannot ask for gigantic delay lines.
constexpr double kMaxEngineSampleRate = 768000.0;

// A NaN tempo counts as the slowest clock, an infinite one as the fastest.
constexpr double clampClockBpm (double effectiveBpm) noexcept
{
    if (!(effectiveBpm >= kMinClockBpm))
        return kMinClockBpm;
    return effectiveBpm > kMaxClockBpm ? kMaxClockBpm : effectiveBpm;
}

constexpr double clockBeatsPerSecond (double effectiveBpm) noexcept
{
    return clampClockBpm (effectiveBpm) / 60.0;
}

} // namespace Tindrel
