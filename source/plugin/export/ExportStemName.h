#pragma once

#include <juce_core/juce_core.h>

namespace Tindrel
{

// "Tindrel_" + name + "_" + the tempo rounded (halves away from zero) + "bpm":
// spaces in the name become "_", the name is made a legal file name and an
// empty result becomes "Session". Names exported loops and offered recordings.
juce::String makeExportStemName (const juce::String& presetDisplayName, float bpm);

} // namespace Tindrel
