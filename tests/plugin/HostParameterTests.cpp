/*
 * Checks how values travel between the host's parameters and the session. Host changes are written
 * to a parameter and reach the session when the next block runs, so those tests call runBlock()
 * before reading back. Session setters push the other way at once, without a block. Several tests
 * pit the two directions against each other to settle which value wins, and the last group covers
 * bus layouts, fixed answers to the host and empty blocks.
 */
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Tindrel;

namespace
{
// An unknown id yields null from the tree; throwing names the id in the test failure instead of
// dereferencing null. The reference is valid as long as the processor lives.
juce::RangedAudioParameter& parameter (TindrelAudioProcessor& p, const char* id)
{
    auto* found = p.getParameterTree().getParameter (id);
    if (found == nullptr)
        throw std::runtime_error (std::string ("no parameter ") + id);
    return *found;
}

// The default length equals the 64 samples the tests pass to prepareToPlay.
void runBlock (TindrelAudioProcessor& p, int numSamples = 64)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
}
} // namespace

TEST (HostParameters, HostAutomationReachesTheSessionWithoutMarkingItModified)
{
    TindrelAudioProcessor p;
    p.prepareToPlay (48000.0, 64);
    auto& tempo = parameter (p, "bpm");
    // setValueNotifyingHost() takes a normalised value from 0 to 1, so the tempo is converted
    // first.
    tempo.setValueNotifyingHost (tempo.convertTo0to1 (400.0f));
    runBlock (p);
    EXPECT_FLOAT_EQ (p.getGlobalParams().bpm, 400.0f);
    EXPECT_FALSE (p.isSessionModified());
}

TEST (HostParameters, HostAutomationBackToThePushedValueReachesTheSession)
{
    TindrelAudioProcessor p;
    p.prepareToPlay (48000.0, 64);
    runBlock (p);
    const float presetCutoff = p.getMasterFxParams().sculptCutoff;
    const float presetTempo = p.getGlobalParams().bpm;

    // An unrelated edit pushes all fourteen values again, tempo unchanged.
    auto globals = p.getGlobalParams();
    globals.density = 0.5f;
    p.setGlobalParams (globals);
    runBlock (p);

    struct Move
    {
        const char* id;
        float away;
        float back;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        float (*sessionValue) (const TindrelAudioProcessor&);
    };
    const Move moves[] = {
        { "sculptCutoff", 0.2f, presetCutoff,
          [] (const TindrelAudioProcessor& q) { return q.getMasterFxParams().sculptCutoff; } },
        { "bpm", 150.0f, presetTempo, [] (const TindrelAudioProcessor& q) { return q.getGlobalParams().bpm; } },
    };
    for (const auto& move : moves)
    {
        SCOPED_TRACE (move.id);
        auto& host = parameter (p, move.id);
        // The second value equals what the session last pushed. Detecting host moves only by their
        // difference from that push would miss it, so moving away and back must both arrive.
        for (const float value : { move.away, move.back })
        {
            host.setValueNotifyingHost (host.convertTo0to1 (value));
            runBlock (p);
            // The value has been through the 0 to 1 range and back, so a small rounding error is
            // allowed.
            EXPECT_NEAR (move.sessionValue (p), value, 1e-3f);
        }
    }
}

TEST (HostParameters, HostAutomationSentAgainOverAnEditWins)
{
    TindrelAudioProcessor p;
    p.prepareToPlay (48000.0, 64);
    auto& density = parameter (p, "density");
    density.setValueNotifyingHost (0.3f);
    runBlock (p);
    ASSERT_FLOAT_EQ (p.getGlobalParams().density, 0.3f);

    auto globals = p.getGlobalParams();
    globals.density = 0.6f;
    p.setGlobalParams (globals);
    // Order matters: the edit has just pushed 0.6 to the parameter, then the host writes 0.3 over
    // it. The later write must win, although 0.3 is also the last value the session took from the
    // host.
    density.setValueNotifyingHost (0.3f); // the host's automation lane, unchanged, before the next block
    runBlock (p);
    EXPECT_FLOAT_EQ (p.getGlobalParams().density, 0.3f) << "the session must follow what the host shows";
    EXPECT_FLOAT_EQ (density.getValue(), 0.3f);

    // The edit's echo alone still leaves the edit in place.
    globals.density = 0.7f;
    // Here the parameter holds only the session's own push of 0.7, which the block must not
    // mistake for a host move.
    p.setGlobalParams (globals);
    runBlock (p);
    EXPECT_FLOAT_EQ (p.getGlobalParams().density, 0.7f);
}

TEST (HostParameters, SessionWritersPushTheFourteenValuesToTheHost)
{
    TindrelAudioProcessor p;
    auto master = p.getMasterFxParams();
    master.dryLevel = 0.25f;
    master.masterGain = 1.1f;
    p.setMasterFxParams (master);
    // getValue() is normalised, so it is converted back before comparing. No block runs in this
    // test: the setter itself must have pushed.
    EXPECT_NEAR (parameter (p, "fxDryLevel").convertFrom0to1 (parameter (p, "fxDryLevel").getValue()), 0.25f, 1e-5f);
    EXPECT_NEAR (parameter (p, "masterGain").convertFrom0to1 (parameter (p, "masterGain").getValue()), 1.1f, 1e-5f);

    auto globals = p.getGlobalParams();
    globals.density = 0.4f;
    p.setGlobalParams (globals);
    EXPECT_NEAR (parameter (p, "density").convertFrom0to1 (parameter (p, "density").getValue()), 0.4f, 1e-5f);
    EXPECT_TRUE (p.isSessionModified());
}

TEST (HostParameters, ABlockBetweenAnEditAndItsHostPushKeepsTheEdit)
{
    // A writer that has stored its value but not yet pushed it must not be
    // reverted by the next block copying the stale host value back.
    TindrelAudioProcessor p;
    p.prepareToPlay (48000.0, 64);
    runBlock (p);

    std::atomic<bool> stop{ false };
    std::thread audio (
        [&]
        {
            // Blocks of 32 samples stay within the prepared 64 and come round faster, giving more
            // chances to land between the store and the push.
            juce::AudioBuffer<float> buffer (2, 32);
            juce::MidiBuffer midi;
            while (!stop)
                p.processBlock (buffer, midi);
        });

    for (int i = 0; i < 2000; ++i)
    {
        auto globals = p.getGlobalParams();
        // Cycles through 0.00 to 0.99, so neighbouring edits differ by at least 0.01. A reverted
        // edit therefore stands far outside the 1e-5 tolerance.
        globals.tightness = (float)(i % 100) / 100.0f;
        p.setGlobalParams (globals);
        ASSERT_NEAR (p.getGlobalParams().tightness, (float)(i % 100) / 100.0f, 1e-5f) << "edit " << i << " was reverted";
    }
    stop = true;
    audio.join();
    // The last edit is i = 1999, and 1999 % 100 = 99 gives 0.99.
    EXPECT_NEAR (p.getGlobalParams().tightness, 0.99f, 1e-5f);
}

TEST (HostParameters, SetGlobalParamsClampsCountAndBankAndIgnoresTinyTempoMoves)
{
    TindrelAudioProcessor p;
    auto g = p.getGlobalParams();
    // Both values lie below their range: the count is raised to 1 and the bank to 0.
    g.activeVoiceCount = 0;
    g.editPattern = -2;
    p.setGlobalParams (g);
    EXPECT_EQ (p.getGlobalParams().activeVoiceCount, 1);
    EXPECT_EQ (p.getGlobalParams().editPattern, 0);

    TindrelAudioProcessor fresh;
    g = fresh.getGlobalParams();
    // A tempo move of 0.005, a bank switch and a drift change together must not mark the session
    // modified.
    g.bpm += 0.005f;
    g.editPattern = 2;
    g.globalDrift = 0.9f;
    fresh.setGlobalParams (g);
    EXPECT_FALSE (fresh.isSessionModified());
    // One above the upper limit: stored as 10, and this time the session does count as modified.
    g.activeVoiceCount = 11;
    fresh.setGlobalParams (g);
    EXPECT_EQ (fresh.getGlobalParams().activeVoiceCount, 10);
    EXPECT_TRUE (fresh.isSessionModified());
}

TEST (ProcessorShell, BusLayoutsNeedAStereoOutput)
{
    TindrelAudioProcessor p;
    juce::AudioProcessor::BusesLayout mono;
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    EXPECT_FALSE (p.checkBusesLayoutSupported (mono));

    juce::AudioProcessor::BusesLayout stereoWithInput;
    // A mono input is no obstacle as long as the output is stereo.
    stereoWithInput.inputBuses.add (juce::AudioChannelSet::mono());
    stereoWithInput.outputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_TRUE (p.isBusesLayoutSupported (stereoWithInput));
}

TEST (ProcessorShell, AnswersTheHostsFixedQuestions)
{
    TindrelAudioProcessor p;
    EXPECT_EQ (p.getName(), "Tindrel");
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 1.8);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_TRUE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    // The indices just outside each end of the program list give an empty name.
    EXPECT_EQ (p.getProgramName (-1), "");
    EXPECT_EQ (p.getProgramName (p.getNumPrograms()), "");
}

TEST (ProcessorShell, ZeroLengthBlockEchoesNoInputMidi)
{
    TindrelAudioProcessor p;
    p.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 0);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8)100), 0);
    p.processBlock (buffer, midi);
    // The same buffer carries MIDI in and out, so a note left in it would go back to the host as
    // output.
    EXPECT_TRUE (midi.isEmpty());
}
