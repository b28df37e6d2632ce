#pragma once

#include <juce_core/juce_core.h>

namespace Tindrel
{

// A take's writer counts audio as written once its file stream has buffered it,
// so a disk that fills up mid-take leaves a header claiming more audio than the
// file holds. This cuts the file to its last whole frame and rewrites the RIFF
// and data sizes to match. Files whose header already fits are left untouched.
// False when the file is no plain RIFF WAV or could not be rewritten.
bool fitWavHeaderToWrittenData (const juce::File& take);

} // namespace Tindrel
