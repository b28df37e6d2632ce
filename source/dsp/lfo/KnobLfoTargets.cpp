/*
 * Turns a flat knob index into a write to one float field of the voices, globals or master
 * effects, through tables of member pointers. The indices run in four stretches: voice knobs,
 * globals, sculpt fields, then effect slots. addKnobModulation finds the stretch, then subtracts
 * its start to reach the table entry. The sum is stored in the record passed in, so a second call
 * for the same knob adds on top of the first.
 */
#include "KnobLfoTargets.h"

#include "KnobIndex.h"

#include <algorithm>
#include <iterator>

namespace Tindrel
{

namespace
{
    struct FieldRange
    {
        float scale;
        float low;
        float high;
    };

    constexpr FieldRange kUnitRange{ 1.0f, 0.0f, 1.0f };

    // Entry n here and entry n of kVoiceRanges describe the same knob, so the two tables must be
    // reordered together.
    float VoiceParams::*const kVoiceFields[kKnobsPerVoice] = {
        &VoiceParams::material, &VoiceParams::tension, &VoiceParams::pitch, &VoiceParams::decay,
        &VoiceParams::tone,     &VoiceParams::drift,   &VoiceParams::pan,   &VoiceParams::level,
    };
    constexpr FieldRange kVoiceRanges[kKnobsPerVoice] = {
        kUnitRange, kUnitRange, { 24.0f, -24.0f, 24.0f }, kUnitRange, kUnitRange, kUnitRange, { 2.0f, -1.0f, 1.0f }, kUnitRange,
    };

    float GlobalParams::*const kGlobalFields[] = {
        &GlobalParams::globalSignal, &GlobalParams::globalAlien, &GlobalParams::tightness,
        &GlobalParams::density,      &GlobalParams::gravity,
    };

    float MasterFxParams::*const kSculptFields[] = {
        &MasterFxParams::sculptCutoff,
        &MasterFxParams::sculptReso,
        &MasterFxParams::sculptMorph,
        &MasterFxParams::sculptDrive,
    };
    // Keeps the sculpt filter off its unstable full resonance and its band edges.
    constexpr FieldRange kSculptRanges[] = { { 1.0f, 0.01f, 0.99f }, { 1.0f, 0.0f, 0.96f }, kUnitRange, kUnitRange };

    float FxSlotParams::*const kFxSlotFields[kKnobsPerFxSlot] = {
        &FxSlotParams::p1,
        &FxSlotParams::p2,
        &FxSlotParams::p3,
        &FxSlotParams::mix,
    };

    // A field added without moving the knob indices stops the build here, before an index could
    // run past a table.
    static_assert (std::size (kGlobalFields) == kSculptCutoffKnobIndex - kSignalKnobIndex);
    static_assert (std::size (kSculptFields) == kFirstFxSlotKnobIndex - kSculptCutoffKnobIndex);

    void modulate (float& field, float liveValue, FieldRange range) noexcept
    {
        // The clamp follows the sum, so a knob near its limit flattens out: a pan of 0.5 with a
        // live value of 0.5 gives 0.5 + 2 * 0.5 = 1.5, held at 1.
        field = std::clamp (field + range.scale * liveValue, range.low, range.high);
    }
} // namespace

float knobModulationScale (int knobIndex) noexcept
{
    // The index is checked before the modulo, which would give a negative subscript for a negative
    // index.
    return isKnobIndex (knobIndex) && knobIndex < kSignalKnobIndex ? kVoiceRanges[knobIndex % kKnobsPerVoice].scale
                                                                   : kUnitRange.scale;
}

void addKnobModulation (int knobIndex, float liveValue, GlobalParams& globals, VoiceArray& voices,
                        MasterFxParams& masterFx) noexcept
{
    if (!isKnobIndex (knobIndex))
        return;

    if (knobIndex < kSignalKnobIndex)
    {
        const int knob = knobIndex % kKnobsPerVoice;
        modulate (voices[(size_t)voiceOfKnobIndex (knobIndex)].*kVoiceFields[knob], liveValue, kVoiceRanges[knob]);
    }
    else if (knobIndex < kSculptCutoffKnobIndex)
    {
        modulate (globals.*kGlobalFields[knobIndex - kSignalKnobIndex], liveValue, kUnitRange);
    }
    else if (knobIndex < kFirstFxSlotKnobIndex)
    {
        const int knob = knobIndex - kSculptCutoffKnobIndex;
        modulate (masterFx.*kSculptFields[knob], liveValue, kSculptRanges[knob]);
    }
    else
    {
        // With four knobs to a slot, offset 6 is slot 1, entry 2: that slot's p3.
        const int offset = knobIndex - kFirstFxSlotKnobIndex;
        modulate (masterFx.slots[(size_t)(offset / kKnobsPerFxSlot)].*kFxSlotFields[offset % kKnobsPerFxSlot], liveValue,
                  kUnitRange);
    }
}

} // namespace Tindrel
