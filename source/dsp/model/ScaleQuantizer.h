#pragma once

#include "SessionModel.h"

namespace Tindrel
{

// 12-bit pitch-class masks relative to the key root, indexed by ScaleType.
extern const int kBitMasks[kNumScales];

// Nearest in-scale MIDI note (ties go downwards), clamped to 24..108.
// Shared by the voice engine and the comb-resonator effect.
int quantizeMidiNoteToScale (int note, int keyRoot, ScaleType scale) noexcept;

// Pitch class 0..11 of any integer, negative values included.
inline int wrapPitchClass (int note) noexcept
{
    const int r = note % 12;
    return r < 0 ? r + 12 : r;
}

} // namespace Tindrel
