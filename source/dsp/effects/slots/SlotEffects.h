#pragma once

#include "dsp/effects/DspGuards.h"
#include "dsp/effects/SlotDSPState.h"
#include "dsp/math/VectorDispatch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tindrel
{

// A slot algorithm in two halves. tune works out the effect's constants in the
// tuning whenever the controls change (or the lines are sized); frames
// processes a run of frames in place with the tuning's parameters and mix,
// already clamped to 0..1.
using SlotTune = void (*) (SlotTuning&, const SlotDSPState&, const FxSlotParams&, const SlotContext&);
using SlotFrames = void (*) (SlotDSPState&, float* left, float* right, int numFrames, const SlotTuning&);

struct SlotAlgorithm
{
    SlotTune tune;
    SlotFrames frames;
};

using SlotFrame = void (*) (SlotDSPState&, float& left, float& right, const SlotTuning&);

// An effect's frames half from its one-frame function, which sees only finite
// samples and whose non-finite results become silence. Instantiated in the
// effect's own file, so the frame function is inlined into the loop.
template <SlotFrame processFrame>
void processFrames (SlotDSPState& s, float* left, float* right, int numFrames, const SlotTuning& t)
{
    for (int i = 0; i < numFrames; ++i)
    {
        float l = finiteOrZero (left[i]), r = finiteOrZero (right[i]);
        processFrame (s, l, r, t);
        left[i] = finiteOrZero (l);
        right[i] = finiteOrZero (r);
    }
}

// Effects that work a run stage by stage take it in chunks of at most this
// many frames, their stages' lanes on the stack.
constexpr int kSlotChunkFrames = 64;
using SlotChunkLane = std::array<float, kSlotChunkFrames>;

template <typename Chunk>
void forEachChunk (float* left, float* right, int numFrames, Chunk&& chunk)
{
    for (int done = 0; done < numFrames; done += kSlotChunkFrames)
        chunk (left + done, right + done, std::min (numFrames - done, kSlotChunkFrames));
}

// The last stage of a chunk: the dry and wet lanes blended by the mix into
// the frames, non-finite results as silence.
inline void blendChunk (float* left, float* right, std::size_t frames, const SlotChunkLane& inL, const SlotChunkLane& inR,
                        const SlotChunkLane& wetL, const SlotChunkLane& wetR, float mix) noexcept
{
    runVectorised (
        [&] [[gnu::always_inline]]
        {
            // A copy the frames' stores cannot alias, so that the loop vectorises.
            const float m = mix;
            for (std::size_t i = 0; i < frames; ++i)
            {
                left[i] = finiteOrZero (blend (inL[i], wetL[i], m));
                right[i] = finiteOrZero (blend (inR[i], wetR[i], m));
            }
        });
}

// The taps readDelay reads for a chunk of delays, worked across the chunk:
// each delay held to 1..size-4 (NaN as 1) and rounded up to whole frames for
// the distance back, the rounding as the fraction. Both are exact in float for
// any line the rack prepares, so readTap gives readDelay's value.
struct ChunkTaps
{
    std::array<std::int32_t, kSlotChunkFrames> back;
    SlotChunkLane fraction;

    FixedTap operator[] (std::size_t i) const noexcept { return { back[i], fraction[i] }; }
};

inline void tapsForChunk (const SlotDSPState& s, const SlotChunkLane& delays, std::size_t frames, ChunkTaps& taps) noexcept
{
    const auto longest = static_cast<float> (std::max (1, s.size - 4));
    runVectorised (
        [&] [[gnu::always_inline]]
        {
            for (std::size_t i = 0; i < frames; ++i)
            {
                // Selects and a compare, no branch, so that the loop vectorises.
                const float atLeastOne = delays[i] >= 1.0f ? delays[i] : 1.0f;
                const float delay = atLeastOne > longest ? longest : atLeastOne;
                const auto whole = static_cast<std::int32_t> (delay);
                const std::int32_t back = whole + static_cast<std::int32_t> (static_cast<float> (whole) < delay);
                taps.back[i] = back;
                taps.fraction[i] = static_cast<float> (back) - delay;
            }
        });
}

// readTap's values for a chunk of taps, frame after frame from the write
// position on, without moving it: the positions worked out across the chunk,
// then the reads, all in vector lanes.
inline void readTapsChunk (const SlotDSPState& s, const std::vector<float>& line, const ChunkTaps& taps, std::size_t frames,
                           SlotChunkLane& out) noexcept
{
    std::array<std::int32_t, kSlotChunkFrames> first, second;
    const float* from = line.data();
    runVectorised (
        [&] [[gnu::always_inline]]
        {
            // Copies the lanes' stores cannot alias, so that the loops vectorise.
            const std::int32_t size = s.size, start = s.writePos;
            for (std::size_t i = 0; i < frames; ++i)
            {
                const std::int32_t at = start + static_cast<std::int32_t> (i);
                const std::int32_t writePos = at < size ? at : at - size;
                const std::int32_t index = writePos - taps.back[i];
                first[i] = index < 0 ? index + size : index;
                second[i] = first[i] + 1 < size ? first[i] + 1 : 0;
            }
            for (std::size_t i = 0; i < frames; ++i)
            {
                const float a = from[first[i]], b = from[second[i]];
                out[i] = a + taps.fraction[i] * (b - a);
            }
        });
}

// Reads each channel's line at its chunk of delays, frame after frame,
// advancing the write position; the output lanes may be the delay lanes.
inline void readChunkTaps (SlotDSPState& s, const SlotChunkLane& delaysLeft, const SlotChunkLane& delaysRight, std::size_t frames,
                           SlotChunkLane& left, SlotChunkLane& right) noexcept
{
    ChunkTaps tapsL, tapsR;
    tapsForChunk (s, delaysLeft, frames, tapsL);
    tapsForChunk (s, delaysRight, frames, tapsR);
    readTapsChunk (s, s.bufferLeft, tapsL, frames, left);
    readTapsChunk (s, s.bufferRight, tapsR, frames, right);
    const std::int32_t end = s.writePos + static_cast<std::int32_t> (frames);
    s.writePos = end < s.size ? end : end - s.size;
}

// readTap's values for a tap that stays put, frame after frame across a chunk
// from the write position, without moving it. Where the chunk's reads do not
// wrap round the line they run in vector lanes.
inline void readFixedTapChunk (const SlotDSPState& s, const std::vector<float>& line, FixedTap tap, std::size_t frames,
                               SlotChunkLane& out) noexcept
{
    std::int32_t start = s.writePos - tap.back;
    if (start < 0)
        start += s.size;
    const float fraction = tap.fraction;
    if (start + static_cast<std::int32_t> (frames) < s.size)
    {
        const float* from = line.data() + start;
        runVectorised (
            [&] [[gnu::always_inline]]
            {
                for (std::size_t i = 0; i < frames; ++i)
                    out[i] = from[i] + fraction * (from[i + 1] - from[i]);
            });
        return;
    }
    for (std::size_t i = 0; i < frames; ++i)
        out[i] = s.readInterpolated (line, s.wrapped (start, static_cast<std::int32_t> (i)), fraction);
}

// Writes a chunk of frames into the lines as write and advance would, frame
// after frame; where the chunk does not wrap round the lines, in vector lanes.
inline void writeChunk (SlotDSPState& s, const SlotChunkLane& left, const SlotChunkLane& right, std::size_t frames) noexcept
{
    const auto count = static_cast<std::int32_t> (frames);
    if (s.writePos + count > s.size)
    {
        for (std::size_t i = 0; i < frames; ++i)
        {
            s.write (left[i], right[i]);
            s.advance();
        }
        return;
    }
    float* toLeft = s.bufferLeft.data() + s.writePos;
    float* toRight = s.bufferRight.data() + s.writePos;
    runVectorised (
        [&] [[gnu::always_inline]]
        {
            for (std::size_t i = 0; i < frames; ++i)
            {
                toLeft[i] = guardState (left[i]);
                toRight[i] = guardState (right[i]);
            }
        });
    s.writePos = s.writePos + count < s.size ? s.writePos + count : 0;
}

// The chunk's frames, non-finite as silence, into the lanes, in vector lanes.
inline void readChunkInput (const float* left, const float* right, std::size_t frames, SlotChunkLane& inL,
                            SlotChunkLane& inR) noexcept
{
    runVectorised (
        [&] [[gnu::always_inline]]
        {
            for (std::size_t i = 0; i < frames; ++i)
            {
                inL[i] = finiteOrZero (left[i]);
                inR[i] = finiteOrZero (right[i]);
            }
        });
}

// The first stage of a delay that reads behind its write, by less than the
// line's length less a chunk, so that writing the chunk first changes no read:
// the frames, non-finite as silence, go into the lanes and the lines, the LFO
// turning with them, and the write position is back at the chunk's start for the reads.
template <typename LfoLane>
void writeChunkInput (SlotDSPState& s, const float* left, const float* right, int count, double lfoStep, SlotChunkLane& inL,
                      SlotChunkLane& inR, LfoLane& lfoPhase) noexcept
{
    const auto frames = static_cast<std::size_t> (count);
    readChunkInput (left, right, frames, inL, inR);
    const std::int32_t firstWrite = s.writePos;
    writeChunk (s, inL, inR, frames);
    s.writePos = firstWrite;
    for (std::size_t i = 0; i < frames; ++i)
    {
        s.advanceLfo (lfoStep);
        lfoPhase[i] = static_cast<typename LfoLane::value_type> (s.phase2);
    }
}

// Whether guardState would change any of the values: a recursion run without
// its guard, for a shorter chain, runs again guarded where it would.
inline bool guardWouldChange (const float* values, std::size_t count) noexcept
{
    std::uint32_t changed = 0;
    runVectorised (
        [&] [[gnu::always_inline]]
        {
            for (std::size_t i = 0; i < count; ++i)
                changed |= std::bit_cast<std::uint32_t> (values[i]) ^ std::bit_cast<std::uint32_t> (guardState (values[i]));
        });
    return changed != 0;
}

// The thirteen effects.
extern const SlotAlgorithm kMicroChopAlgorithm;
extern const SlotAlgorithm kStutterGlitchAlgorithm;
extern const SlotAlgorithm kClickCrushAlgorithm;
extern const SlotAlgorithm kPulseGateAlgorithm;
extern const SlotAlgorithm kBounceDelayAlgorithm;
extern const SlotAlgorithm kCombResonatorAlgorithm;
extern const SlotAlgorithm kStepFilterAlgorithm;
extern const SlotAlgorithm kWornTapeAlgorithm;
extern const SlotAlgorithm kCrystalsAlgorithm;
extern const SlotAlgorithm kPrismPhaserAlgorithm;
extern const SlotAlgorithm kDopplerOrbitAlgorithm;
extern const SlotAlgorithm kNoirSpaceAlgorithm;
extern const SlotAlgorithm kTransientSnapAlgorithm;

} // namespace Tindrel
