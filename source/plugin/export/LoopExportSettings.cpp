/*
 * Limits bar count, tempo, speed and sample rate, then derives a loop's length in frames from
 * them. loopFrameCount limits bars and rate itself but expects globals that already went through
 * sanitizeExportGlobals.
 */
#include "LoopExportSettings.h"

#include "dsp/groove/ClockLimits.h"

#include <algorithm>
#include <cmath>

namespace Tindrel
{

namespace
{
    constexpr float kMaxExportBpm = 1600.0f;
    constexpr double kMinExportSampleRate = 44100.0;
    constexpr int kMinLoopFrames = 4096;
} // namespace

int sanitizeExportBars (int bars) noexcept
{
    // The choices ascend, so the last match is the longest that fits: 7 gives 4, while 0 keeps the
    // front value, 1.
    int chosen = kExportBarChoices.front();
    for (const int choice : kExportBarChoices)
        if (choice <= bars)
            chosen = choice;
    return chosen;
}

GlobalParams sanitizeExportGlobals (const GlobalParams& globals) noexcept
{
    GlobalParams safe = globals;
    // Finiteness is tested first because std::clamp would let a NaN through.
    safe.bpm = std::isfinite (safe.bpm) ? std::clamp (safe.bpm, 0.0f, kMaxExportBpm) : GlobalParams{}.bpm;
    if (safe.speed < 0 || safe.speed >= kNumSpeeds)
        safe.speed = static_cast<int> (SpeedMultiplier::Normal);
    safe.activeVoiceCount = std::clamp (safe.activeVoiceCount, 1, kNumVoices);
    safe.editPattern = std::clamp (safe.editPattern, 0, kNumBanks - 1);
    return safe;
}

double exportSampleRateFor (double processorSampleRate) noexcept
{
    // The negated comparison also catches NaN, which a plain less-than would miss.
    if (!(processorSampleRate >= kMinExportSampleRate))
        return kMinExportSampleRate;
    return std::min (processorSampleRate, kMaxEngineSampleRate);
}

int loopFrameCount (const GlobalParams& sanitizedGlobals, int bars, double sampleRate) noexcept
{
    const double effectiveBpm = static_cast<double> (sanitizedGlobals.bpm) * speedFactorFor (sanitizedGlobals.speed);
    // Four beats in one division: four over the beats per second rounds twice
    // and may move a loop's last frame.
    const double secondsPerBar = 240.0 / clampClockBpm (effectiveBpm);
    // At 1x and 120 BPM a bar lasts 2 s, so 4 bars at 44100 Hz give 352800 frames.
    const auto frames = std::llround (sanitizeExportBars (bars) * secondsPerBar * exportSampleRateFor (sampleRate));
    return static_cast<int> (std::max<long long> (frames, kMinLoopFrames));
}

} // namespace Tindrel
