#pragma once

// Where export files go and how they are written: into a private per-user
// temporary folder under names that never collide, and always through a
// temporary sibling, so a failed export never destroys the file it replaces.

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace Tindrel
{

// A new file in the private export folder, named
// <stem>_<bars>bar_<milliseconds mod 100000><extension> ("Orvan_Tindrel" for an
// empty stem) with a numbered suffix when that name is taken; an invalid File
// when no private folder could be made.
juce::File makeTemporaryExportFile (const juce::String& stem, int bars, const juce::String& extension);

// Writes the whole file into the stream it is given and closes it (by letting
// the stream go); true only when every write really reached the file.
using ExportStreamWriter = std::function<bool (std::unique_ptr<juce::FileOutputStream>)>;

// Runs write on a hidden temporary file beside target and moves that file over
// target only when write succeeded. On failure target is left as it was.
bool writeFileReplacing (const juce::File& target, const ExportStreamWriter& write);

// Flushes the stream to disk; true when it has seen no error and the file holds
// every byte written.
bool flushStreamChecked (juce::FileOutputStream& stream);

} // namespace Tindrel
