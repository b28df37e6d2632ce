/*
 * Converts the knob LFO table to and from a ValueTree. Writing leaves disabled slots out, so the
 * presence of a Slot child is itself the enabled flag; reading resets the table and switches on
 * each slot it finds a child for. Both directions share the names below, so changing one stops
 * previously saved sessions from matching.
 */
#include "KnobLfoStateXml.h"
#include "session/state/StateAttributes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tindrel
{

namespace
{
    const juce::Identifier kKnobLfosType{ "KnobLfos" };
    const juce::Identifier kSlotType{ "Slot" };
    const juce::Identifier kIdAttribute{ "id" };
    const juce::Identifier kShapeAttribute{ "shape" };
    const juce::Identifier kRateAttribute{ "rate" };
    const juce::Identifier kDepthAttribute{ "depth" };
    const juce::Identifier kBipolarAttribute{ "bi" };

    using StateAttributes::readBool;
    using StateAttributes::readInt;
    using StateAttributes::readIntIn;
    using StateAttributes::readNumber;
} // namespace

juce::ValueTree toValueTree (const KnobLfoState& state)
{
    juce::ValueTree tree (kKnobLfosType);
    for (int knob = 0; knob < kNumKnobLfos; ++knob)
    {
        const KnobLfoConfig& config = state.slots[(size_t)knob];
        if (!config.enabled)
            continue;

        juce::ValueTree slot (kSlotType);
        slot.setProperty (kIdAttribute, knob, nullptr);
        slot.setProperty (kShapeAttribute, config.shape, nullptr);
        slot.setProperty (kRateAttribute, config.rate, nullptr);
        // Widening a float to double is exact, so the tree holds precisely the depth the session
        // had.
        slot.setProperty (kDepthAttribute, static_cast<double> (config.depth), nullptr);
        slot.setProperty (kBipolarAttribute, config.bipolar, nullptr);
        tree.appendChild (slot, nullptr);
    }
    return tree;
}

void fromValueTree (const juce::ValueTree& tree, KnobLfoState& state)
{
    state = KnobLfoState{};
    if (!tree.isValid())
        return;

    // Supplies the fallback for each attribute. A Slot with only an id therefore becomes an
    // enabled LFO with the default shape, rate, depth and polarity.
    const KnobLfoConfig cleared;
    for (const auto& child : tree)
    {
        if (!child.hasType (kSlotType))
            continue;
        // A missing id reads as -1 and fails the range test below; a fallback of 0 would make such
        // a child overwrite the first knob.
        const int knob = readInt (child, kIdAttribute, -1);
        if (knob < 0 || knob >= kNumKnobLfos)
            continue;

        KnobLfoConfig& config = state.slots[(size_t)knob];
        config.enabled = true;
        config.shape = readIntIn (child, kShapeAttribute, cleared.shape, 0, kNumLfoShapes - 1);
        config.rate = readIntIn (child, kRateAttribute, cleared.rate, 0, kNumRates - 1);
        // Clamped before it is narrowed, unlike readFloatIn: a depth beyond the
        // float range reads as full depth, not as the default.
        config.depth = static_cast<float> (std::clamp (readNumber (child, kDepthAttribute, cleared.depth), -1.0, 1.0));
        config.bipolar = readBool (child, kBipolarAttribute, cleared.bipolar);
    }
}

} // namespace Tindrel
