/*
 * Builds the export's file stem with the sanitized tempo the renderers use, so 1700 BPM is named
 * 1600bpm and a NaN tempo reads as the default.
 */
#include "ExportStemName.h"

#include "LoopExportSettings.h"

#include <cmath>

namespace Tindrel
{

juce::String makeExportStemName (const juce::String& presetDisplayName, float bpm)
{
    auto name = juce::File::createLegalFileName (presetDisplayName.replaceCharacter (' ', '_'));
    if (name.isEmpty())
        name = "Session";

    GlobalParams tempo;
    tempo.bpm = bpm;
    const auto roundedBpm = std::llround (sanitizeExportGlobals (tempo).bpm);
    return "Tindrel_" + name + "_" + juce::String (roundedBpm) + "bpm";
}

} // namespace Tindrel
