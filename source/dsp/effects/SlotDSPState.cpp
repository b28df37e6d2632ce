/*
 * Runs one effect slot: it checks that the slot can process, keeps its tuning current and hands
 * the frames to the algorithm the type selects. allocate has to come first, since tuneFor refuses
 * a line shorter than the minimum. Each block then goes through tuneFor, which reuses the stored
 * tuning when the raw controls match and otherwise has retune rebuild it. The algorithm's frames
 * function works on this state and reads that tuning.
 */
#include "SlotDSPState.h"

#include "DspGuards.h"
#include "dsp/effects/slots/SlotEffects.h"
#include "dsp/groove/ClockLimits.h"

#include <algorithm>
#include <cmath>

namespace Tindrel
{

namespace
{
    // Indexed by FxType; 0 (Empty) has no algorithm.
    constexpr const SlotAlgorithm* kSlotAlgorithms[kNumFxTypes] = {
        nullptr,
        &kMicroChopAlgorithm,
        &kStutterGlitchAlgorithm,
        &kClickCrushAlgorithm,
        &kPulseGateAlgorithm,
        &kBounceDelayAlgorithm,
        &kCombResonatorAlgorithm,
        &kStepFilterAlgorithm,
        &kWornTapeAlgorithm,
        &kCrystalsAlgorithm,
        &kPrismPhaserAlgorithm,
        &kDopplerOrbitAlgorithm,
        &kNoirSpaceAlgorithm,
        &kTransientSnapAlgorithm,
    };
} // namespace

void SlotDSPState::allocate (int lineLength)
{
    // A negative length becomes 0, which leaves the slot unprepared, so tuneFor turns it down.
    size = std::max (lineLength, 0);
    bufferLeft.assign (static_cast<std::size_t> (size), 0.0f);
    bufferRight.assign (static_cast<std::size_t> (size), 0.0f);
    stutterRepeats = 4;
    tuning.raw.type = -1; // fixed taps depend on the line length
    reset();
}

// The tuning is kept, because it depends on the controls and the line length and not on the
// signal; the next block can go on without a retune.
void SlotDSPState::reset() noexcept
{
    std::fill (bufferLeft.begin(), bufferLeft.end(), 0.0f);
    std::fill (bufferRight.begin(), bufferRight.end(), 0.0f);
    writePos = 0;
    phase = 0.0;
    phase2 = 0.0;
    stutterActive = false;
    stutterStart = 0;
    stutterLength = 2048;
    stutterPos = 0.0f;
    stutterCount = 0;
    chopReverse = false;
    gate = 1.0f;
    crushCounter = 0;
    heldLeft = heldRight = 0.0f;
    dropout = 0;
    filterLeft = {};
    filterRight = {};
    toneLeft = toneRight = 0.0f;
    phaserLeft = {};
    phaserRight = {};
    roomDamp = {};
    envFast = envSlow = 0.0f;
    grainPhase = 0.0f;
    // Half a cycle away from grainPhase, which starts at 0.
    grainPhase2 = 0.5f;
}

bool SlotDSPState::tuningMatches (const FxSlotParams& p, double effectiveBpm, const GlobalParams& g, float sampleRate,
                                  float mixScale) const noexcept
{
    // The raw controls are compared, not the clamped ones, so moving p1 from 1.2 to 1.3 retunes
    // although both clamp to 1. A NaN tempo equals nothing and retunes on every call.
    const auto& t = tuning;
    return p.type == t.raw.type && sameBits (p.p1, t.raw.p1) && sameBits (p.p2, t.raw.p2) && sameBits (p.p3, t.raw.p3) &&
           sameBits (p.mix, t.raw.mix) && sameBits (mixScale, t.mixScale) && effectiveBpm == t.bpm &&
           sameBits (sampleRate, t.sampleRate) && g.keyRoot == t.keyRoot && g.scale == t.scale && g.keyLock == t.keyLock;
}

void SlotDSPState::retune (const FxSlotParams& p, double effectiveBpm, const GlobalParams& g, float sampleRate,
                           float mixScale) noexcept
{
    auto& t = tuning;
    t.raw = p;
    t.mixScale = mixScale;
    t.bpm = effectiveBpm;
    t.sampleRate = sampleRate;
    t.keyRoot = g.keyRoot;
    t.scale = g.scale;
    t.keyLock = g.keyLock;

    t.params = p;
    t.params.p1 = clampUnit (p.p1);
    t.params.p2 = clampUnit (p.p2);
    t.params.p3 = clampUnit (p.p3);
    // Scaled before the clamp: a mix of 0.8 with a scale of 1.5 gives 1.2 and is held to 1.
    t.params.mix = clampUnit (p.mix * mixScale);

    const auto bpm = static_cast<float> (clampClockBpm (effectiveBpm));
    // The second value is the seconds per beat, 0.5 at 120 bpm.
    t.context = { sampleRate, 60.0f / bpm, g.keyRoot, static_cast<ScaleType> (g.scale), g.keyLock };
    // Cleared first, so that an effect which sets no step does not inherit the previous effect's.
    t.phaseStep = 0.0;
    stepFilterCache.step = -1;
    kSlotAlgorithms[p.type]->tune (t, *this, t.params, t.context);
}

bool SlotDSPState::tuneFor (const FxSlotParams& p, double effectiveBpm, const GlobalParams& g, float sampleRate,
                            float mixScale) noexcept
{
    if (tuningMatches (p, effectiveBpm, g, sampleRate, mixScale))
        return true;

    // A tuning only exists for a usable type, line and rate, so these checks are
    // needed only when the controls change.
    if (!isEffectType (p.type) || size < kMinimumSlotLineLength || bufferLeft.size() < static_cast<std::size_t> (size) ||
        bufferRight.size() < static_cast<std::size_t> (size) || !(sampleRate >= 1.0f))
        return false;
    // Reached only once the checks pass; a refused call leaves the previous key and tuning as they
    // were.
    retune (p, effectiveBpm, g, sampleRate, mixScale);
    return true;
}

bool SlotDSPState::process (float& left, float& right, const FxSlotParams& p, double effectiveBpm, const GlobalParams& g,
                            float sampleRate, float mixScale) noexcept
{
    return processBlock (&left, &right, 1, p, effectiveBpm, g, sampleRate, mixScale);
}

bool SlotDSPState::processBlock (float* left, float* right, int numFrames, const FxSlotParams& p, double effectiveBpm,
                                 const GlobalParams& g, float sampleRate, float mixScale) noexcept
{
    if (!tuneFor (p, effectiveBpm, g, sampleRate, mixScale))
        return false;
    // tuneFor has returned true, so the stored type is the one asked for.
    kSlotAlgorithms[tuning.raw.type]->frames (*this, left, right, numFrames, tuning);
    return true;
}

} // namespace Tindrel
