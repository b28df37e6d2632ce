// The waveguide's delay loop, worked a block of samples at a time, feeds back
// exactly as a loop that reads each sample after every write before it.

#include "dsp/voices/Waveguide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace Tindrel
{
namespace
{
    struct LoopCase
    {
        std::string label;
        std::int32_t firstWrite;
        float shortest, longest; // the delays sweep between the two over each chunk
    };

    // The ranges pass both limits on purpose. At 4091.5f the first delay of a 64-sample chunk is
    // still below the 4092 limit, while the second, about 4168, is clamped to it.
    const LoopCase kLoops[] = {
        { "shortest delay across the wrap", 4070, 6.0f, 6.0f },
        { "short fractional delays", 4000, 6.25f, 9.75f },
        { "delays below the shortest", 100, -3.0f, 5.5f },
        { "delays beyond the longest", 4090, 4091.5f, 9000.0f },
        { "negative positions", 0, 7.5f, 300.0f },
        { "a NaN delay", 1, std::nanf (""), std::nanf ("") },
    };

    // The gain of 0.9 lets old content fade, so the loop stays bounded. Impulses come every 37
    // samples, which shares no factor with 64, so they fall on shifting places within the chunks.
    float feedBack (float tap, int sample)
    {
        return 0.9f * tap + (sample % 37 == 0 ? 1.0f : 0.0f);
    }

    std::unique_ptr<SubVoice> voiceWithNoisyLine (std::int32_t firstWrite)
    {
        auto voice = std::make_unique<SubVoice>();
        // The fixed seed gives two calls the same line contents, which the comparison needs.
        // Uneven contents make a read that is one cell off show up as a different value.
        std::uint32_t state = 1;
        for (float& x : voice->delayLine)
            x = signedDraw (drawNext (state));
        voice->delayWrite = firstWrite;
        return voice;
    }

    // One read, interpolated between the two stored neighbours, then one write.
    float readThenWrite (SubVoice& voice, float delay, int sample)
    {
        // A NaN takes the shortest delay.
        const float clamped = std::isnan (delay) ? 6.0f : std::clamp (delay, 6.0f, 4092.0f);
        const float position = static_cast<float> (voice.delayWrite) - clamped;
        // Rounding down, not toward zero, keeps the fraction in 0..1 for negative positions. Write
        // position 0 and delay 7.5 give -7.5, index -8 and fraction 0.5, and the mask turns -8
        // into a cell near the end of the line.
        const float floored = std::floor (position);
        const int index = static_cast<int> (floored);
        const float a = voice.delayLine[static_cast<std::size_t> (index & kDelayLineMask)];
        const float b = voice.delayLine[static_cast<std::size_t> ((index + 1) & kDelayLineMask)];
        const float tap = a + (position - floored) * (b - a);
        voice.delayLine[static_cast<std::size_t> (voice.delayWrite)] = flushToZero (feedBack (tap, sample));
        voice.delayWrite = (voice.delayWrite + 1) & kDelayLineMask;
        return tap;
    }

    TEST (DelayLoop, BlocksFeedBackAsOneSampleAfterAnother)
    {
        constexpr int chunks[] = { 64, 64, 17, 64, 1, 64 };
        for (const LoopCase& loop : kLoops)
        {
            auto blocked = voiceWithNoisyLine (loop.firstWrite);
            auto serial = voiceWithNoisyLine (loop.firstWrite);
            int sample = 0;
            for (const int count : chunks)
            {
                // The sweep restarts with each chunk and stops one step short of longest: 6.25 to
                // 9.75 over 64 samples ends at about 9.70.
                ChunkLane delays{}, taps{};
                for (int i = 0; i < count; ++i)
                    delays[static_cast<std::size_t> (i)] =
                        loop.shortest + (loop.longest - loop.shortest) * static_cast<float> (i) / static_cast<float> (count);

                // sample moves on only in the comparison loop below, so the callback adds this
                // start to its index to give feedBack the same running number as the serial loop.
                const int first = sample;
                runDelayLoop (*blocked, delays, count, taps,
                              [&] (std::size_t from, std::size_t to)
                              {
                                  for (std::size_t at = from; at < to; ++at)
                                      taps[at] = feedBack (taps[at], first + static_cast<int> (at));
                              });
                for (int i = 0; i < count; ++i, ++sample)
                {
                    const float tap = readThenWrite (*serial, delays[static_cast<std::size_t> (i)], sample);
                    // The callback has overwritten the taps with fed-back values, so the serial
                    // tap goes through feedBack too before the exact comparison.
                    ASSERT_EQ (feedBack (tap, sample), taps[static_cast<std::size_t> (i)]) << loop.label << ", sample " << sample;
                }
            }
            EXPECT_EQ (blocked->delayWrite, serial->delayWrite) << loop.label;
            EXPECT_TRUE (blocked->delayLine == serial->delayLine) << loop.label;
        }
    }
} // namespace
} // namespace Tindrel
