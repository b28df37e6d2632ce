#include "TindrelVoiceEngine.h"

#include "dsp/groove/ClockLimits.h"
#include "dsp/math/VectorDispatch.h"

#include <algorithm>
#include <cmath>

namespace Tindrel
{

namespace
{
    constexpr float kMeterDecay = 0.9965f;
    constexpr float kMixGain = 0.72f;
    constexpr float kSendThreshold = 0.0001f;
} // namespace

void TindrelVoiceEngine::prepare (double newSampleRate, int /*maxBlock*/) noexcept
{
    sampleRate = std::isfinite (newSampleRate) ? std::clamp (newSampleRate, 22050.0, kMaxEngineSampleRate) : 48000.0;
    reset();
}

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

void TindrelVoiceEngine::renderSpan (int frames, int activeVoiceCount, const std::array<VoiceParams, kNumVoices>& voices,
                                     std::array<float, kNumVoices>& meters) noexcept
{
    const auto length = static_cast<std::size_t> (std::clamp (frames, 0, VoiceSpanBuses::kMaxFrames));
    for (auto* bus : { &buses.sendLeft, &buses.sendRight, &buses.dryLeft, &buses.dryRight })
        std::fill_n (bus->begin(), length, 0.0f);
    for (auto& peaks : slotPeaks)
        std::fill_n (peaks.begin(), length, 0.0f);

    const int count = std::clamp (activeVoiceCount, 1, kNumVoices);
    const bool anySolo = std::any_of (voices.begin(), voices.begin() + count, [] (const VoiceParams& vp) { return vp.soloed; });

    for (auto& v : subVoices)
    {
        if (!v.active)
            continue;
        if (v.voiceIndex >= count)
        {
            v.active = false;
            continue;
        }

        const int rendered = renderSubVoiceRun (v, runOutput.data(), static_cast<int> (length));
        const VoiceParams& vp = voices[static_cast<std::size_t> (v.voiceIndex)];
        const bool audible = anySolo ? vp.soloed : !vp.muted;
        if (audible) // an inaudible hit keeps running silently so an unmute lands mid-ring
            mixRun (v, vp, rendered);
    }

    // Sample by sample across the slots: each meter's fall is a chain, and the slots' chains run side by side.
    for (std::size_t i = 0; i < length; ++i)
        for (std::size_t slot = 0; slot < meters.size(); ++slot)
            meters[slot] = std::max (flushToZero (meters[slot] * kMeterDecay), slotPeaks[slot][i]);
}

void TindrelVoiceEngine::mixRun (const SubVoice& v, const VoiceParams& vp, int frames) noexcept
{
    const float send = std::clamp (finiteOr (vp.fxSend, 0.0f), 0.0f, 1.0f);
    const float level = finiteOr (vp.level, 0.0f);
    const auto length = static_cast<std::size_t> (frames);
    auto& peaks = slotPeaks[static_cast<std::size_t> (v.voiceIndex)];

    const float leftSend = v.gainLeft * send, rightSend = v.gainRight * send;
    const float leftDry = v.gainLeft * (1.0f - send), rightDry = v.gainRight * (1.0f - send);
    const bool sends = send > kSendThreshold, dries = 1.0f - send > kSendThreshold;
    runVectorised (
        [&] [[gnu::always_inline]]
        {
            for (std::size_t i = 0; i < length; ++i)
            {
                const float e = runOutput[i] * level * kMixGain;
                runOutput[i] = e;
                const float peak = 2.8f * std::fabs (e);
                peaks[i] = std::max (peaks[i], peak > 1.0f ? 1.0f : peak);
            }
            if (sends)
                for (std::size_t i = 0; i < length; ++i)
                {
                    buses.sendLeft[i] += leftSend * runOutput[i];
                    buses.sendRight[i] += rightSend * runOutput[i];
                }
            if (dries)
                for (std::size_t i = 0; i < length; ++i)
                {
                    buses.dryLeft[i] += leftDry * runOutput[i];
                    buses.dryRight[i] += rightDry * runOutput[i];
                }
        });
}

} // namespace Tindrel
