/*
 * Exercises the processor's knob LFO slots through the setter, the getters and the clear call,
 * along with the runtime-reset request that travels beside them. The tests start from a restored
 * document without running LFOs, so the active count and the modified mark begin at a known point.
 * Storing a slot marks the session modified, while a reset request stays pending until
 * applyPendingKnobLfoReset takes it.
 */
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace Tindrel;

namespace
{
// The start-up preset brings knob LFOs and a runtime-reset request of its
// own; a restored document without knob LFOs switches them all off without
// marking the session modified.
void startWithoutKnobLfos (TindrelAudioProcessor& p)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("TindrelStateV2"), block);
    p.setStateInformation (block.getData(), (int)block.getSize());
    // Takes a request left over from start-up, which would otherwise make the first apply in a
    // test return true for the wrong reason.
    p.applyPendingKnobLfoReset();
}
} // namespace

namespace
{
// Differs from a cleared slot in everything but the shape, so reading back rate 5 later shows that
// the slot really was cleared.
const KnobLfoConfig kRunningSine{ true, 0, 2, 0.8f, false };
}

TEST (KnobLfoAccessors, IndicesOutsideTheKnobRangeReadClearedAndWriteNothing)
{
    TindrelAudioProcessor p;
    startWithoutKnobLfos (p);
    // The next test stores into slot 104, the last knob, so 105 is the first index past the end.
    for (const int knob : { -1, 105, 1000 })
    {
        p.setKnobLfoConfig (knob, kRunningSine);
        const auto config = p.getKnobLfoConfig (knob);
        EXPECT_FALSE (config.enabled);
        EXPECT_EQ (config.shape, 0);
        EXPECT_EQ (config.rate, 5);
        EXPECT_FLOAT_EQ (config.depth, 0.35f);
        EXPECT_TRUE (config.bipolar);
        EXPECT_EQ (p.getKnobLfoLiveValue (knob), 0.0f);
    }
    EXPECT_EQ (p.getActiveKnobLfoCount(), 0);
    EXPECT_FALSE (p.isSessionModified());
}

TEST (KnobLfoAccessors, SetterStoresTheSlotAndMarksTheSessionModified)
{
    TindrelAudioProcessor p;
    startWithoutKnobLfos (p);
    p.setKnobLfoConfig (0, kRunningSine);
    p.setKnobLfoConfig (104, { true, 4, 7, -0.5f, true });

    EXPECT_TRUE (p.isSessionModified());
    EXPECT_EQ (p.getActiveKnobLfoCount(), 2);
    EXPECT_EQ (p.getKnobLfoConfig (0).rate, 2);
    const auto state = p.getKnobLfoState();
    EXPECT_EQ (state.slots[104].shape, 4);
    EXPECT_FLOAT_EQ (state.slots[104].depth, -0.5f);
    EXPECT_FALSE (state.slots[1].enabled);
}

TEST (KnobLfoAccessors, ClearAllKnobLfosClearsEverySlotAndRequestsOneRuntimeReset)
{
    TindrelAudioProcessor p;
    startWithoutKnobLfos (p);
    EXPECT_FALSE (p.applyPendingKnobLfoReset());
    for (const int knob : { 3, 46, 85, 100 })
        p.setKnobLfoConfig (knob, kRunningSine);

    p.clearAllKnobLfos();
    EXPECT_EQ (p.getActiveKnobLfoCount(), 0);
    EXPECT_FALSE (p.getKnobLfoConfig (46).enabled);
    EXPECT_EQ (p.getKnobLfoConfig (46).rate, 5);
    EXPECT_TRUE (p.isSessionModified());

    // The reset waits for the audio thread and is consumed once.
    EXPECT_TRUE (p.applyPendingKnobLfoReset());
    EXPECT_FALSE (p.applyPendingKnobLfoReset());
}

TEST (KnobLfoAccessors, ResetRequestIsHeldUntilABlockStartConsumesIt)
{
    TindrelAudioProcessor p;
    startWithoutKnobLfos (p);
    // Two requests before a block start collapse into one: the first apply returns true and the
    // second finds nothing.
    p.requestKnobLfoReset();
    p.requestKnobLfoReset();
    EXPECT_TRUE (p.applyPendingKnobLfoReset());
    EXPECT_FALSE (p.applyPendingKnobLfoReset());
}
