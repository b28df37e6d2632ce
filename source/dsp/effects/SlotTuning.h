#pragma once

#include "dsp/model/SessionModel.h"

#include <array>
#include <cstdint>

namespace Tindrel
{

// What every effect needs to know about the frame besides its parameters.
struct SlotContext
{
    float sampleRate;
    float secondsPerBeat;
    int keyRoot;
    ScaleType scale;
    bool keyLock;
};

// A delay tap that stays put from frame to frame, worked out once: the line
// position behind the write position and the interpolation fraction.
struct FixedTap
{
    std::int32_t back;
    float fraction;
};

// Constants each effect derives from its parameters and context, one struct per
// effect; only the running effect's member is in use.
struct MicroChopTuning
{
    int sliceLength; // before the clamp to the line
    float openUntil;
};

struct StutterGlitchTuning
{
    int sliceLength;                 // before the clamp to the line
    std::array<float, 4> pitchSteps; // read speed by repeat number modulo 4
};

struct ClickCrushTuning
{
    int holdLength;
    float steps; // quantizer levels per unit
};

struct PulseGateTuning
{
    float firstDuty, secondDuty, smoothing;
};

struct BounceDelayTuning
{
    std::array<FixedTap, 4> taps; // left, right, left, right
    float crossFeed;
};

struct CombResonatorTuning
{
    FixedTap left, right;
    float damping, feedback;
};

struct WornTapeTuning
{
    float flutter, wear, makeUp, smoothing;
};

struct CrystalsTuning
{
    float grainLength, grainStep, feedback;
};

struct PrismPhaserTuning
{
    float depth, feedback;
};

struct DopplerOrbitTuning
{
    float width;
};

struct NoirSpaceTuning
{
    std::array<float, 2> modulatedTaps;
    std::array<FixedTap, 2> fixedTaps;
    float modulation, damping, feedback;
};

struct TransientSnapTuning
{
    float drive, makeUp, attack, offset, rest;
};

// A slot's clamped parameters, context and effect constants, keyed on the raw
// controls they came from: controls change at most once a block, so the
// divisions, powers and roots behind them are worked out only when they do.
struct SlotTuning
{
    // Key.
    FxSlotParams raw{ -1, false, 0.0f, 0.0f, 0.0f, 0.0f };
    float mixScale = 0.0f;
    double bpm = 0.0;
    float sampleRate = 0.0f;
    int keyRoot = 0;
    int scale = 0;
    bool keyLock = false;

    // Derived.
    FxSlotParams params{};
    SlotContext context{};
    double phaseStep = 0.0; // the effect's clock or LFO advance per frame
    union
    {
        MicroChopTuning chop;
        StutterGlitchTuning stutter;
        ClickCrushTuning crush;
        PulseGateTuning pulse;
        BounceDelayTuning bounce;
        CombResonatorTuning comb;
        WornTapeTuning tape;
        CrystalsTuning crystals;
        PrismPhaserTuning phaser;
        DopplerOrbitTuning doppler;
        NoirSpaceTuning noir;
        TransientSnapTuning snap;
    };
};

} // namespace Tindrel
