#pragma once

#include "dsp/model/SessionModel.h"

namespace Tindrel
{

// Adds a knob's live LFO value to the session field its knob index names, scaled
// (24 semitones for pitch, 2 for pan, 1 otherwise) and clamped to the field's
// range. An index outside 0..104 changes nothing.
void addKnobModulation (int knobIndex, float liveValue, GlobalParams& globals, VoiceArray& voices,
                        MasterFxParams& masterFx) noexcept;

// What one unit of a knob's live LFO value adds to its field: 24 for a pitch
// knob, 2 for a pan knob, 1 for every other knob.
float knobModulationScale (int knobIndex) noexcept;

} // namespace Tindrel
