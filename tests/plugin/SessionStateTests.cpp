/*
 * Checks that a session saved by getStateInformation comes back unchanged through
 * setStateInformation, and that bad input does no harm. Round trips fill one processor with
 * editEverything, restore its block into another and compare records or whole blocks. Hand-written
 * documents go in through restoreXml to test defaults, clamping and older forms. Refusals are
 * tested by comparing the saved state before and after, which works because saving the same
 * session twice gives identical bytes. Tests of damaged blocks build or cut the binary form
 * themselves.
 */
#include "SessionStateTestSupport.h"
#include "plugin/PluginProcessor.h"
#include "session/SessionStateFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

using namespace Tindrel;
using SessionStateTesting::restoreXml;

namespace
{
juce::MemoryBlock stateOf (TindrelAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// Compares through the type's own operator==, so floats must match exactly.
bool sameBytes (const auto& a, const auto& b)
{
    return a == b;
}

// Probabilities are saved as short text (six significant digits), so the
// test uses values that text holds exactly.
constexpr std::array<float, 6> kProbabilities{ 0.1f, 0.25f, 0.5f, 0.55f, 0.75f, 1.0f };

// A session that differs from the defaults almost everywhere.
void editEverything (TindrelAudioProcessor& p)
{
    // The values here lie inside the ranges that the reader clamps to. One outside them would come
    // back changed and fail the round trip for the wrong reason.
    auto g = p.getGlobalParams();
    g.bpm = 131.25f;
    g.speed = 3;
    g.globalSignal = 0.123456f;
    g.keyRoot = 7;
    g.scale = 5;
    g.keyLock = false;
    g.activeVoiceCount = 9;
    g.editPattern = 2;
    g.chainMode = 3;
    p.setGlobalParams (g);
    for (int v = 0; v < kNumVoices; ++v)
    {
        // Voices beyond the nine active ones are edited too, because a save must keep inactive
        // slots as well.
        auto voice = p.getVoiceParams (v);
        voice.role = v % 6;
        voice.model = v % 5;
        voice.pitch = -11.5f + (float)v;
        voice.pan = 0.1f * (float)v - 0.5f;
        voice.muted = v == 3;
        voice.locked = v == 4;
        p.setVoiceParams (v, voice);
    }
    for (int b = 0; b < kNumBanks; ++b)
        for (int v = 0; v < kNumVoices; ++v)
        {
            // Lengths run from 3 to 15, yet all the steps are filled below, so cells past a lane's
            // end must also survive.
            p.setLaneLength (b, v, 3 + (b + v) % 14);
            // Bank 0, voice 0, step 5 gets level 1, ratchet 2, probability 1.0 and offset -0.02.
            // Levels cover 0 to 3 and ratchets 1 to 4.
            for (int s = 0; s < kNumSteps; ++s)
                p.setStepCell (b, v, s,
                               { (std::uint8_t) ((s + v + b) % 4), (std::uint8_t) (1 + s % 4), kProbabilities[(size_t)(s % 6)],
                                 0.0137f * (float)(s % 5) - 0.02f });
        }
    auto m = p.getMasterFxParams();
    m.slots[1] = { 9, true, 0.9f, 0.1f, 0.33f, 0.7f };
    m.lfos[1] = { true, 2, 7, 5, -0.6f };
    m.sculptOn = true;
    m.sculptDrive = 0.66f;
    m.dryLevel = 0.4f;
    p.setMasterFxParams (m);
    auto locks = p.getLockState();
    locks.morph = true;
    locks.vK[9][7] = true;
    locks.fxK[3][2] = true;
    p.setLockState (locks);
}
} // namespace

TEST (SessionState, RestoringIntoAFreshInstanceReturnsEverySavedValue)
{
    TindrelAudioProcessor source;
    editEverything (source);
    const auto block = stateOf (source);

    TindrelAudioProcessor restored;
    restored.setStateInformation (block.getData(), (int)block.getSize());

    EXPECT_TRUE (sameBytes (source.getGlobalParams(), restored.getGlobalParams()));
    EXPECT_TRUE (sameBytes (source.getMasterFxParams(), restored.getMasterFxParams()));
    EXPECT_TRUE (sameBytes (source.getLockState(), restored.getLockState()));
    for (int v = 0; v < kNumVoices; ++v)
        EXPECT_TRUE (sameBytes (source.getVoiceParams (v), restored.getVoiceParams (v))) << "voice " << v;
    for (int b = 0; b < kNumBanks; ++b)
        EXPECT_TRUE (source.getPatternBank (b) == restored.getPatternBank (b)) << "bank " << b;

    // Saving the restored session gives the same document again.
    EXPECT_EQ (stateOf (restored), block);
}

TEST (SessionState, EveryLockFlagComesBackAtItsOwnIndex)
{
    // One flag is set at a time, because with several set two flags that changed places could go
    // unnoticed.
    for (int index = 0; index < LockState::kNumFlags; ++index)
    {
        std::array<bool, LockState::kNumFlags> flags{};
        flags[(size_t)index] = true;
        TindrelAudioProcessor source;
        source.setLockState (LockState::fromFlags (flags));
        const auto block = stateOf (source);
        TindrelAudioProcessor restored;
        restored.setStateInformation (block.getData(), (int)block.getSize());
        // The whole array is compared, so a flag that also turns on a neighbour fails as well.
        ASSERT_EQ (restored.getLockState().toFlags(), flags) << "flag " << index;
    }
}

TEST (SessionState, RootOnlyDocumentAppliesRootDefaultsAndLeavesTheRest)
{
    TindrelAudioProcessor p;
    // Starting from edited values makes the two outcomes distinct: what the document resets
    // returns to its default, and what it leaves alone keeps the edit.
    editEverything (p);
    const auto voicesBefore = p.getVoiceParams (5);
    const auto bankBefore = p.getPatternBank (1);
    const auto locksBefore = p.getLockState();
    const auto masterBefore = p.getMasterFxParams();

    restoreXml (p, "<TindrelStateV2/>");

    const auto g = p.getGlobalParams();
    // A missing root attribute reads as its default, so 131.25 becomes 118 and nine active voices
    // become six.
    EXPECT_FLOAT_EQ (g.bpm, 118.0f);
    EXPECT_FLOAT_EQ (g.density, 0.88f);
    EXPECT_EQ (g.activeVoiceCount, 6);
    EXPECT_EQ (g.chainMode, 0);
    const auto m = p.getMasterFxParams();
    EXPECT_FLOAT_EQ (m.masterGain, 0.85f);
    EXPECT_FLOAT_EQ (m.dryLevel, 1.0f);
    EXPECT_EQ (m.orbitRate, 6);
    EXPECT_FALSE (m.sculptOn);
    // Slots and LFOs have elements of their own in the document. With none present they keep their
    // edits, although the other master fields in the same record were reset.
    EXPECT_TRUE (sameBytes (m.slots, masterBefore.slots));
    EXPECT_TRUE (sameBytes (m.lfos, masterBefore.lfos));
    EXPECT_TRUE (sameBytes (p.getVoiceParams (5), voicesBefore));
    EXPECT_TRUE (sameBytes (p.getPatternBank (1), bankBefore));
    EXPECT_TRUE (sameBytes (p.getLockState(), locksBefore));
    for (int k = 0; k < kNumKnobLfos; ++k)
        EXPECT_FALSE (p.getKnobLfoConfig (k).enabled);
}

TEST (SessionState, ReaderClampsWhatTheSessionCannotHold)
{
    TindrelAudioProcessor p;
    // Marks bank 0 with a length that the document's Pattern without a bank would change to 3 if
    // it were taken for bank 0.
    p.setLaneLength (0, 2, 7);
    // The document mixes numbers beyond either end of their range, values that are not finite, and
    // records whose index is missing or too high.
    restoreXml (p, "<TindrelStateV2 activeVoiceCount='25' editPattern='-3' dryLevel='1.7' bpm='nan' tightness='inf' "
                   "masterGain='5' scatter='-3' sculptCutoff='1e30' speed='9' keyRoot='-4' scale='8' "
                   "chainMode='2147483647' orbitRate='-1' orbitRadius='3' sculptDrive='-1'>"
                   "<MasterLfo index='1' shape='5' rate='99' target='6' depth='-4'/>"
                   "<FxSlot index='0' type='14' p1='2' p2='-2' p3='1e9' mix='-0.5'/>"
                   "<Voice index='0' role='3' model='12' material='2' pitch='-99' pan='7' level='-1'/>"
                   "<Voice index='1' role='-2' model='7'/>"
                   "<Voice index='2' fxSend='-0.2'/>"
                   "<Voice index='10' level='0.1'/>"
                   "<Voice level='0.2'/>"
                   "<Pattern bank='1'><Lane voice='0' length='0' steps='2,9,0;2,1;,,;3,0,0.5;1,1,1;'/>"
                   "<Lane voice='1' length='40'/></Pattern>"
                   "<Pattern><Lane voice='2' length='3'/></Pattern>"
                   "<Pattern bank='0'><Lane voice='0' steps='9,1,1;-1,1,1;'/></Pattern>"
                   "</TindrelStateV2>");
    const auto g = p.getGlobalParams();
    EXPECT_EQ (g.activeVoiceCount, 10);
    EXPECT_EQ (g.editPattern, 0);
    // A value that is not finite has no nearest limit, so nan and inf give the defaults, while
    // finite values are clamped.
    EXPECT_FLOAT_EQ (g.bpm, 118.0f);
    EXPECT_FLOAT_EQ (g.tightness, 0.5f);
    EXPECT_FLOAT_EQ (p.getMasterFxParams().dryLevel, 1.0f);
    EXPECT_FLOAT_EQ (p.getMasterFxParams().masterGain, 1.2f); // the host parameters' ranges
    EXPECT_FLOAT_EQ (p.getMasterFxParams().scatter, 0.0f);
    EXPECT_FLOAT_EQ (p.getMasterFxParams().sculptCutoff, 1.0f);
    EXPECT_FLOAT_EQ (p.getVoiceParams (2).fxSend, 0.0f);

    // The first token "2,9,0" becomes level 2, ratchet 4 and probability 0.1. The incomplete
    // second and third tokens still take up their places, so "3,0,0.5" lands on step 3, with its
    // ratchet raised to 1.
    const auto lane0 = p.getVoiceLane (1, 0);
    EXPECT_EQ (lane0.length, 1);
    EXPECT_EQ (lane0.steps[0].level, 2);
    EXPECT_EQ (lane0.steps[0].ratchet, 4);
    EXPECT_FLOAT_EQ (lane0.steps[0].probability, 0.1f);
    EXPECT_EQ (lane0.steps[3].level, 3);
    EXPECT_EQ (lane0.steps[3].ratchet, 1);
    EXPECT_FLOAT_EQ (lane0.steps[3].probability, 0.5f);
    EXPECT_EQ (p.getVoiceLane (1, 1).length, 16);
    EXPECT_EQ (p.getVoiceLane (0, 2).length, 7); // the Pattern without a bank was skipped

    // Enumerations and knobs of every record.
    EXPECT_EQ ((std::array{ g.speed, g.keyRoot, g.scale, g.chainMode }), (std::array{ 3, 0, 7, 5 }));
    const auto m = p.getMasterFxParams();
    EXPECT_EQ ((std::array{ m.orbitRate, m.lfos[1].shape, m.lfos[1].rate, m.lfos[1].target, m.slots[0].type }),
               (std::array{ 0, 4, 7, 5, 13 }));
    EXPECT_EQ ((std::array{ m.orbitRadius, m.sculptDrive, m.lfos[1].depth }), (std::array{ 0.85f, 0.0f, -1.0f }));
    EXPECT_EQ ((std::array{ m.slots[0].p1, m.slots[0].p2, m.slots[0].p3, m.slots[0].mix }),
               (std::array{ 1.0f, 0.0f, 1.0f, 0.0f }));
    const auto v0 = p.getVoiceParams (0);
    EXPECT_EQ (v0.model, 7); // a resonator has eight models
    // The level of -1 is clamped to 0. It would read 0.2 if the Voice without an index were taken
    // for voice 0.
    EXPECT_EQ ((std::array{ v0.material, v0.pitch, v0.pan, v0.level }), (std::array{ 1.0f, -24.0f, 1.0f, 0.0f }));
    // The role has to be clamped before the model, since it decides how many models there are.
    // Role -2 becomes 0, which has six, so model 7 becomes 5.
    EXPECT_EQ (p.getVoiceParams (1).role, 0);
    EXPECT_EQ (p.getVoiceParams (1).model, 5);
    const auto laneA = p.getVoiceLane (0, 0);
    EXPECT_EQ (laneA.steps[0].level, 3);
    EXPECT_EQ (laneA.steps[1].level, 0);
}

TEST (SessionState, StepTokensWriteTheFrameworksShortestFloatText)
{
    VoiceLane lane;
    for (auto& cell : lane.steps)
        cell = { 3, 1, 1.0f, 0.0f };
    lane.steps[1] = { 2, 4, 0.55f, 0.0f };
    const auto text = encodeSteps (lane);
    // A cell is written as level, ratchet and probability. Whole numbers carry no decimals and
    // 0.55 stays short; the timing offset is not part of this text.
    EXPECT_TRUE (text.startsWith ("3,1,1;2,4,0.55;3,1,1;"));
    EXPECT_TRUE (text.endsWith (";"));
    // Every one of the 16 cells ends with a separator, the last one included.
    EXPECT_EQ (text.retainCharacters (";").length(), 16);
}

TEST (SessionState, TimingOffsetsSurviveASaveAndAnOldDocumentReadsThemAsZero)
{
    TindrelAudioProcessor source;
    source.setStepCell (0, 0, 5, { 2, 1, 1.0f, 0.2f });
    const auto block = stateOf (source);
    TindrelAudioProcessor restored;
    // A different offset is set first, so the 0.2 read afterwards can only come from the block.
    restored.setStepCell (0, 0, 5, { 2, 1, 1.0f, -0.3f });
    restored.setStateInformation (block.getData(), (int)block.getSize());
    EXPECT_FLOAT_EQ (restored.getVoiceLane (0, 0).steps[5].microOffset, 0.2f);

    // This form carries no offsets and lists only step 0. Step 5 must still drop its 0.2 and not
    // keep it from the session before.
    restoreXml (restored, "<TindrelStateV2><Pattern bank='0'><Lane voice='0' steps='2,1,1;'/></Pattern></TindrelStateV2>");
    EXPECT_FLOAT_EQ (restored.getVoiceLane (0, 0).steps[5].microOffset, 0.0f);
}

TEST (SessionState, ForeignTruncatedAndRandomBlocksChangeNothing)
{
    TindrelAudioProcessor p;
    editEverything (p);
    const auto before = stateOf (p);

    // Well-formed XML with another root name must be ignored, bpm included.
    restoreXml (p, "<SomethingElse bpm='60'/>");
    EXPECT_EQ (stateOf (p), before);

    // The cast applies before the division, so this passes the first half of the block.
    p.setStateInformation (before.getData(), (int)before.getSize() / 2);
    EXPECT_EQ (stateOf (p), before);

    // A fixed seed makes each run try the same blocks, so a failure can be repeated.
    juce::Random random (1234);
    for (int trial = 0; trial < 200; ++trial)
    {
        juce::MemoryBlock noise ((size_t)(1 + random.nextInt (2000)));
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        p.setStateInformation (noise.getData(), (int)noise.getSize());
    }
    // A null pointer with size 0 is also a block that must change nothing. The comparison below
    // covers it and all the random trials together.
    p.setStateInformation (nullptr, 0);
    EXPECT_EQ (stateOf (p), before);
}

TEST (SessionState, DeeplyNestedAndDtdDocumentsAreRefusedBeforeParsing)
{
    // The framework's own block form, built by hand: its parser must never see these texts.
    const auto hostBlockOf = [] (const juce::String& text)
    {
        // The layout is a marker word, the text's length in bytes, the text and a closing zero
        // byte. restoreXml cannot be used here because it parses the text itself before the
        // processor gets it.
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int)text.getNumBytesAsUTF8());
        out << text;
        out.writeByte (0);
        return out.getMemoryBlock();
    };
    TindrelAudioProcessor p;
    const auto before = stateOf (p);
    const int depth = 200000; // far deeper than the parser's recursion survives
    for (const auto& text : { "<TindrelStateV2 bpm='60'>" + juce::String::repeatedString ("<a>", depth) +
                                  juce::String::repeatedString ("</a>", depth) + "</TindrelStateV2>",
                              juce::String ("<!DOCTYPE d [<!ENTITY e '61'>]><TindrelStateV2 bpm='&e;'/>") })
    {
        const auto block = hostBlockOf (text);
        // Either text would move bpm away from its starting value if it were accepted, so an
        // unchanged state shows the refusal.
        p.setStateInformation (block.getData(), (int)block.getSize());
        EXPECT_EQ (stateOf (p), before);
    }

    // The guard leaves room for every document we write, and more.
    juce::String maps;
    // 600 elements side by side nest only three levels deep. A guard that refused long documents
    // along with deep ones would fail here.
    for (int i = 0; i < 600; ++i)
        maps << "<Map srcKind='0' num='" << (i % 128) << "' tKind='3'/>";
    const auto block = hostBlockOf ("<TindrelStateV2 bpm='60'><TindrelMidiMap>" + maps + "</TindrelMidiMap></TindrelStateV2>");
    p.setStateInformation (block.getData(), (int)block.getSize());
    EXPECT_FLOAT_EQ (p.getGlobalParams().bpm, 60.0f);
}

TEST (SessionState, HostParametersFollowARestore)
{
    TindrelAudioProcessor p;
    // The document's dryLevel drives the host parameter called fxDryLevel, so the two names must
    // stay linked.
    restoreXml (p, "<TindrelStateV2 bpm='250' dryLevel='0.3'/>");
    auto* tempo = p.getParameterTree().getParameter ("bpm");
    auto* dry = p.getParameterTree().getParameter ("fxDryLevel");
    // getValue gives the host's 0 to 1 position, which is converted back to real units. The
    // tolerance allows for rounding on the way.
    EXPECT_NEAR (tempo->convertFrom0to1 (tempo->getValue()), 250.0f, 1e-3f);
    EXPECT_NEAR (dry->convertFrom0to1 (dry->getValue()), 0.3f, 1e-5f);
}

TEST (SessionState, ABlockCutInsideTheRootTagChangesNothing)
{
    // The parser takes a text that ends between the root's attributes as a
    // whole element, so only the block's own length tells it was cut.
    TindrelAudioProcessor p;
    editEverything (p);
    const auto before = stateOf (p);
    const auto* bytes = static_cast<const char*> (before.getData());
    // The text starts after the 8 bytes of marker and length.
    const std::string_view text (bytes + 8, before.getSize() - 8);
    // The search starts at the root tag, because an XML declaration before it would have a closing
    // bracket of its own.
    const auto rootEnd = text.find ('>', text.find ("<TindrelStateV2"));
    ASSERT_NE (rootEnd, std::string_view::npos);
    // Cuts run from the bare 8-byte header up to the byte just before the root tag's closing
    // bracket. The header still states the full text length each time, so the block is shorter
    // than it claims.
    for (size_t cut = 8; cut <= 8 + rootEnd; ++cut)
    {
        p.setStateInformation (bytes, (int)cut);
        ASSERT_EQ (stateOf (p), before) << "cut after " << juce::String (bytes + 8, cut - 8);
    }
}
