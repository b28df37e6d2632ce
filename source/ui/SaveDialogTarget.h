#pragma once

#include <juce_core/juce_core.h>

namespace Tindrel
{
// A save dialog warns only about replacing the name the user typed. When the
// file written is another name (its extension was added or swapped) and a file
// of that name already exists, a free numbered name beside it is returned
// instead ("Groove(2).wav"), so no file is replaced without a warning.
juce::File avoidUnwarnedOverwrite (const juce::File& chosen, const juce::File& target);
} // namespace Tindrel
