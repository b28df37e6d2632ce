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

// A take whose save dialog is open. The dialog's handler holds it; when the
// handler goes without an answer (the window closed, or a later take's dialog
// replaced this one), the take moves from the private temporary folder into
// keepFolder under a free name, so no take is lost or replaces another file.
class PendingRecordedTake
{
public:
    PendingRecordedTake (juce::File take, juce::File keepFolder);
    ~PendingRecordedTake();

    // The dialog's answer, as finishRecordedTakeSave.
    juce::File answer (const juce::File& chosen);

private:
    const juce::File take;
    const juce::File keepFolder;
    bool answered = false;

    JUCE_DECLARE_NON_COPYABLE (PendingRecordedTake)
};
} // namespace Tindrel
