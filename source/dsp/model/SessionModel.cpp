/*
 * Holds the caption and factor tables that the session's integer fields index, with lookups that
 * accept any integer. The tables carry no keys: an entry's position is its meaning, so their order
 * has to follow the enums in the header. The lookups replace a bad index with a fixed fallback
 * instead of reporting it.
 */
#include "SessionModel.h"

namespace Tindrel
{

// These arrays take their length from the header's constants, so raising a count without adding a
// caption leaves a null pointer at the end.
const char* const kRoleNames[kNumRoles] = { "MASS", "SNAP", "MICRO", "RESONATOR", "FRICTION", "ANOMALY" };
const char* const kRoleShortNames[kNumRoles] = { "MASS", "SNAP", "MICRO", "RESON", "FRICT", "ANOM" };

const char* const kMassModels[6] = { "Hollow Sub", "Chest Thump",     "Rubber Membrane",
                                     "Sub Drop",   "Tectonic Rumble", "Pure Sub Sine" };
const char* const kSnapModels[6] = { "Dry Twig", "Glass Shard", "Ice Crack", "Rim / Whip", "Plastic Pop", "Optical Scratch" };
const char* const kMicroModels[6] = {
    "Clockwork", "Water Droplet", "Insect Click", "Vinyl Static", "Tape Splice", "Dirac Click"
};
const char* const kResonatorModels[8] = { "Hollow Pipe", "Ceramic Bowl", "Struck Glass",  "Spring Tank",
                                          "Metal Plate", "Bowed Bar",    "ECG Heartbeat", "Pure Test Tone" };
const char* const kFrictionModels[6] = { "Horsehair Bow", "Sandpaper Brush", "Wire Scrape",
                                         "Air / Breath",  "Vinyl Drag",      "Needle Scratch" };
const char* const kAnomalyModels[6] = {
    "Circuit Zap", "FM Ping", "Phase Tear", "Data Crackle", "Granular Burst", "Telemetry Pip"
};

// Same order as kBitMasks, which is indexed by the same scale number.
const char* const kScaleNames[kNumScales] = { "Chromatic", "Minor",  "Major",      "Dorian",
                                              "Phrygian",  "Lydian", "Pentatonic", "Harmonic Min" };
const char* const kChainModeNames[kNumChainModes] = { "LOCK", "FWD", "REV", "PING-PONG", "RAND", "DRUNK" };
const char* const kSpeedNames[kNumSpeeds] = { "1/2x", "1x", "3/2x", "2x" };
const char* const kLfoShapeNames[kNumLfoShapes] = { "Sine", "Triangle", "Saw Down", "Step S&H", "Smooth Drift" };
const char* const kRateNames[kNumRates] = { "1/16", "1/8", "1/4", "1/2", "1 Bar", "2 Bars", "4 Bars", "8 Bars" };
const char* const kMasterLfoTargetNames[kNumMasterLfoTargets] = { "Sculpt Cutoff", "Sculpt Morph", "Signal Morph",
                                                                  "Warp Morph",    "Tightness",    "FX Bus Mix" };
const char* const kFxTypeNames[kNumFxTypes] = { "EMPTY",        "MICRO CHOP",     "STUTTER GLITCH", "CLICK CRUSH",   "PULSE GATE",
                                                "BOUNCE DELAY", "COMB RESONATOR", "STEP FILTER",    "WORN TAPE",     "CRYSTALS",
                                                "PRISM PHASER", "DOPPLER ORBIT",  "NOIR SPACE",     "TRANSIENT SNAP" };

const float kSpeedFactors[kNumSpeeds] = { 0.5f, 1.0f, 1.5f, 2.0f };
// Each entry is one over the cycle's length in beats, with four beats to a bar: "1/16" lasts a
// quarter beat, giving 4, and "8 Bars" lasts 32 beats, giving 0.03125.
const float kCyclesPerBeat[kNumRates] = { 4.0f, 2.0f, 1.0f, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f };

int getModelCount (int role) noexcept
{
    return role == static_cast<int> (VoiceRole::Resonator) ? 8 : 6;
}

const char* getModelName (int role, int model) noexcept
{
    // The rows decay to plain pointers and lose their lengths, so getModelCount has to agree with
    // the array sizes or the lookup below reads past a row.
    static const char* const* const tables[kNumRoles] = { kMassModels,      kSnapModels,     kMicroModels,
                                                          kResonatorModels, kFrictionModels, kAnomalyModels };
    if (role < 0 || role >= kNumRoles)
        return kMassModels[0];

    const int last = getModelCount (role) - 1;
    // For the Resonator role, model 9 and model -1 both become 7, "Pure Test Tone".
    if (model < 0 || model > last)
        model = last;
    return tables[role][model];
}

float speedFactorFor (int speed) noexcept
{
    return speed >= 0 && speed < kNumSpeeds ? kSpeedFactors[speed] : 1.0f;
}

float lfoCyclesPerBeatFor (int rateIndex) noexcept
{
    // The fallback equals the "1 Bar" entry: at 120 beats per minute, two beats a second, it gives
    // 0.5 Hz.
    return rateIndex >= 0 && rateIndex < kNumRates ? kCyclesPerBeat[rateIndex] : 0.25f;
}

} // namespace Tindrel
