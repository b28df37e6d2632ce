#pragma once

// The "KnobLfos" element of the saved session: one "Slot" child per enabled knob.

#include "dsp/model/SessionModel.h"

#include <juce_data_structures/juce_data_structures.h>

namespace Tindrel
{

// The "KnobLfos" element for the state: enabled knobs only, in ascending knob index.
juce::ValueTree toValueTree (const KnobLfoState& state);

// Clears every slot of the state, then reads the element's "Slot" children.
// Children with an id outside 0..104 are skipped, values out of range are
// clamped, and a later child with the same id wins.
void fromValueTree (const juce::ValueTree& tree, KnobLfoState& state);

} // namespace Tindrel
