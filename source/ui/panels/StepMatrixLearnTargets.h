#pragma once

#include "plugin/midi/MidiTarget.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace Tindrel
{
// Receives one MIDI-learn target of a panel: bounds in the overlay's
// coordinates, target, caption, corner radius and compact flag.
using MidiTargetSink = std::function<void (juce::Rectangle<float>, MidiTarget, const juce::String&, float, bool)>;

// A sink that appends items built from those five fields, in that order.
template <typename TargetItem>
MidiTargetSink appendingTo (std::vector<TargetItem>& items)
{
    return
        [&items] (juce::Rectangle<float> bounds, MidiTarget target, const juce::String& label, float cornerRadius, bool compact) {
            items.push_back ({ bounds, target, label, cornerRadius, compact });
        };
}
} // namespace Tindrel
