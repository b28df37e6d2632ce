/*
 * Snaps a MIDI note to a scale by testing bits of a twelve-bit mask, working outwards from the
 * note one semitone at a time.
 */
#include "ScaleQuantizer.h"

#include <algorithm>

namespace Tindrel
{

// Bit n stands for n semitones above the root: 0xab5 sets bits 0, 2, 4, 5, 7, 9 and 11, the major
// scale.
const int kBitMasks[kNumScales] = { 0xfff, 0x5ad, 0xab5, 0x6ad, 0x5ab, 0xad5, 0x4a9, 0x9ad };

int quantizeMidiNoteToScale (int note, int keyRoot, ScaleType scale) noexcept
{
    constexpr int lowest = 24, highest = 108;
    if (scale == ScaleType::Chromatic)
        return std::clamp (note, lowest, highest);

    const int mask = kBitMasks[std::clamp (static_cast<int> (scale), 0, kNumScales - 1)];
    const int root = wrapPitchClass (keyRoot);
    const auto inScale = [mask, root] (int candidate) { return (mask >> wrapPitchClass (candidate - root)) & 1; };

    int result = note;
    // Six semitones each way reach all twelve pitch classes. With root 0 and Major, note 61
    // misses, then 60 hits before 62 is tried.
    for (int distance = 0; distance <= 6; ++distance)
    {
        if (inScale (note - distance))
        {
            result = note - distance;
            break;
        }
        if (inScale (note + distance))
        {
            result = note + distance;
            break;
        }
    }
    return std::clamp (result, lowest, highest);
}

} // namespace Tindrel
