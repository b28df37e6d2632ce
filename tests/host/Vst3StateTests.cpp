// The host state block of the built VST3: save, restore, defaults and damage.

#include <gtest/gtest.h>

#include "HostedTindrel.h"

#include <cmath>

using namespace TindrelHostTest;

namespace
{
struct ParameterMove
{
    const char* name;
    float normalised;
};

// Sets values the way a host would, on the normalised 0 to 1 scale. Each name has to belong to an
// existing parameter, because the result of the lookup is used without a check.
void moveParameters (juce::AudioPluginInstance& plugin, std::initializer_list<ParameterMove> moves)
{
    for (const auto& move : moves)
        parameterNamed (plugin, move.name)->setValueNotifyingHost (move.normalised);
}

// Joins the direct children of one type in document order, so a changed attribute, a missing child
// or a new order all alter the text. With no such child the result is empty.
juce::String childrenText (const juce::XmlElement& document, const juce::String& type)
{
    juce::String text;
    for (const auto* child : document.getChildWithTagNameIterator (type))
        text << child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    return text;
}

// The test parameter is the index of the program to start from.
class Vst3StateOfProgram : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P (Vst3StateOfProgram, RestoredIntoAFreshInstanceGivesTheSameBlockAndSound)
{
    HostedTindrel source, restored;
    ASSERT_TRUE (source.isLoaded() && restored.isLoaded());
    source.playHead.playing = restored.playHead.playing = false;

    source.instance().setCurrentProgram (GetParam());
    source.render (1);
    // Moving parameters after the program is loaded makes the saved state differ from the plain
    // preset, so restoring just the program number would not be enough. Tempo 0.3 stands for 20 +
    // 0.3 * 380 = 134 BPM.
    moveParameters (source.instance(), { { "Density", 0.41f }, { "Gravity Swing", 0.63f }, { "Tempo BPM", 0.3f } });
    source.render (1);
    const auto saved = hostStateOf (source.instance());
    const auto document = sessionDocumentOf (source.instance());
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getIntAttribute ("presetIdx"), GetParam());
    EXPECT_NEAR (document->getDoubleAttribute ("density"), 0.41, 1e-6);
    EXPECT_NEAR (document->getDoubleAttribute ("bpm"), 20.0 + 0.3 * 380.0, 1e-3);

    restoreHostState (restored.instance(), saved);
    // Two blocks, because the source has rendered two as well by now; both instances must have run
    // equally long before their sound is compared.
    restored.render (2);
    // Saving again must give the identical block, so nothing may be lost or rounded differently on
    // the way in and out.
    EXPECT_TRUE (hostStateOf (restored.instance()) == saved);
    EXPECT_EQ (restored.instance().getCurrentProgram(), GetParam());
    EXPECT_NEAR (parameterNamed (restored.instance(), "Gravity Swing")->getValue(), 0.63f, 1e-6f);

    // Both have run two silent blocks; from here on they must play alike.
    for (auto* host : { &source, &restored })
    {
        host->playHead.ppq = 0.0;
        host->playHead.playing = true;
    }
    const auto a = source.render (120);
    const auto b = restored.render (120);
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
    EXPECT_EQ (a.describeMidi(), b.describeMidi());
    // Guards the comparisons above, which two silent instances would pass as well.
    EXPECT_FALSE (a.noteOns().empty());
}

INSTANTIATE_TEST_SUITE_P (Programs, Vst3StateOfProgram, ::testing::Values (0, 4, 57, 179));

TEST (Vst3State, RootOnlyDocumentAppliesTheRootDefaultsAndSwitchesKnobLfosOff)
{
    HostedTindrel host;
    ASSERT_TRUE (host.isLoaded());
    host.playHead.playing = false;
    host.render (1);
    const auto before = sessionDocumentOf (host.instance());
    ASSERT_NE (before, nullptr);
    // The starting state needs knob LFOs, or their absence after the restore would prove nothing.
    ASSERT_GT (before->getChildByName ("KnobLfos")->getNumChildElements(), 0) << "program 0 has knob LFOs";

    // A bare root element without attributes or children, so each value checked below is either a
    // default or a leftover from before.
    restoreDocument (host.instance(), juce::XmlElement ("TindrelStateV2"));
    host.render (1);

    // The range is needed to turn the normalised value back into the plain one: a Master Gain of
    // 0.85 in 0 to 1.2 is about 0.708 normalised.
    struct Expected
    {
        const char* name;
        float minValue, maxValue, value;
    };
    for (const auto& e : { Expected{ "Tempo BPM", 20, 400, 118 }, Expected{ "Density", 0, 1, 0.88f },
                           Expected{ "Gravity Swing", 0, 1, 0.28f }, Expected{ "Master Gain", 0, 1.2f, 0.85f },
                           Expected{ "FX Rack Dry", 0, 1, 1.0f }, Expected{ "Sculpt Cutoff", 0, 1, 0.72f } })
        EXPECT_NEAR (plainValue (*parameterNamed (host.instance(), e.name), e.minValue, e.maxValue), e.value, 1e-4f) << e.name;

    const auto after = sessionDocumentOf (host.instance());
    ASSERT_NE (after, nullptr);
    // Knob LFOs are the exception among the children: a missing element clears them, while the
    // types compared below are left as they were. The saved document still contains the element,
    // just empty.
    EXPECT_EQ (after->getChildByName ("KnobLfos")->getNumChildElements(), 0);
    EXPECT_EQ (after->getIntAttribute ("activeVoiceCount"), 6);
    EXPECT_EQ (after->getIntAttribute ("orbitRate"), 6);
    // Children the document lacks keep their values.
    for (const auto* type : { "Voice", "Pattern", "FxSlot", "MasterLfo", "Locks" })
        EXPECT_EQ (childrenText (*after, type), childrenText (*before, type)) << type;
}

TEST (Vst3State, ForeignTruncatedOrRandomBlocksChangeNothing)
{
    // The tempo and density are set to unusual values, so that anything taken over from a damaged
    // copy would show in the saved block.
    auto session = documentWithLanes ({ repeatedSteps ("3,1,1;") });
    session->setAttribute ("bpm", 300.0);
    session->setAttribute ("density", 0.1);
    juce::MemoryBlock sessionBytes;
    juce::AudioProcessor::copyXmlToBinary (*session, sessionBytes);
    const auto sessionBlock = hostStateForPluginBytes (sessionBytes.getData(), sessionBytes.getSize());

    juce::MemoryBlock randomBytes (3000);
    // A fixed seed gives the same bytes in each run, so a failure can be repeated. Unsigned
    // arithmetic wraps around without undefined behaviour.
    juce::uint32 seed = 0x2545f491u;
    for (auto& byte : randomBytes)
    {
        seed = seed * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat after short
        // periods.
        byte = (char)(seed >> 24);
    }

    // The foreign root carries a tempo of its own and a complete session as its child, so only a
    // check of the root's name keeps these values out. The child copy is owned by the foreign
    // element once added.
    juce::XmlElement foreign ("OtherSynthState");
    foreign.setAttribute ("bpm", 300.0);
    foreign.addChildElement (new juce::XmlElement (*session));

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
    };
    // The damage is done at two layers. Most blocks have a sound host wrapper around bad plug-in
    // bytes, while the last two are broken in the wrapper itself. The binary XML header takes 8
    // bytes, so 8 + 40 leaves the header and 40 characters of text.
    const Case cases[] = {
        { "another document type", hostStateForDocument (foreign) },
        { "session bytes cut in half", hostStateForPluginBytes (sessionBytes.getData(), sessionBytes.getSize() / 2) },
        { "session bytes cut inside the root tag", hostStateForPluginBytes (sessionBytes.getData(), 8 + 40) },
        { "only the binary header", hostStateForPluginBytes (sessionBytes.getData(), 8) },
        { "three bytes", hostStateForPluginBytes (sessionBytes.getData(), 3) },
        { "random plug-in bytes", hostStateForPluginBytes (randomBytes.getData(), randomBytes.getSize()) },
        { "random host block", randomBytes },
        { "host block cut in half", juce::MemoryBlock (sessionBlock.getData(), sessionBlock.getSize() / 2) },
    };

    HostedTindrel host;
    ASSERT_TRUE (host.isLoaded());
    host.render (1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Taken anew for each case, as one instance receives all of them in turn.
        const auto before = hostStateOf (host.instance());
        restoreHostState (host.instance(), c.block);
        // Blocks are rendered before the state is compared, so a change that takes hold only while
        // audio runs would be caught too.
        const auto rendering = host.render (4);
        EXPECT_TRUE (hostStateOf (host.instance()) == before);
        for (const float sample : rendering.left)
            ASSERT_TRUE (std::isfinite (sample));
    }

    // The undamaged block does apply, so the cases above were close to real.
    restoreHostState (host.instance(), sessionBlock);
    EXPECT_NEAR (plainValue (*parameterNamed (host.instance(), "Tempo BPM"), 20, 400), 300.0f, 1e-3f);
}
