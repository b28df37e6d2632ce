#pragma once

#include <juce_core/juce_core.h>

namespace Tindrel
{
// A take is offered for saving only when it holds audio beyond its WAV header
// (a file that cannot be read as WAV but is larger than a header is offered too).
bool isRecordedTakeWorthSaving (const juce::File& take);

// Where a take chosen in the save dialog ends up: the chosen file with ".wav"
// appended when it lacks it (beside an existing file of that name, not over it).
juce::File recordedTakeTargetFor (const juce::File& chosen);

// Answers the save dialog: no file (cancel) deletes the take; otherwise the take
// replaces the target, moved or, when moving fails, copied (the take is deleted
// only after a successful copy; a failed copy also keeps the file that was
// there). Returns where the audio now is.
juce::File finishRecordedTakeSave (const juce::File& take, const juce::File& chosen);
} // namespace Tindrel
