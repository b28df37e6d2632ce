/*
 * Turns one trigger into a fully set-up sub-voice. Parameters are first made finite, then jittered
 * by random draws scaled by drift, and the results feed pitch, decay, pan, the modal bank, the
 * delay loop and the burst taps. The order matters: the signal and warp weights shape the later
 * jitter, the frequency needs the warp weight, and the length, modal bank and delay loop need the
 * finished decay time. The engine's generator supplies the parameter jitter, while each sub-voice
 * gets its own generator for its start phases.
 */
#include "BurstTaps.h"
#include "TindrelVoiceEngine.h"
#include "VoiceModelIndex.h"
#include "dsp/model/ScaleQuantizer.h"

#include <algorithm>
#include <cmath>

namespace Tindrel
{

namespace
{
    // Non-finite values from a restored session fall back to the record's defaults.
    VoiceParams sanitised (const VoiceParams& vp) noexcept
    {
        // Fields not listed below, such as role and model, pass through as they are; triggerVoice
        // limits the model itself.
        const VoiceParams defaults;
        VoiceParams result = vp;
        result.material = finiteOr (vp.material, defaults.material);
        result.tension = finiteOr (vp.tension, defaults.tension);
        result.pitch = finiteOr (vp.pitch, defaults.pitch);
        result.decay = finiteOr (vp.decay, defaults.decay);
        result.tone = finiteOr (vp.tone, defaults.tone);
        result.drift = finiteOr (vp.drift, defaults.drift);
        result.pan = finiteOr (vp.pan, defaults.pan);
        return result;
    }

    GlobalParams sanitised (const GlobalParams& gp) noexcept
    {
        const GlobalParams defaults;
        GlobalParams result = gp;
        result.globalSignal = finiteOr (gp.globalSignal, defaults.globalSignal);
        result.globalAlien = finiteOr (gp.globalAlien, defaults.globalAlien);
        result.tightness = finiteOr (gp.tightness, defaults.tightness);
        result.globalDrift = finiteOr (gp.globalDrift, defaults.globalDrift);
        return result;
    }

    // Unknown roles decay like Mass, the first role.
    float roleDecayFactor (int role, float k) noexcept
    {
        // With k in 0..1 each curve runs exponentially from its first number to the product of
        // both: Snap goes from 0.026 to 0.572, Resonator from 0.055 to 1.54.
        switch (role)
        {
            case roleIndex (VoiceRole::Snap):
                return 0.026f * std::pow (22.0f, k);
            case roleIndex (VoiceRole::Micro):
                return 0.01f * std::pow (24.0f, k);
            case roleIndex (VoiceRole::Resonator):
                return 0.055f * std::pow (28.0f, k);
            case roleIndex (VoiceRole::Friction):
                return 0.06f * std::pow (22.0f, k);
            case roleIndex (VoiceRole::Anomaly):
                return 0.055f * std::pow (24.0f, k);
            default:
                return 0.05f * std::pow (20.0f, k);
        }
    }

    float roleScatterFactor (int role) noexcept
    {
        if (role == roleIndex (VoiceRole::Mass))
            return 0.12f;
        return role == roleIndex (VoiceRole::Snap) ? 0.35f : 0.92f;
    }

    int resonatorMaterialRow (int model) noexcept
    {
        // Two models share row 2. The -1 for unlisted models is also what triggerVoice passes for
        // every other role.
        switch (model)
        {
            case ResonatorModel::HollowPipe:
                return 0;
            case ResonatorModel::CeramicBowl:
                return 1;
            case ResonatorModel::StruckGlass:
                return 2;
            case ResonatorModel::SpringTank:
                return 5;
            case ResonatorModel::MetalPlate:
                return 3;
            case ResonatorModel::BowedBar:
                return 2;
            default:
                return -1;
        }
    }

    // Far beyond MIDI's range, yet safe to convert to int.
    constexpr float kNoteGuard = 1024.0f;
} // namespace

MorphWeights computeMorphWeights (float globalSignal, float globalAlien) noexcept
{
    const float s = std::clamp (globalSignal, 0.0f, 1.0f);
    const float a = std::clamp (globalAlien, 0.0f, 1.0f);
    // The shares always add up to 1. Signal 0.8 and alien 0.6 exceed it and are scaled to about
    // 0.571 and 0.429 with no remainder; 0.3 and 0.2 stay as they are and leave 0.5. Dividing only
    // in this branch also rules out a zero divisor.
    if (s + a > 1.0f)
        return { s / (s + a), a / (s + a), 0.0f };
    return { s, a, 1.0f - s - a };
}

int TindrelVoiceEngine::computeRoleNominalMidi (VoiceRole role, int model) noexcept
{
    // Rows are roles and columns are models, holding MIDI notes. The Resonator role never reads
    // this table, because it has eight models and returns from its own list first.
    constexpr int sixModelRoles[kNumRoles][6] = {
        { 36, 36, 40, 36, 31, 33 }, { 62, 69, 69, 62, 62, 74 }, { 86, 81, 86, 86, 86, 93 },
        { 0, 0, 0, 0, 0, 0 },       { 69, 69, 69, 76, 69, 79 }, { 67, 74, 74, 74, 74, 81 },
    };
    constexpr int resonatorNotes[8] = { 53, 60, 74, 50, 57, 64, 86, 69 };

    const int r = roleIndex (role);
    if (r < 0 || r >= kNumRoles)
        return 60;
    if (role == VoiceRole::Resonator)
        return model >= 8 ? 57 : resonatorNotes[std::max (model, 0)];
    return sixModelRoles[r][clampModelIndex (r, model)];
}

void TindrelVoiceEngine::triggerVoice (int voice, float velocity, const VoiceParams& rawVoice, const GlobalParams& rawGlobal,
                                       float scatter, float pitchOffset) noexcept
{
    // Leaves before the round robin or the generator moves, so an invalid voice changes nothing.
    if (voice < 0 || voice >= kNumVoices)
        return;

    const VoiceParams vp = sanitised (rawVoice);
    const GlobalParams gp = sanitised (rawGlobal);
    scatter = finiteOr (scatter, 0.0f);
    pitchOffset = finiteOr (pitchOffset, 0.0f);
    const float sr = static_cast<float> (sampleRate);

    // Each voice owns two neighbouring sub-voices, 6 and 7 for voice 3, and hits alternate between
    // them. The previous hit can ring on under the new one; a third hit takes over the first one's
    // place.
    auto& slot = roundRobin[static_cast<std::size_t> (voice)];
    SubVoice& v = subVoices[static_cast<std::size_t> (2 * voice + slot)];
    slot = 1 - slot;

    // The voice's own drift gates all jitter: at 0 there is none. With voice drift 0.5, global
    // drift 1 gives 0.6 and global drift 0 still gives 0.175.
    const float drift = std::clamp ((0.85f * gp.globalDrift + 0.35f) * vp.drift, 0.0f, 1.0f);

    const std::uint32_t x1 = nextRandomState (rng);
    v.rng = (7919u * static_cast<std::uint32_t> (voice) + 7919u) ^ x1;

    v.active = true;
    v.voiceIndex = voice;
    v.role = vp.role;
    v.model = clampModelIndex (vp.role, vp.model);
    v.age = 0;
    v.velocity = std::clamp (finiteOr (velocity, 0.05f), 0.05f, 1.0f);

    const MorphWeights weights = computeMorphWeights (gp.globalSignal, gp.globalAlien);
    v.signalWeight = weights.signalWeight;

    const std::uint32_t x2 = nextRandomState (x1), x3 = nextRandomState (x2), x4 = nextRandomState (x3),
                        x5 = nextRandomState (x4);
    // A full signal weight cuts the material and tension jitter to 35 percent; tone and warp
    // jitter below are not reduced by it.
    const float jitterScale = 1.0f - 0.65f * v.signalWeight;
    v.material = std::clamp (vp.material + jitterScale * 0.1f * signedDraw (x2) * drift, 0.0f, 1.0f);
    v.tension = std::clamp (vp.tension + jitterScale * 0.09f * signedDraw (x3) * drift, 0.0f, 1.0f);
    v.tone = std::clamp (vp.tone + 0.09f * signedDraw (x4) * drift, 0.05f, 0.98f);
    v.warpWeight = std::clamp (weights.warpWeight + 0.06f * signedDraw (x5) * drift, 0.0f, 1.0f);
    rng = x4; // the pitch draw below reads x5 again

    float note = static_cast<float> (computeRoleNominalMidi (static_cast<VoiceRole> (v.role), v.model)) + vp.pitch + pitchOffset;
    const float pitchJitterScale = 1.0f - 0.85f * v.signalWeight;
    // With key lock the jitter is added after quantising, so the note is detuned from the scale
    // rather than moved to another degree: at most 0.4 semitones for a draw of 1, against 1.8
    // without the lock.
    if (gp.keyLock)
    {
        const int rounded = static_cast<int> (std::round (std::clamp (note, -kNoteGuard, kNoteGuard)));
        const int quantised = quantizeMidiNoteToScale (rounded, gp.keyRoot, static_cast<ScaleType> (gp.scale));
        note = static_cast<float> (quantised) +
               pitchJitterScale * (0.12f + 0.28f * v.warpWeight) * signedDraw (drawNext (rng)) * drift;
    }
    else
        note += pitchJitterScale * (0.42f + 1.38f * v.warpWeight) * signedDraw (drawNext (rng)) * drift;

    // Note 69 is 440 Hz and note 36 about 65.4 Hz. The clamp also catches extreme notes, whose
    // power may overflow to infinity.
    v.frequency = std::clamp (440.0f * std::pow (2.0f, (note - 69.0f) / 12.0f), 26.0f, 9200.0f);

    // The base rises from 0.18 at tightness 0 to 2.07 at 1, so higher values ring longer. Mass at
    // k 0.5 has a factor of about 0.224, which gives roughly 0.46 s at tightness 1.
    const float decayBase = 0.18f * std::pow (11.5f, std::clamp (gp.tightness, 0.0f, 1.0f));
    const float decayJitter = (1.0f - 0.7f * v.signalWeight) * 0.1f * signedDraw (drawNext (rng)) * drift;
    const float k = std::clamp (vp.decay + decayJitter, 0.0f, 1.0f);
    v.decayTime = std::clamp (decayBase * roleDecayFactor (v.role, k), 0.008f, 3.2f);

    const float panSpread = scatter * roleScatterFactor (v.role) + 0.16f * drift;
    const float pan = std::clamp (vp.pan + signedDraw (drawNext (rng)) * panSpread, -1.0f, 1.0f);
    // Length follows the decay in seconds: a decay of 0.5 gives 1.49 s, and decays above about
    // 1.25 meet the 3.6 s cap.
    const float length = std::min (0.09f + 2.8f * v.decayTime, 3.6f);
    v.maxSamples = static_cast<std::int32_t> (static_cast<double> (length) * sampleRate);
    // Equal-power panning: the squares of both gains add up to 1, and the centre gives about 0.707
    // on each side.
    const float theta = (0.5f * pan + 0.5f) * kPi / 2.0f;
    v.gainLeft = std::cos (theta);
    v.gainRight = std::sin (theta);

    v.phase = 0.25f * unitDraw (drawNext (v.rng));
    v.phase2 = kTwoPi * unitDraw (drawNext (v.rng));
    v.chaosX = 0.25f + 0.4f * signedDraw (drawNext (v.rng));
    v.chaosY = 0.15f + 0.4f * signedDraw (drawNext (v.rng));
    // The sub-voice is reused, so whatever its last hit left behind has to be cleared here.
    v.layerPhase = v.toneState = v.lastNoise = v.holdValue = 0.0f;
    v.layerSteps = 0;
    v.holdCounter = 0;
    v.envelope = v.velocity;

    const bool resonator = v.role == roleIndex (VoiceRole::Resonator);
    const bool normalise = v.role == roleIndex (VoiceRole::Friction) || (resonator && v.model == ResonatorModel::BowedBar);
    const int row = resonator ? resonatorMaterialRow (v.model) : -1;
    configureModalBank (v, v.frequency, v.material, v.tension, v.warpWeight, v.decayTime, v.tone, normalise, row);

    v.loopFilterState = v.allpassState = 0.0f;
    // Without this the old hit's tail would go round the new loop.
    v.delayLine.fill (0.0f);
    v.delayWrite = 0;
    // The loop is one period long, about 734 samples for 65.4 Hz at 48 kHz. The upper limit keeps
    // it inside the 4096-sample line.
    v.delayLength = std::clamp (sr / std::max (v.frequency, 36.0f), 8.0f, 4092.0f);
    // The loop falls by 48 dB over the decay time.
    v.delayFeedback = std::clamp (std::pow (0.004f, v.delayLength / (std::max (v.decayTime, 0.045f) * sr)), 0.28f, 0.986f);

    placeBurstTaps (v, sr);
}

} // namespace Tindrel
