/*
 * Runs the pool of sub-voices frame by frame: each active one is rendered, scaled by its slot's
 * level and split between the effect send and the dry pair. The slot's parameters are read afresh
 * each frame, so mute, solo, level and send changes reach hits that are already ringing. prepare
 * has to come first, as it sets the sample rate and then clears the voices.
 */
#include "TindrelVoiceEngine.h"

#include <algorithm>
#include <cmath>

namespace Tindrel
{

namespace
{
    // Upper guard keeps every length in samples well inside int range.
    constexpr double kMaximumSampleRate = 768000.0;
    // Applied per frame, so a meter halves in about 198 frames, roughly 4 ms at 48 kHz.
    constexpr float kMeterDecay = 0.9965f;
    constexpr float kMixGain = 0.72f;
    constexpr float kSendThreshold = 0.0001f;
} // namespace

void TindrelVoiceEngine::prepare (double newSampleRate, int /*maxBlock*/) noexcept
{
    sampleRate = std::isfinite (newSampleRate) ? std::clamp (newSampleRate, 22050.0, kMaximumSampleRate) : 48000.0;
    reset();
}

// Leaves the sample rate and the random state alone, so random draws carry on rather than repeat
// after a reset.
void TindrelVoiceEngine::reset() noexcept
{
    for (auto& v : subVoices)
    {
        v.active = false;
        v.envelope = v.toneState = v.lastNoise = 0.0f;
        v.pinkState.fill (0.0f);
        v.delayLine.fill (0.0f);
        v.loopFilterState = v.allpassState = 0.0f;
        for (auto& mode : v.modes)
            mode.clear();
        v.decays.fill ({}); // worked out for the previous sample rate
    }
    roundRobin.fill (0);
}

const SubVoice& TindrelVoiceEngine::getSubVoice (int index) const noexcept
{
    return subVoices[static_cast<std::size_t> (std::clamp (index, 0, kNumSubVoices - 1))];
}

SubVoice& TindrelVoiceEngine::getSubVoice (int index) noexcept
{
    return subVoices[static_cast<std::size_t> (std::clamp (index, 0, kNumSubVoices - 1))];
}

void TindrelVoiceEngine::renderNextFrame (float& sendLeft, float& sendRight, float& dryLeft, float& dryRight,
                                          int activeVoiceCount, const std::array<VoiceParams, kNumVoices>& voices,
                                          std::array<float, kNumVoices>& meters) noexcept
{
    sendLeft = sendRight = dryLeft = dryRight = 0.0f;
    const int count = std::clamp (activeVoiceCount, 1, kNumVoices);
    // Only slots in use count; a solo left on a slot beyond count would otherwise silence
    // everything.
    const bool anySolo = std::any_of (voices.begin(), voices.begin() + count, [] (const VoiceParams& vp) { return vp.soloed; });

    for (auto& meter : meters)
        meter = flushToZero (meter * kMeterDecay);

    for (auto& v : subVoices)
    {
        if (!v.active)
            continue;
        // The slot was removed while its hit rang, so the hit is ended rather than muted.
        if (v.voiceIndex >= count)
        {
            v.active = false;
            continue;
        }

        const float sample = renderSubVoice (v);
        const VoiceParams& vp = voices[static_cast<std::size_t> (v.voiceIndex)];
        // Solo overrides mute: a slot with both set is heard.
        const bool audible = anySolo ? vp.soloed : !vp.muted;
        if (!audible)
            continue; // keeps running silently so an unmute lands mid-ring

        const float send = std::clamp (finiteOr (vp.fxSend, 0.0f), 0.0f, 1.0f);
        const float e = sample * finiteOr (vp.level, 0.0f) * kMixGain;
        // The two shares add up to one: a send of 0.25 puts a quarter in the send pair and three
        // quarters in the dry pair.
        if (send > kSendThreshold)
        {
            sendLeft += v.gainLeft * e * send;
            sendRight += v.gainRight * e * send;
        }
        if (1.0f - send > kSendThreshold)
        {
            dryLeft += v.gainLeft * e * (1.0f - send);
            dryRight += v.gainRight * e * (1.0f - send);
        }

        float& meter = meters[static_cast<std::size_t> (v.voiceIndex)];
        // Taking the maximum lets the louder of a slot's sub-voices set the meter; e = 0.2 shows
        // as 0.56.
        meter = std::max (meter, std::min (2.8f * std::fabs (e), 1.0f));
    }
}

} // namespace Tindrel
