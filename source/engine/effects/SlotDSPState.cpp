/*
 * Holds the working state of one effect slot and runs the chosen effect on it a frame at a time.
 * Processing checks the slot, limits the parameters and dispatches through a table of functions,
 * which get the state itself. The effects share the two circular delay lines and a single write
 * position, so reads are measured back from it and writes land on it.
 */
#include "SlotDSPState.h"

#include "DspGuards.h"
#include "slots/SlotEffects.h"

#include <algorithm>
#include <cmath>

namespace Tindrel
{

namespace
{
    // Indexed by FxType; 0 (Empty) has no algorithm.
    constexpr SlotEffect kSlotEffects[kNumFxTypes] = {
        nullptr,          processMicroChop,     processStutterGlitch, processClickCrush,
        processPulseGate, processBounceDelay,   processCombResonator, processStepFilter,
        processWornTape,  processCrystals,      processPrismPhaser,   processDopplerOrbit,
        processNoirSpace, processTransientSnap,
    };
} // namespace

void SlotDSPState::allocate (int lineLength)
{
    size = std::max (lineLength, 0);
    bufferLeft.assign (static_cast<std::size_t> (size), 0.0f);
    bufferRight.assign (static_cast<std::size_t> (size), 0.0f);
    // Set here because reset() leaves it alone.
    stutterRepeats = 4;
    reset();
}

void SlotDSPState::reset() noexcept
{
    // Filling in place keeps the lines' storage, so a reset allocates nothing.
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
    // Starts half a cycle away from grainPhase.
    grainPhase2 = 0.5f;
}

bool SlotDSPState::process (float& left, float& right, const FxSlotParams& p, double effectiveBpm, const GlobalParams& g,
                            float sampleRate) noexcept
{
    // The type check keeps the table index within 1..13, clear of the null entry. The negated rate
    // test also refuses NaN.
    if (!isEffectType (p.type) || size < kMinimumSlotLineLength || bufferLeft.size() < static_cast<std::size_t> (size) ||
        bufferRight.size() < static_cast<std::size_t> (size) || !(sampleRate >= 1.0f))
        return false;

    FxSlotParams clamped = p;
    clamped.p1 = clampUnit (p.p1);
    clamped.p2 = clampUnit (p.p2);
    clamped.p3 = clampUnit (p.p3);
    clamped.mix = clampUnit (p.mix);

    const float bpm = clampParam (static_cast<float> (effectiveBpm), 10.0f, 800.0f);
    // The tempo limits keep a beat between 0.075 s and 6 s; 120 bpm gives 0.5 s.
    const SlotContext context{ sampleRate, 60.0f / bpm, g.keyRoot, static_cast<ScaleType> (g.scale), g.keyLock };

    left = finiteOrZero (left);
    right = finiteOrZero (right);
    kSlotEffects[p.type](*this, left, right, clamped, context);
    // Cleaned again on the way out, so that a bad result cannot reach the next slot.
    left = finiteOrZero (left);
    right = finiteOrZero (right);
    return true;
}

float SlotDSPState::readDelay (const std::vector<float>& line, double delaySamples) const noexcept
{
    if (size < 1 || line.size() < static_cast<std::size_t> (size))
        return 0.0f;

    const double longest = std::max (1.0, static_cast<double> (size - 4));
    double d = delaySamples;
    if (!(d >= 1.0))
        d = 1.0;
    else if (d > longest)
        d = longest;

    // One wrap is enough, as the delay is shorter than the line. With size 8192, write position 10
    // and delay 20.25, pos becomes -10.25 and then 8181.75, which reads three quarters of the way
    // from sample 8181 to 8182.
    double pos = static_cast<double> (writePos) - d;
    if (pos < 0.0)
        pos += static_cast<double> (size);
    const double whole = std::floor (pos);
    // pos lies in 0..size-1 by now; a compare is far cheaper than a modulo.
    auto index = static_cast<std::int32_t> (whole);
    // Adding size to a tiny negative pos can round to exactly size, which has to become 0.
    if (index >= size)
        index -= size;
    return readInterpolated (line, index, static_cast<float> (pos - whole));
}

float SlotDSPState::readInterpolated (const std::vector<float>& line, std::int32_t index, float fraction) const noexcept
{
    // The index must already lie in 0..size-1; only its neighbour is wrapped here.
    const float a = line[static_cast<std::size_t> (index)];
    const float b = line[static_cast<std::size_t> (index + 1 < size ? index + 1 : 0)];
    return a + fraction * (b - a);
}

void SlotDSPState::write (float left, float right) noexcept
{
    // Guarded so that a feedback loop can neither carry a non-finite value nor
    // circulate subnormals for ever.
    bufferLeft[static_cast<std::size_t> (writePos)] = guardState (left);
    // The write position stays put until advance() is called.
    bufferRight[static_cast<std::size_t> (writePos)] = guardState (right);
}

float SlotDSPState::nextUnitDraw() noexcept
{
    rng = nextRandomState (rng);
    // The top 24 bits fit a float exactly, so the result lies in 0..1 and never reaches 1.
    return static_cast<float> (rng >> 8) * (1.0f / 16777216.0f);
}

} // namespace Tindrel
