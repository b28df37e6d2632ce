#pragma once

#include <juce_core/juce_core.h>

namespace orvan
{
// The framework's JSON parser recurses once per nested array or object, so a
// short reply or state file of brackets could exhaust a thread's stack. Ours
// are flat objects; anything nested deeper than this is not parsed at all.
constexpr int kMaxJsonNesting = 32;

// Counts nesting outside strings (either quote, with escapes) exactly as far as
// the parser could get, so no depth it would reach goes unseen.
bool isSafeToParseAsJson (const juce::String& text) noexcept;
} // namespace orvan
