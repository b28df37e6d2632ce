/*
 * Checks how an LFO state becomes a tree of slots and is read back, from XML text as well as from
 * trees built in memory. readXml dirties a slot before it reads, and expectOnlySlot compares the
 * whole array, so a leftover or stray slot fails as surely as a wrong value. Together the cases
 * pin the reader's limits: ids 0 to 104, shape 0 to 4, rate 0 to 7 and depth -1 to 1.
 */
#include "session/knoblfo/KnobLfoStateXml.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Tindrel;

namespace
{
KnobLfoState readXml (const char* xmlText)
{
    KnobLfoState state;
    state.slots[50] = { true, 1, 2, 0.9f, false }; // must not survive the read
    fromValueTree (juce::ValueTree::fromXml (xmlText), state);
    return state;
}

void expectConfig (const KnobLfoConfig& actual, const KnobLfoConfig& expected, int knob)
{
    EXPECT_EQ (actual.enabled, expected.enabled) << "knob " << knob;
    EXPECT_EQ (actual.shape, expected.shape) << "knob " << knob;
    EXPECT_EQ (actual.rate, expected.rate) << "knob " << knob;
    EXPECT_FLOAT_EQ (actual.depth, expected.depth) << "knob " << knob;
    EXPECT_EQ (actual.bipolar, expected.bipolar) << "knob " << knob;
}

// A knob of -1 matches no index, so each slot is then compared with a default config.
void expectOnlySlot (const KnobLfoState& state, int knob, const KnobLfoConfig& expected)
{
    for (int i = 0; i < kNumKnobLfos; ++i)
        expectConfig (state.slots[(size_t)i], i == knob ? expected : KnobLfoConfig{}, i);
}
} // namespace

TEST (KnobLfoStateXml, WriterListsEnabledKnobsInAscendingOrderWithTypedAttributes)
{
    KnobLfoState state;
    state.slots[96] = { true, 4, 6, 0.28f, false };
    state.slots[20] = { true, 3, 3, 0.34f, true };
    state.slots[46] = { true, 0, 5, 0.6f, true };
    // Disabled, though its other fields are set: it must leave no child, hence three children for
    // four assigned slots.
    state.slots[47] = { false, 2, 1, 0.5f, true };

    const auto tree = toValueTree (state);
    ASSERT_TRUE (tree.hasType ("KnobLfos"));
    ASSERT_EQ (tree.getNumChildren(), 3);
    const int expectedIds[] = { 20, 46, 96 };
    for (int i = 0; i < 3; ++i)
    {
        const auto slot = tree.getChild (i);
        EXPECT_TRUE (slot.hasType ("Slot"));
        EXPECT_EQ (slot.getNumProperties(), 5);
        // Types are checked on the tree itself, since values that have passed through XML text
        // come back as strings.
        EXPECT_TRUE (slot["id"].isInt());
        EXPECT_TRUE (slot["shape"].isInt());
        EXPECT_TRUE (slot["rate"].isInt());
        EXPECT_TRUE (slot["depth"].isDouble());
        EXPECT_TRUE (slot["bi"].isBool());
        EXPECT_EQ ((int)slot["id"], expectedIds[i]);
    }
    const auto last = tree.getChild (2);
    EXPECT_EQ ((int)last["shape"], 4);
    EXPECT_EQ ((int)last["rate"], 6);
    // The float is widened, not rounded to a decimal: 0.28f as a double differs from 0.28.
    EXPECT_EQ ((double)last["depth"], (double)0.28f);
    EXPECT_FALSE ((bool)last["bi"]);

    EXPECT_EQ (toValueTree (KnobLfoState{}).getNumChildren(), 0);
}

TEST (KnobLfoStateXml, XmlTextRoundTripKeepsEverySlot)
{
    KnobLfoState state;
    state.slots[0] = { true, 2, 0, -1.0f, false };
    state.slots[85] = { true, 1, 7, 0.123456f, true };
    state.slots[104] = { true, 4, 4, 0.75f, false };

    const auto text = toValueTree (state).toXmlString();
    KnobLfoState read;
    fromValueTree (juce::ValueTree::fromXml (text), read);
    for (int i = 0; i < kNumKnobLfos; ++i)
        expectConfig (read.slots[(size_t)i], state.slots[(size_t)i], i);
}

TEST (KnobLfoStateXml, ReaderClearsFirstAndFillsMissingAttributesWithDefaults)
{
    const KnobLfoConfig enabledDefault{ true, 0, 5, 0.35f, true };
    expectOnlySlot (readXml (R"(<KnobLfos><Slot id="3"/></KnobLfos>)"), 3, enabledDefault);
    expectOnlySlot (readXml ("<KnobLfos/>"), -1, {});
    expectOnlySlot (readXml ("not xml"), -1, {});
    expectOnlySlot (readXml (R"(<KnobLfos><Other id="4"/></KnobLfos>)"), -1, {});
}

TEST (KnobLfoStateXml, ReaderSkipsUnknownKnobsAndClampsValues)
{
    struct Case
    {
        const char* slotXml;
        int knob; // -1: every slot stays cleared
        KnobLfoConfig expected;
    };
    // An id that is out of range or absent drops the slot, while other bad values are pulled to
    // the nearest limit: shape 9 becomes 4, rate -2 becomes 0 and depth 3.5 becomes 1.
    const Case cases[] = {
        { R"(<Slot id="105"/>)", -1, {} },
        { R"(<Slot id="-1"/>)", -1, {} },
        { R"(<Slot shape="2"/>)", -1, {} },
        { R"(<Slot id="7" shape="9" rate="-2"/>)", 7, { true, 4, 0, 0.35f, true } },
        { R"(<Slot id="8" shape="-3" rate="12" depth="3.5" bi="0"/>)", 8, { true, 0, 7, 1.0f, false } },
        { R"(<Slot id="104" depth="-7"/>)", 104, { true, 0, 5, -1.0f, true } },
        { R"(<Slot id="10" depth="-1e300"/>)", 10, { true, 0, 5, -1.0f, true } }, // beyond float: still clamped
        { R"(<Slot id="9" depth="0.5" bi="1"/>)", 9, { true, 0, 5, 0.5f, true } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.slotXml);
        // The temporary string lives until the end of the full expression, so the raw pointer
        // stays valid while readXml runs.
        expectOnlySlot (readXml ((juce::String ("<KnobLfos>") + c.slotXml + "</KnobLfos>").toRawUTF8()), c.knob, c.expected);
    }
}

TEST (KnobLfoStateXml, LaterSlotWithTheSameIdWins)
{
    const auto state = readXml (R"(<KnobLfos><Slot id="12" shape="1" rate="2" depth="0.9" bi="0"/>)"
                                R"(<Slot id="12" shape="3"/></KnobLfos>)");
    // Rate, depth and bi come from the defaults and not from the first slot's 2, 0.9 and 0: a
    // repeated id replaces the whole config instead of merging.
    expectOnlySlot (state, 12, { true, 3, 5, 0.35f, true });
}

TEST (KnobLfoStateXml, NonFiniteNumbersInATreeGetTheirDefaultsOrClamps)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    juce::ValueTree tree ("KnobLfos");
    // NaN and 1e12 have no int value, so these two slots must be dropped instead of landing on
    // some knob.
    tree.appendChild (juce::ValueTree ("Slot", { { "id", nan } }), nullptr);
    tree.appendChild (juce::ValueTree ("Slot", { { "id", 1.0e12 } }), nullptr);
    tree.appendChild (juce::ValueTree ("Slot", { { "id", 5 }, { "shape", nan }, { "rate", -inf }, { "depth", inf } }), nullptr);

    KnobLfoState state;
    fromValueTree (tree, state);
    // A non-finite depth takes its default; an infinite rate is clamped like any huge one.
    expectOnlySlot (state, 5, { true, 0, 0, 0.35f, true });
}
