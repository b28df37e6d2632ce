#include "HostParameterText.h"

#include <cmath>

namespace Tindrel
{

juce::String hostParameterText (HostParameterUnit unit, float plainValue)
{
    switch (unit)
    {
        case HostParameterUnit::Percent:
            return juce::String (std::lround (100.0f * plainValue)) + " %";
        case HostParameterUnit::Tempo:
            return juce::String (plainValue, 1) + " BPM";
        case HostParameterUnit::Gain:
        default:
            return juce::String (plainValue, 2);
    }
}

float hostParameterValueFromText (HostParameterUnit unit, const juce::String& text)
{
    // getFloatValue stops at the first character that is no part of a number, so a unit after it is ignored.
    const float number = text.trim().getFloatValue();
    return unit == HostParameterUnit::Percent ? number / 100.0f : number;
}

} // namespace Tindrel
