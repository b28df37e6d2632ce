#pragma once

// Safe readers of saved attributes. Documents come from hosts, files and hand
// edits: a missing attribute gives its default, and a NaN or out-of-range
// number never reaches an int cast (undefined behaviour) or the session.

#include <juce_data_structures/juce_data_structures.h>

#include <cmath>
#include <limits>

namespace Tindrel::StateAttributes
{

inline int readInt (const juce::ValueTree& tree, const juce::Identifier& name, int fallback)
{
    const auto* value = tree.getPropertyPointer (name);
    if (value == nullptr)
        return fallback;
    if (!value->isDouble())
        return (int)*value;
    const double number = *value;
    if (std::isnan (number))
        return fallback;
    return (int)juce::jlimit ((double)std::numeric_limits<int>::min(), (double)std::numeric_limits<int>::max(), number);
}

inline bool readBool (const juce::ValueTree& tree, const juce::Identifier& name, bool fallback)
{
    const auto* value = tree.getPropertyPointer (name);
    return value != nullptr ? (bool)*value : fallback;
}

// Through double, as written; a non-finite value takes the default.
inline double readNumber (const juce::ValueTree& tree, const juce::Identifier& name, double fallback)
{
    const auto* value = tree.getPropertyPointer (name);
    if (value == nullptr)
        return fallback;
    const double number = *value;
    return std::isfinite (number) ? number : fallback;
}

inline float readFloat (const juce::ValueTree& tree, const juce::Identifier& name, float fallback)
{
    const double number = readNumber (tree, name, fallback);
    const auto narrowed = (float)number;
    return std::isfinite (narrowed) ? narrowed : fallback;
}

// The readers above, brought into low..high as they read.
inline int readIntIn (const juce::ValueTree& tree, const juce::Identifier& name, int fallback, int low, int high)
{
    return juce::jlimit (low, high, readInt (tree, name, fallback));
}

inline float readFloatIn (const juce::ValueTree& tree, const juce::Identifier& name, float fallback, float low, float high)
{
    return juce::jlimit (low, high, readFloat (tree, name, fallback));
}

inline float readUnit (const juce::ValueTree& tree, const juce::Identifier& name, float fallback)
{
    return readFloatIn (tree, name, fallback, 0.0f, 1.0f);
}

} // namespace Tindrel::StateAttributes
