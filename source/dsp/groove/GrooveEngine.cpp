/*
 * Turns the transport position into timed hits for the pattern lanes, on a grid of four steps per
 * beat. A block first handles hits queued earlier, then finds the steps that fall inside it, picks
 * a bank and takes each active lane's cell through thinning, chance, timing and velocity, to be
 * emitted at once or queued for a later block. Between blocks, lastStep and lastBar remember what
 * has been played and which bar has chosen its bank. The bank choice, the chance and the
 * velocities share one random generator, so an extra draw in one shifts the results of the others.
 */
#include "GrooveEngine.h"

#include "ClockLimits.h"

#include <algorithm>
#include <cmath>

namespace Tindrel
{

namespace
{
    constexpr double kMinSampleRate = 22050.0;
    // Host positions beyond this (decades of music) are treated as garbage.
    constexpr double kMaxHostBeat = 1.0e9;
    constexpr int kStepsPerBar = 16;
    // Rounding slack of the accumulated clock, in beats. A step this close to a
    // block edge or a sample boundary counts as exactly on it, so rounding
    // never plays it a sample early or on the last sample of the block before.
    constexpr double kBeatTolerance = 1e-9;

    // Six bars make one round trip. The end banks 0 and 3 appear once each, so neither plays for
    // two bars running.
    constexpr int kPingPongBanks[6] = { 0, 1, 2, 3, 2, 1 };

    // A C++ remainder takes the sign of the dividend, so a negative one is lifted by size: -1 with
    // size 4 gives 3.
    int wrapIndex (long long value, int size) noexcept
    {
        const int r = static_cast<int> (value % size);
        return r < 0 ? r + size : r;
    }

    int clampBank (int bank) noexcept
    {
        return std::clamp (bank, 0, kNumBanks - 1);
    }

    // Fixed per lane and position, so thinning is stable from bar to bar.
    bool thinnedByDensity (float density, int laneIndex, int position, std::uint8_t level) noexcept
    {
        const auto pos = static_cast<std::uint32_t> (position);
        const auto lane = static_cast<std::uint32_t> (laneIndex);
        const std::uint32_t hash = (((pos * 40503u + 40503u) ^ (lane * 3635633u + 3635633u)) >> 16) & 255u;
        float threshold = 0.34f;
        if (level == static_cast<std::uint8_t> (StepLevel::Accent))
            threshold = 0.96f;
        else if (level == static_cast<std::uint8_t> (StepLevel::Normal))
            threshold = 0.68f;
        // The hash moves a cell's limit within a band 0.26 wide. Accents drop out below a density
        // somewhere from 0.04 to 0.30, normal steps from 0.32 to 0.58 and other levels from 0.66
        // to 0.92, so the quiet steps go first.
        return density < 1.0f - threshold + 0.26f * static_cast<float> (hash) / 255.0f;
    }

    // Gravity swing and the cell's micro offset, in steps.
    float stepTimingOffset (int laneIndex, std::int64_t step, float gravity, float microOffset) noexcept
    {
        float swing = step % 2 == 1 ? (0.28f + 0.06f * static_cast<float> (laneIndex % 3)) * gravity : 0.0f;
        if (laneIndex >= 2 && step % 4 == 2)
            swing += 0.09f * gravity;
        // A non-finite gravity or micro offset discards the swing as well and leaves the hit on
        // the grid. Lane 2 on an odd step with gravity 1 and micro offset 0.1 reaches 0.5 and is
        // held at 0.45.
        const float offset = swing + microOffset;
        return std::isfinite (offset) ? std::clamp (offset, -0.25f, 0.45f) : 0.0f;
    }
} // namespace

void GrooveEngine::prepare (double newSampleRate) noexcept
{
    // A NaN rate fails the comparison and so becomes the minimum, as zero and negative rates do.
    sampleRate = newSampleRate > kMinSampleRate ? std::min (newSampleRate, kMaxEngineSampleRate) : kMinSampleRate;
    resetTransport();
}

void GrooveEngine::resetTransport() noexcept
{
    beatPosition = 0.0;
    // With -1 here and in lastBar, step 0 and bar 0 count as new.
    lastStep = -1;
    lastBar = -1;
    for (auto& hit : pendingHits)
        hit.active = false;
    lanePos.fill (0);
}

void GrooveEngine::setCurrentBank (int bank) noexcept
{
    currentBank = clampBank (bank);
}

int GrooveEngine::getLanePosition (int lane) const noexcept
{
    return lane >= 0 && lane < kNumVoices ? lanePos[(size_t)lane] : 0;
}

void GrooveEngine::processBlock (int numSamples, const GlobalParams& globals, const std::array<PatternBank, kNumBanks>& banks,
                                 bool positionValid, double ppqPosition, bool hostPlaying, const EmitFunction& emit)
{
    // While stopped, queued hits keep their countdown, because the return comes before they are
    // released.
    const bool playing = positionValid ? hostPlaying : internalPlaying;
    if (numSamples < 1 || !playing || !emit)
        return;

    const double speedFactor = speedFactorFor (globals.speed);
    const double beatsPerSample = clockBeatsPerSecond (static_cast<double> (globals.bpm) * speedFactor) / sampleRate;
    const double blockBeats = numSamples * beatsPerSample;

    // This has to come before the steps are played: hits queued below already count from the start
    // of the next block and would otherwise lose this block's length as well.
    releaseDuePendingHits (numSamples, emit);

    double startBeat = beatPosition;
    if (positionValid)
    {
        startBeat = ppqPosition * speedFactor;
        // The negated test refuses a NaN position too.
        if (!(std::abs (startBeat) <= kMaxHostBeat))
            return;
    }
    else
        beatPosition += blockBeats;

    const double endBeat = startBeat + blockBeats;
    const auto firstCandidate = static_cast<std::int64_t> (std::floor (4.0 * startBeat));
    const auto lastCandidate = static_cast<std::int64_t> (std::floor (4.0 * endBeat));

    // The host looped or relocated backwards by more than two steps: play again from there.
    if (positionValid && lastCandidate + 2 < lastStep)
    {
        // A smaller move backwards keeps lastStep, so steps already played are not repeated. After
        // a larger one the first candidate becomes playable again, and clearing lastBar makes its
        // bar choose a bank even if the bar number has not changed.
        lastStep = firstCandidate - 1;
        lastBar = -1;
    }

    // At 120 BPM with speed factor 1 and 48000 Hz, a step lasts 6000 samples.
    const BlockClock clock{ numSamples, startBeat, beatsPerSample, 0.25 / beatsPerSample };
    for (std::int64_t step = std::max<std::int64_t> (firstCandidate, 0); step <= lastCandidate; ++step)
    {
        const double stepBeat = static_cast<double> (step) / 4.0;
        // Both edges are shifted by the same tolerance, so a step on the seam between two blocks
        // goes to the later one. The lastStep test stops a second play when host positions
        // overlap.
        if (step <= lastStep || stepBeat < startBeat - kBeatTolerance || stepBeat >= endBeat - kBeatTolerance)
            continue;
        lastStep = step;
        playStep (step, clock, globals, banks, emit);
    }
}

void GrooveEngine::releaseDuePendingHits (int numSamples, const EmitFunction& emit)
{
    for (auto& hit : pendingHits)
    {
        if (!hit.active)
            continue;
        // A hit due in 1200 samples, with blocks of 512, counts down to 688 and then 176, and
        // sounds at sample 176 of the third block.
        if (hit.samplesUntil >= numSamples)
        {
            hit.samplesUntil -= numSamples;
            continue;
        }
        emit ({ hit.voice, std::max (hit.samplesUntil, 0), hit.velocity, hit.pitchOffset });
        hit.active = false;
    }
}

void GrooveEngine::chooseBankForStep (std::int64_t step, const GlobalParams& globals) noexcept
{
    // Lock follows the edited bank at every step; the other modes decide once per bar.
    if (globals.chainMode == static_cast<int> (PatternChainMode::Lock))
    {
        currentBank = clampBank (globals.editPattern);
        return;
    }
    const std::int64_t bar = step / kStepsPerBar;
    // Besides saving work, this holds Random and Drunk to one draw for the bar, so the bank cannot
    // change between its steps.
    if (bar == lastBar)
        return;
    lastBar = bar;
    advancePatternForBar (bar, globals.editPattern, static_cast<PatternChainMode> (globals.chainMode));
}

void GrooveEngine::advancePatternForBar (long long bar, int editPattern, PatternChainMode mode) noexcept
{
    switch (mode)
    {
        case PatternChainMode::Forward:
            currentBank = wrapIndex (bar, kNumBanks);
            return;
        case PatternChainMode::Reverse:
            currentBank = kNumBanks - 1 - wrapIndex (bar, kNumBanks);
            return;
        case PatternChainMode::PingPong:
            currentBank = kPingPongBanks[wrapIndex (bar, 6)];
            return;
        case PatternChainMode::Random:
            currentBank = static_cast<int> (4.0f * rng.nextUnit()) % kNumBanks;
            return;
        case PatternChainMode::Drunk:
        {
            const float u = rng.nextUnit();
            // The walk goes up for draws below 0.38 and down for those below 0.76; above that it
            // stays where it is.
            if (u < 0.38f)
                walkBank = (walkBank + 1) % kNumBanks;
            else if (u < 0.76f)
                walkBank = (walkBank + kNumBanks - 1) % kNumBanks; // down by one without going negative
            currentBank = walkBank;
            return;
        }
        case PatternChainMode::Lock:
            break;
    }
    // Lock, and any mode value a damaged session may carry.
    currentBank = clampBank (editPattern);
}

void GrooveEngine::playStep (std::int64_t step, const BlockClock& clock, const GlobalParams& globals,
                             const std::array<PatternBank, kNumBanks>& banks, const EmitFunction& emit)
{
    chooseBankForStep (step, globals);
    const PatternBank& bank = banks[(size_t)currentBank];

    // A step 0.01 beats after the block start, at 120 BPM and 48000 Hz, lands on sample 240; the
    // tolerance keeps rounding from truncating it to 239.
    const double samplesIntoBlock = (static_cast<double> (step) / 4.0 - clock.startBeat + kBeatTolerance) / clock.beatsPerSample;
    const int baseOffset = static_cast<int> (std::clamp (samplesIntoBlock, 0.0, static_cast<double> (clock.numSamples - 1)));

    const int laneCount = std::clamp (globals.activeVoiceCount, 1, kNumVoices);
    for (int i = 0; i < laneCount; ++i)
        playLane (i, step, baseOffset, clock, globals, bank.lanes[(size_t)i], emit);
}

void GrooveEngine::playLane (int laneIndex, std::int64_t step, int baseOffset, const BlockClock& clock,
                             const GlobalParams& globals, const VoiceLane& lane, const EmitFunction& emit)
{
    // Each lane loops on its own length against the global step count: polyrhythms.
    const int length = std::clamp (lane.length, 1, kNumSteps);
    const int position = static_cast<int> (step % length);
    lanePos[(size_t)laneIndex] = position;

    const StepCell& cell = lane.steps[(size_t)position];
    if (cell.level == static_cast<std::uint8_t> (StepLevel::Off))
        return;

    // This hit is exempt from thinning, though its probability still applies.
    const bool downbeatOfFirstLane = laneIndex == 0 && position == 0;
    if (globals.density < 0.96f && !downbeatOfFirstLane && thinnedByDensity (globals.density, laneIndex, position, cell.level))
        return;
    // Certain steps draw nothing, so adding them leaves the velocities of the others as they were.
    if (cell.probability < 0.999f && rng.nextUnit() > cell.probability)
        return;

    const float offsetInSteps = stepTimingOffset (laneIndex, step, globals.gravity, cell.microOffset);
    const std::int64_t hitOffset = static_cast<std::int64_t> (offsetInSteps * clock.samplesPerStep) + baseOffset;
    // An early hit cannot reach back before the current block, so it is held at its first sample:
    // base offset 100 with -0.25 of a 6000-sample step gives -1400 and plays at 0.
    const std::int64_t firstOffset = std::max<std::int64_t> (hitOffset, 0);
    float velocity = drawVelocity (cell.level);
    emitOrQueue (laneIndex, firstOffset, velocity, 0.0f, clock.numSamples, emit);

    const int repeats = std::min<int> (cell.ratchet, 4);
    // Repeats divide one step evenly, counted from the first hit's final position. Ratchet 4 with
    // 6000 samples per step adds hits 1500, 3000 and 4500 samples later, each at 0.76 of the
    // velocity before; ratchet 0 or 1 adds none.
    for (int k = 1; k < repeats; ++k)
    {
        velocity *= 0.76f;
        const auto repeatOffset = firstOffset + static_cast<std::int64_t> (k * clock.samplesPerStep / repeats);
        const float pitchOffset = laneIndex >= 2 ? 1.5f * static_cast<float> (k) : 0.0f;
        emitOrQueue (laneIndex, repeatOffset, velocity, pitchOffset, clock.numSamples, emit);
    }
}

void GrooveEngine::emitOrQueue (int voice, std::int64_t offset, float velocity, float pitchOffset, int numSamples,
                                const EmitFunction& emit)
{
    // The offset counts from the start of this block, the queue from the start of the next: 700 in
    // a block of 512 is queued with 188.
    if (offset < numSamples)
        emit ({ voice, static_cast<std::int32_t> (offset), velocity, pitchOffset });
    else
        scheduleRatchet (voice, static_cast<int> (offset - numSamples), velocity, pitchOffset);
}

float GrooveEngine::drawVelocity (std::uint8_t level) noexcept
{
    switch (static_cast<StepLevel> (level))
    {
        case StepLevel::Accent:
            return 0.94f + 0.06f * rng.nextUnit();
        case StepLevel::Normal:
            return 0.72f + 0.12f * rng.nextUnit();
        case StepLevel::Ghost:
            return 0.34f + 0.14f * rng.nextUnit();
        case StepLevel::Off:
            break;
    }
    return 0.78f; // a level a damaged session may carry
}

// Takes the first free entry. When none is free the new hit is dropped, and those already waiting
// keep their places.
void GrooveEngine::scheduleRatchet (int voice, int delaySamples, float velocity, float pitchOffset) noexcept
{
    for (auto& hit : pendingHits)
    {
        if (hit.active)
            continue;
        hit = { true, voice, std::max (delaySamples, 1), velocity, pitchOffset };
        return;
    }
}

} // namespace Tindrel
