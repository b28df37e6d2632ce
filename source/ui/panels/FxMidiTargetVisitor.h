#pragma once

#include "plugin/midi/MidiTarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace Tindrel
{

// One mappable control as the MIDI map overlay lists it: rectangle in the
// overlay's coordinates, target, label, outline corner radius and compact flag.
using FxMidiTargetVisitor = std::function<void (juce::Rectangle<float> bounds, MidiTarget target, const juce::String& label,
                                                float cornerRadius, bool compact)>;

// Appends each visited control to a list of the overlay's item records, whose
// fields come in the same order (bounds, target, label, corner radius, compact).
template <typename TargetItem>
FxMidiTargetVisitor appendMidiTargetsTo (std::vector<TargetItem>& items)
{
    return
        [&items] (juce::Rectangle<float> bounds, MidiTarget target, const juce::String& label, float cornerRadius, bool compact) {
            items.push_back (TargetItem{ bounds, target, label, cornerRadius, compact });
        };
}

} // namespace Tindrel
