#pragma once

#include <juce_core/juce_core.h>

namespace Tindrel
{

// How a host parameter's value reads in a host's automation lane and generic editor.
enum class HostParameterUnit
{
    Percent, // 0..1 shown as "88 %"
    Gain,    // a level factor shown as "0.85"
    Tempo    // "122.0 BPM"
};

juce::String hostParameterText (HostParameterUnit unit, float plainValue);

// Reads what hostParameterText writes, with or without the unit ("88 %", "88%",
// "88"; "122.0 BPM", "122"). The caller clamps the result to the range.
float hostParameterValueFromText (HostParameterUnit unit, const juce::String& text);

} // namespace Tindrel
