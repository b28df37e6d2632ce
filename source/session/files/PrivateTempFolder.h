#pragma once

#include <juce_core/juce_core.h>

namespace Tindrel
{

// The shared temporary folder is writable by every user, so takes and exports
// live in a folder of our own inside it: created owner-only, and refused when
// something else (another user's folder, a planted link) already has its name.
// Returns the sub-folder `name` of that private folder, or an invalid File when
// no safe folder could be made.
juce::File getPrivateTempFolder (const juce::String& name);

// A new, empty file `base` + `extension` in `folder`, or with "_2", "_3", ...
// appended when that name is taken, so two files made in the same second never
// replace each other. An invalid File when none could be created.
juce::File uniqueFileIn (const juce::File& folder, const juce::String& base, const juce::String& extension);

} // namespace Tindrel
