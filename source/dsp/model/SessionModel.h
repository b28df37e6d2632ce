#pragma once

// The whole musical state of one instance: plain, trivially copyable records.
// Every exchange between threads copies a whole record under the processor's
// session lock, so nothing here holds pointers or strings.

#include <array>
#include <cstdint>
#include <type_traits>

namespace Tindrel
{

constexpr int kNumVoices = 10;
constexpr int kNumBanks = 4;
constexpr int kNumSteps = 16;
constexpr int kNumFxSlots = 4;
constexpr int kNumMasterLfos = 2;
constexpr int kNumKnobLfos = 105;
constexpr int kNumRoles = 6;
constexpr int kNumScales = 8;
constexpr int kNumChainModes = 6;
constexpr int kNumSpeeds = 4;
constexpr int kNumLfoShapes = 5;
constexpr int kNumRates = 8;
constexpr int kNumMasterLfoTargets = 6;
constexpr int kNumFxTypes = 14; // 0 = empty, 1..13 effects

enum class VoiceRole : int
{
    Mass = 0,
    Snap,
    Micro,
    Resonator,
    Friction,
    Anomaly
};

enum class ScaleType : int
{
    Chromatic = 0,
    Minor,
    Major,
    Dorian,
    Phrygian,
    Lydian,
    Pentatonic,
    HarmonicMinor
};

enum class PatternChainMode : int
{
    Lock = 0,
    Forward,
    Reverse,
    PingPong,
    Random,
    Drunk
};

enum class SpeedMultiplier : int
{
    Half = 0,
    Normal,
    OneAndHalf,
    Double
};

enum class LfoShape : int
{
    Sine = 0,
    Triangle,
    SawDown,
    StepSampleHold,
    SmoothDrift
};

enum class MasterLfoTarget : int
{
    SculptCutoff = 0,
    SculptMorph,
    SignalMorph,
    WarpMorph,
    Tightness,
    FxBusMix
};

enum class StepLevel : std::uint8_t
{
    Off = 0,
    Ghost,
    Normal,
    Accent
};

enum class FxType : int
{
    Empty = 0,
    MicroChop,
    StutterGlitch,
    ClickCrush,
    PulseGate,
    BounceDelay,
    CombResonator,
    StepFilter,
    WornTape,
    Crystals,
    PrismPhaser,
    DopplerOrbit,
    NoirSpace,
    TransientSnap
};

struct GlobalParams
{
    float bpm = 118.0f;
    bool bpmLocked = false;
    int speed = 1;
    float globalSignal = 0.2f;
    float globalAlien = 0.22f;
    float tightness = 0.5f;
    float density = 0.85f;
    float gravity = 0.28f;
    float globalDrift = 0.35f;
    int keyRoot = 2;
    int scale = 1;
    bool keyLock = true;
    int activeVoiceCount = 6;
    int editPattern = 0;
    int chainMode = 0;

    friend bool operator== (const GlobalParams&, const GlobalParams&) = default;
};

struct VoiceParams
{
    int role = 0;
    int model = 0;
    float material = 0.28f;
    float tension = 0.35f;
    float pitch = 0.0f;
    float decay = 0.38f;
    float tone = 0.55f;
    float drift = 0.32f;
    float pan = 0.0f;
    float level = 0.8f;
    float fxSend = 1.0f;
    bool muted = false;
    bool soloed = false;
    bool locked = false;

    friend bool operator== (const VoiceParams&, const VoiceParams&) = default;
};

struct StepCell
{
    std::uint8_t level = 0; // StepLevel
    std::uint8_t ratchet = 1;
    float probability = 1.0f;
    float microOffset = 0.0f; // in steps; negative is early

    friend bool operator== (const StepCell&, const StepCell&) = default;
};

struct VoiceLane
{
    int length = kNumSteps;
    std::array<StepCell, kNumSteps> steps{};

    friend bool operator== (const VoiceLane&, const VoiceLane&) = default;
};

struct PatternBank
{
    std::array<VoiceLane, kNumVoices> lanes{};

    friend bool operator== (const PatternBank&, const PatternBank&) = default;
};

struct FxSlotParams
{
    int type = 0;
    bool enabled = false;
    float p1 = 0.5f;
    float p2 = 0.5f;
    float p3 = 0.5f;
    float mix = 0.5f;

    friend bool operator== (const FxSlotParams&, const FxSlotParams&) = default;
};

struct MasterLfoParams
{
    bool enabled = false;
    int shape = 0;
    int rate = 0;
    int target = 0;
    float depth = 0.0f;

    friend bool operator== (const MasterLfoParams&, const MasterLfoParams&) = default;
};

// The radius range the orbiter plays; a restored session is read into it.
constexpr float kMinOrbitRadius = 0.12f;
constexpr float kMaxOrbitRadius = 0.85f;
constexpr float kDefaultOrbitRadius = 0.46f;

struct MasterFxParams
{
    std::array<FxSlotParams, kNumFxSlots> slots{ {
        { 1, false, 0.55f, 0.42f, 0.30f, 0.55f },
        { 2, false, 0.45f, 0.40f, 0.50f, 0.45f },
        { 5, true, 0.38f, 0.55f, 0.48f, 0.28f },
        { 12, true, 0.48f, 0.52f, 0.35f, 0.24f },
    } };
    bool orbitOn = false;
    int orbitRate = 6;
    float orbitRadius = kDefaultOrbitRadius;
    bool sculptOn = false;
    float sculptCutoff = 0.72f;
    float sculptReso = 0.24f;
    float sculptMorph = 0.0f;
    float sculptDrive = 0.08f;
    std::array<MasterLfoParams, kNumMasterLfos> lfos{ {
        { false, 4, 6, 0, 0.36f },
        { false, 3, 2, 4, 0.28f },
    } };
    float scatter = 0.36f;
    float punch = 0.35f;
    float dryLevel = 1.0f;
    float masterGain = 0.85f;

    friend bool operator== (const MasterFxParams&, const MasterFxParams&) = default;
};

struct KnobLfoConfig
{
    bool enabled = false;
    int shape = 0;
    int rate = 5;
    float depth = 0.35f;
    bool bipolar = true;

    friend bool operator== (const KnobLfoConfig&, const KnobLfoConfig&) = default;
};

struct KnobLfoState
{
    std::array<KnobLfoConfig, kNumKnobLfos> slots{};

    friend bool operator== (const KnobLfoState&, const KnobLfoState&) = default;
};

using VoiceArray = std::array<VoiceParams, kNumVoices>;
using BankArray = std::array<PatternBank, kNumBanks>;

static_assert (std::is_trivially_copyable_v<GlobalParams>);
static_assert (std::is_trivially_copyable_v<VoiceParams>);
static_assert (std::is_trivially_copyable_v<PatternBank>);
static_assert (std::is_trivially_copyable_v<MasterFxParams>);
static_assert (std::is_trivially_copyable_v<KnobLfoState>);

// Captions and tables shown by the editor and used by the engines.
extern const char* const kRoleNames[kNumRoles];
extern const char* const kRoleShortNames[kNumRoles];
extern const char* const kMassModels[6];
extern const char* const kSnapModels[6];
extern const char* const kMicroModels[6];
extern const char* const kResonatorModels[8];
extern const char* const kFrictionModels[6];
extern const char* const kAnomalyModels[6];
extern const char* const kScaleNames[kNumScales];
extern const char* const kChainModeNames[kNumChainModes];
extern const char* const kSpeedNames[kNumSpeeds];
extern const char* const kLfoShapeNames[kNumLfoShapes];
extern const char* const kRateNames[kNumRates];
extern const char* const kMasterLfoTargetNames[kNumMasterLfoTargets];
extern const char* const kFxTypeNames[kNumFxTypes];

extern const float kSpeedFactors[kNumSpeeds];
extern const float kCyclesPerBeat[kNumRates];

// Number of models the role offers (8 for Resonator, else 6); 6 for a role outside 0..5.
int getModelCount (int role) noexcept;

// Model caption; the index is clamped to the role's last model (a negative index
// also gives the last model) and a role outside 0..5 gives "Hollow Sub".
const char* getModelName (int role, int model) noexcept;

// Factor of a speed index; any value outside 0..3 counts as 1.0.
float speedFactorFor (int speed) noexcept;

// LFO rate in cycles per beat; an index outside 0..7 counts as 0.25.
float lfoCyclesPerBeatFor (int rateIndex) noexcept;

// Soft clipper used across the engine: clamp to +-4, then x(x^2+27)/(9x^2+27).
// A loop over softClip does not vectorise (the compiler folds the clamped ends
// into branches); a loop over the clamp and then one over the curve do.
inline float softClipClamp (float x) noexcept
{
    return x < -4.0f ? -4.0f : (x > 4.0f ? 4.0f : x);
}

inline float softClipCurve (float clamped) noexcept
{
    const float x2 = clamped * clamped;
    return clamped * (x2 + 27.0f) / (9.0f * x2 + 27.0f);
}

inline float softClip (float x) noexcept
{
    return softClipCurve (softClipClamp (x));
}

// 32-bit linear congruential generator shared by every seeded engine.
inline std::uint32_t nextRandomState (std::uint32_t state) noexcept
{
    return state * 1664525u + 1013904223u;
}

} // namespace Tindrel
