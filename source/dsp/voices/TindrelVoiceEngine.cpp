/*
 * Mixes one span of sub-voice audio into the send and dry buses and steps the slot meters. Each
 * running hit is rendered whole into runOutput, then mixed from there before the next hit
 * overwrites it. spanWrites links the steps: emptied at the start of a span, it records which
 * buses and peak rows already hold this span's data, so stale ones are cleared on first use,
 * zeroed at the end or read as silence. Setting the sample rate also stops every hit.
 */
#include "TindrelVoiceEngine.h"

#include "dsp/groove/ClockLimits.h"
#include "dsp/math/LaneMagnitude.h"
#include "dsp/math/VectorDispatch.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <type_traits>

namespace Tindrel
{

namespace
{
    // Applied once per frame, so a full span of 256 frames takes a meter to about 0.41 of its
    // level.
    constexpr float kMeterDecay = 0.9965f;
    constexpr float kMixGain = 0.72f;
    constexpr float kSendThreshold = 0.0001f;
} // namespace

void TindrelVoiceEngine::prepare (double newSampleRate, int /*maxBlock*/) noexcept
{
    // std::clamp would let a NaN through, so finiteness is tested first; an infinite rate also
    // becomes 48000 rather than the upper bound.
    sampleRate = std::isfinite (newSampleRate) ? std::clamp (newSampleRate, 22050.0, kMaxEngineSampleRate) : 48000.0;
    reset();
}

void TindrelVoiceEngine::reset() noexcept
{
    for (auto& v : subVoices)
    {
        v.active = false;
        v.envelope = v.toneState = v.lastNoise = 0.0f;
        // The pink state outlives a hit and passes to the next one on this sub-voice, so ending
        // the hit alone would not clear it.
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
    // Longer requests are cut to kMaxFrames, so a caller must split its blocks itself.
    const auto length = static_cast<std::size_t> (std::clamp (frames, 0, VoiceSpanBuses::kMaxFrames));
    spanWrites = {};

    const int count = std::clamp (activeVoiceCount, 1, kNumVoices);
    // Only slots in use are searched: with a count of 4, a solo left on slot 7 does not silence
    // the others.
    const bool anySolo = std::any_of (voices.begin(), voices.begin() + count, [] (const VoiceParams& vp) { return vp.soloed; });

    for (auto& v : subVoices)
    {
        if (!v.active)
            continue;
        // A hit on a slot beyond the count is ended, not paused; raising the count again does not
        // bring it back.
        if (v.voiceIndex >= count)
        {
            v.active = false;
            continue;
        }

        const int rendered = renderSubVoiceRun (v, runOutput.data(), static_cast<int> (length));
        const VoiceParams& vp = voices[static_cast<std::size_t> (v.voiceIndex)];
        // Solo outranks mute, so a slot with both set is heard.
        const bool audible = anySolo ? vp.soloed : !vp.muted;
        if (audible) // an inaudible hit keeps running silently so an unmute lands mid-ring
            mixRun (v, vp, static_cast<std::size_t> (rendered), length);
    }

    // A pair no hit wrote still holds an earlier span's audio.
    if (!spanWrites.sends)
        for (auto* bus : { &buses.sendLeft, &buses.sendRight })
            std::fill_n (bus->begin(), length, 0.0f);
    if (!spanWrites.dries)
        for (auto* bus : { &buses.dryLeft, &buses.dryRight })
            std::fill_n (bus->begin(), length, 0.0f);
    // Runs even when nothing sounded, so the meters keep falling.
    advanceMeters (length, meters);
}

void TindrelVoiceEngine::mixRun (const SubVoice& v, const VoiceParams& vp, std::size_t frames, std::size_t length) noexcept
{
    const float send = std::clamp (finiteOr (vp.fxSend, 0.0f), 0.0f, 1.0f);
    const float level = finiteOr (vp.level, 0.0f);
    const auto slot = static_cast<std::size_t> (v.voiceIndex);
    auto& peaks = slotPeaks[slot];

    // The split is linear: a send of 0.25 puts a quarter of the gain on the sends and three
    // quarters on the dries.
    const float leftSend = v.gainLeft * send, rightSend = v.gainRight * send;
    const float leftDry = v.gainLeft * (1.0f - send), rightDry = v.gainRight * (1.0f - send);
    const bool sends = send > kSendThreshold, dries = 1.0f - send > kSendThreshold;
    // What the span's first writer finds is cleared only now, and only what it writes.
    const auto clearFirst = [length] (bool& written, bool writes, std::initializer_list<float*> targets)
    {
        if (writes && !written)
            for (float* target : targets)
                std::fill_n (target, length, 0.0f);
        written = written || writes;
    };
    // Cleared over the whole length, not just this hit's frames: a hit that ends early leaves
    // later frames that other hits add to and the meters read.
    clearFirst (spanWrites.slots[slot], true, { peaks.data() });
    clearFirst (spanWrites.sends, sends, { buses.sendLeft.data(), buses.sendRight.data() });
    clearFirst (spanWrites.dries, dries, { buses.dryLeft.data(), buses.dryRight.data() });

    // The peaks and the buses in a loop each: as one, with five lanes to store, it does not vectorise.
    runVectorised (
        [&] [[gnu::always_inline]]
        {
            for (std::size_t i = 0; i < frames; ++i)
            {
                // 2.8 times kMixGain is 2.016, so the meter is full once the levelled sample
                // reaches about 0.496.
                const float peak = 2.8f * std::fabs (runOutput[i] * level * kMixGain);
                peaks[i] = std::max (peaks[i], peak > 1.0f ? 1.0f : peak);
            }
        });
    const auto mixInto = [&] [[gnu::always_inline]] (auto toSends, auto toDries)
    {
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t i = 0; i < frames; ++i)
                {
                    const float e = runOutput[i] * level * kMixGain;
                    if constexpr (decltype (toSends)::value)
                    {
                        buses.sendLeft[i] += leftSend * e;
                        buses.sendRight[i] += rightSend * e;
                    }
                    if constexpr (decltype (toDries)::value)
                    {
                        buses.dryLeft[i] += leftDry * e;
                        buses.dryRight[i] += rightDry * e;
                    }
                }
            });
    };
    // The two shares add up to one, so at least one of them passes the threshold.
    if (sends && dries)
        mixInto (std::true_type{}, std::true_type{});
    else if (sends)
        mixInto (std::true_type{}, std::false_type{});
    else if (dries)
        mixInto (std::false_type{}, std::true_type{});
}

void TindrelVoiceEngine::advanceMeters (std::size_t length, std::array<float, kNumVoices>& meters) noexcept
{
    // Each meter's fall is a chain from frame to frame; the slots' chains run side by side in
    // the lanes of a few vectors, a silent slot's lane reading zeros. The vectors after the
    // last slot that sounded or still shows a level stay as they are.
    static constexpr std::array<float, VoiceSpanBuses::kMaxFrames> silence{};
    constexpr std::size_t kLanes = 4, kVectors = (kNumVoices + kLanes - 1) / kLanes;
    using MeterLanes = float __attribute__ ((vector_size (kLanes * sizeof (float))));

    std::array<const float*, kVectors * kLanes> peaks{};
    std::array<MeterLanes, kVectors> level{};
    std::size_t vectorsInUse = 0;
    for (std::size_t lane = 0; lane < peaks.size(); ++lane)
    {
        const bool sounded = lane < kNumVoices && spanWrites.slots[lane];
        // The frame loop reads four pointers per vector without a check, so the padding lanes past
        // the last slot need a readable row too.
        peaks[lane] = sounded ? slotPeaks[lane].data() : silence.data();
        if (lane >= kNumVoices)
            continue;
        level[lane / kLanes][lane % kLanes] = meters[lane];
        // Lanes rise, so the last match decides: if slot 5 is the highest, 5 / 4 + 1 gives two
        // vectors, covering slots 0 to 7.
        if (sounded || meters[lane] != 0.0f)
            vectorsInUse = lane / kLanes + 1;
    }

    const auto fall = [&] [[gnu::always_inline]] (auto vectors)
    {
        for (std::size_t i = 0; i < length; ++i)
            for (std::size_t v = 0; v < decltype (vectors)::value; ++v)
            {
                const auto* p = &peaks[v * kLanes];
                const MeterLanes framePeaks{ p[0][i], p[1][i], p[2][i], p[3][i] };
                const MeterLanes decayed = level[v] * kMeterDecay;
                // Reaching exact zero is what lets a later span leave this vector out.
                const MeterLanes flushed = laneMagnitude (decayed) < kInaudible ? MeterLanes{} : decayed;
                level[v] = flushed < framePeaks ? framePeaks : flushed; // flushToZero, then std::max
            }
    };
    // The switch handles up to three vectors; with more slots its default case would leave the
    // last ones unstepped.
    static_assert (kVectors == 3);
    switch (vectorsInUse)
    {
        case 0:
            return;
        case 1:
            fall (std::integral_constant<std::size_t, 1>{});
            break;
        case 2:
            fall (std::integral_constant<std::size_t, 2>{});
            break;
        default:
            fall (std::integral_constant<std::size_t, 3>{});
            break;
    }

    for (std::size_t slot = 0; slot < kNumVoices; ++slot)
        meters[slot] = level[slot / kLanes][slot % kLanes];
}

} // namespace Tindrel
