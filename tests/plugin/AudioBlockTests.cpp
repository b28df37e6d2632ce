/*
 * Drives the processor directly, without a host, and checks the MIDI and audio that come out of
 * processBlock. BlockRunner owns a prepared processor, feeds it block by block and turns each
 * event's offset into a sample count since the start of the run. A test sets parameters, cells or
 * the transport, calls run, and then reads the collected events or the buffer. Events and position
 * carry on from one run call to the next, so a test that cares only for later events has to clear
 * the list itself.
 */
#include "plugin/PluginProcessor.h"
#include "support/AllocationCounter.h"
#include "support/TestPlayHead.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tindrel;

namespace
{
struct NoteEvent
{
    bool on;
    int note;
    int velocity;
    juce::int64 sample; // since the start of the run
};

// Runs the processor block by block, collecting the MIDI it sends.
struct BlockRunner
{
    TindrelAudioProcessor processor;
    int blockSize = 256;
    double sampleRate = 48000.0;
    juce::int64 position = 0;
    std::vector<NoteEvent> sent;
    // Used again for each block, so after run it holds the output of the last block only. Its
    // length has to agree with blockSize.
    juce::AudioBuffer<float> buffer{ 2, 256 };

    // The member initialisers have run by now, so the rate and block size passed here are the
    // defaults above.
    BlockRunner() { processor.prepareToPlay (sampleRate, blockSize); }

    // The input goes into the first block only and later blocks start with an empty buffer, so its
    // offsets have to be smaller than blockSize.
    void run (int blocks, juce::MidiBuffer input = {})
    {
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                midi.swapWith (input);
            // The buffer serves both ways: it brings the input in and holds the processor's own
            // output afterwards.
            processor.processBlock (buffer, midi);
            for (const auto m : midi)
            {
                const auto msg = m.getMessage();
                if (msg.isNoteOnOrOff())
                    sent.push_back ({ msg.isNoteOn(), msg.getNoteNumber(), msg.getVelocity(), position + m.samplePosition });
            }
            position += blockSize;
        }
    }

    std::vector<NoteEvent> noteOns() const
    {
        std::vector<NoteEvent> ons;
        for (const auto& e : sent)
            if (e.on)
                ons.push_back (e);
        return ons;
    }
};

// Lane 0 alone plays an accent on every step: no swing, thinning, chain or LFOs.
void makeSteadyAccents (TindrelAudioProcessor& p, float bpm = 120.0f)
{
    // Starts from the current parameters, so the fields not named here keep their values. At 120
    // BPM and speed 1 a step lasts 6000 samples.
    auto g = p.getGlobalParams();
    g.bpm = bpm;
    g.gravity = 0.0f;
    g.density = 1.0f;
    g.speed = 1;
    g.chainMode = 0;
    g.editPattern = 0;
    g.activeVoiceCount = 1;
    p.setGlobalParams (g);
    // A knob LFO could move the values just set and with them the step times.
    p.clearAllKnobLfos();
    for (int s = 0; s < kNumSteps; ++s)
        p.setStepCell (0, 0, s, { 3, 1, 1.0f, 0.0f });
    p.setLaneLength (0, 0, 16);
}

// All notes share one velocity and channel 1. Each pair is a note number and its offset within the
// block.
juce::MidiBuffer notes (std::initializer_list<std::pair<int, int>> noteAndSample, int velocity = 100)
{
    juce::MidiBuffer midi;
    for (const auto& [note, sample] : noteAndSample)
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8)velocity), sample);
    return midi;
}
} // namespace

TEST (AudioBlock, IncomingNotesPlayTheirVoicesAndEchoAsVoiceNotes)
{
    BlockRunner r;
    auto g = r.processor.getGlobalParams();
    g.activeVoiceCount = 6;
    r.processor.setGlobalParams (g);
    // Five notes go in and three come out: 55 belongs to slot 9, which is not among the six active
    // ones, and 35 would be slot -1.
    r.run (1, notes ({ { 38, 10 }, { 37, 20 }, { 55, 30 }, { 35, 40 }, { 45, 50 } }));
    const auto ons = r.noteOns();
    ASSERT_EQ (ons.size(), 3u);
    EXPECT_EQ (ons[0].note, 38); // table match: slot 1
    EXPECT_EQ (ons[0].sample, 10);
    EXPECT_EQ (ons[0].velocity, 100);
    EXPECT_EQ (ons[1].note, 38); // 37 - 36 = slot 1 as well
    EXPECT_EQ (ons[1].sample, 20);
    EXPECT_EQ (ons[2].note, 45); // slot 3
}

TEST (AudioBlock, ARetriggerSendsTheNoteOffFirstAndTheLastOffFollowsTheNoteLength)
{
    BlockRunner r;
    // The second hit comes while the first note still sounds, since that one would end at 5 + 1680
    // = 1685. Its note-off is moved forward to sample 15 and must not be sent again at 1685.
    r.run (1, notes ({ { 36, 5 }, { 36, 15 } }));
    // Eleven blocks make 2816 samples, enough to pass the last note-off at 1695.
    r.run (10);
    ASSERT_EQ (r.sent.size(), 4u);
    EXPECT_TRUE (r.sent[0].on);
    EXPECT_FALSE (r.sent[1].on);
    EXPECT_EQ (r.sent[1].sample, 15);
    EXPECT_TRUE (r.sent[2].on);
    EXPECT_FALSE (r.sent[3].on);
    EXPECT_EQ (r.sent[3].sample, 15 + 1680);
}

// Note-offs due inside one span, in another order than their slots, and one due
// on the first frame of a block.
TEST (AudioBlock, NoteOffsOfSeveralSlotsLeaveInTimeOrder)
{
    BlockRunner r;
    auto g = r.processor.getGlobalParams();
    g.activeVoiceCount = 4;
    r.processor.setGlobalParams (g);
    // Slot 1 starts before slot 0, so going through the slots in number order would send the offs
    // in the wrong order. The third one is due at 112 + 1680 = 1792 = 7 * 256, the first frame of
    // block 7 counted from 0.
    r.run (1, notes ({ { 38, 5 }, { 36, 40 }, { 45, 112 } }));
    r.run (10);
    struct Expected
    {
        bool on;
        int note;
        juce::int64 sample;
    };
    const Expected expected[] = { { true, 38, 5 },     { true, 36, 40 },    { true, 45, 112 },
                                  { false, 38, 1685 }, { false, 36, 1720 }, { false, 45, 1792 } };
    ASSERT_EQ (r.sent.size(), std::size (expected));
    for (size_t i = 0; i < r.sent.size(); ++i)
    {
        EXPECT_EQ (r.sent[i].on, expected[i].on) << "event " << i;
        EXPECT_EQ (r.sent[i].note, expected[i].note) << "event " << i;
        EXPECT_EQ (r.sent[i].sample, expected[i].sample) << "event " << i;
    }
}

TEST (AudioBlock, VelocitiesMapToMidiBytes)
{
    struct Case
    {
        int inputVelocity;
        int expectedByte;
    };
    for (const auto c : { Case{ 1, 1 }, Case{ 127, 127 } })
    {
        BlockRunner r;
        r.run (1, notes ({ { 36, 0 } }, c.inputVelocity));
        ASSERT_FALSE (r.noteOns().empty());
        EXPECT_EQ (r.noteOns()[0].velocity, c.expectedByte);
    }
    BlockRunner audition;
    // 0.02 is raised to 0.1, and 0.1 * 127 = 12.7 is cut to 12. In the same way 0.5 gives 63.5 and
    // then 63.
    audition.processor.triggerAudition (3, 0.02f);
    audition.processor.triggerAudition (0, 0.5f);
    // The slots end at 9, so this request must produce no note, which the count of two below
    // confirms.
    audition.processor.triggerAudition (10, 1.0f);
    audition.run (1);
    const auto ons = audition.noteOns();
    ASSERT_EQ (ons.size(), 2u);
    EXPECT_EQ (ons[0].sample, 0);
    // Both notes leave on sample 0 and their order is left open, so each is picked by its note
    // number.
    const auto& slot3 = ons[0].note == 45 ? ons[0] : ons[1];
    const auto& slot0 = ons[0].note == 36 ? ons[0] : ons[1];
    EXPECT_EQ (slot3.velocity, 12); // 0.1 after the clamp
    EXPECT_EQ (slot0.velocity, 63);
}

TEST (AudioBlock, AuditionAboveTheVoiceCountWaitsForTheCountToGrow)
{
    BlockRunner r;
    auto g = r.processor.getGlobalParams();
    g.activeVoiceCount = 2;
    r.processor.setGlobalParams (g);
    // Slot 4 needs a voice count of at least 5. With 2 active the request must be neither played
    // nor dropped, and it sounds once the count is raised.
    r.processor.triggerAudition (4, 0.8f);
    r.run (2);
    EXPECT_TRUE (r.noteOns().empty());
    g.activeVoiceCount = 5;
    r.processor.setGlobalParams (g);
    r.run (1);
    ASSERT_EQ (r.noteOns().size(), 1u);
    EXPECT_EQ (r.noteOns()[0].note, 46);
}

TEST (AudioBlock, HostTransportDrivesTheStepsAtExactSamples)
{
    BlockRunner r;
    TindrelTest::TestPlayHead head;
    head.bpm = 120.0;
    r.processor.setPlayHead (&head);
    makeSteadyAccents (r.processor);

    for (int b = 0; b < 100; ++b)
    {
        r.run (1);
        // Advanced after the block, so during each call the play head gives the position of that
        // block's first sample.
        head.advance (r.blockSize, r.sampleRate);
    }
    const auto ons = r.noteOns();
    ASSERT_GE (ons.size(), 4u);
    for (size_t i = 0; i < ons.size(); ++i)
    {
        EXPECT_EQ (ons[i].note, 36);
        // 48000 * 60 / 120 / 4 = 6000 samples a step, without a remainder, so the times can be
        // compared exactly. The 25600 samples rendered reach step 4.
        EXPECT_EQ (ons[i].sample, (juce::int64)i * 6000) << "step " << i;
    }
    // The play head is declared after the runner and so destroyed before it; the processor must
    // not be left holding its address.
    r.processor.setPlayHead (nullptr);
}

TEST (AudioBlock, HostTempoAtOrBelowTwentyIsIgnored)
{
    for (const double hostTempo : { 20.0, 21.0 })
    {
        BlockRunner r;
        TindrelTest::TestPlayHead head;
        head.bpm = hostTempo;
        r.processor.setPlayHead (&head);
        makeSteadyAccents (r.processor, 240.0f);
        // The position stays at 0: only the tempo of the internal reading matters
        // for where step 1 falls within the first blocks.
        head.givesPosition = false;
        r.processor.setPlaying (true);
        r.run (200); // 21 BPM is 34286 samples a step
        const auto ons = r.noteOns();
        ASSERT_GE (ons.size(), 2u);
        // A host tempo of 20 is passed over for the processor's own 240 BPM, or 3000 samples a
        // step, while 21 is followed. As 34285.7 is no whole number, the check allows one sample.
        const double samplesPerStep = 48000.0 * 60.0 / (hostTempo > 20.0 ? hostTempo : 240.0) / 4.0;
        EXPECT_NEAR ((double)ons[1].sample, samplesPerStep, 1.0) << hostTempo;
        r.processor.setPlayHead (nullptr);
    }
}

TEST (AudioBlock, OutputIsFiniteAndTheMidiInputNeverEchoes)
{
    BlockRunner r;
    r.processor.setPlaying (true);
    juce::MidiBuffer input;
    input.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 3);
    // Note 100 is in no voice's table entry, and 100 - 36 = 64 is far beyond the last slot. The
    // sequencer is running, so other notes may well appear in the output.
    input.addEvent (juce::MidiMessage::noteOn (1, 100, (juce::uint8)90), 4);
    r.run (1, input);
    for (const auto& e : r.sent)
        EXPECT_NE (e.note, 100);
    r.run (400);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < r.blockSize; ++i)
            ASSERT_TRUE (std::isfinite (r.buffer.getSample (ch, i)));
}

TEST (AudioBlock, BuffersWithFewerThanTwoChannelsPlayTheirFirstChannelAndKeepTheMidi)
{
    for (const int channels : { 1, 0 })
    {
        SCOPED_TRACE (channels);
        BlockRunner r;
        r.buffer.setSize (channels, r.blockSize);
        // Recording runs along so that the recorder, too, meets blocks with one channel or none.
        ASSERT_TRUE (r.processor.startWavRecording());
        r.run (1, notes ({ { 36, 0 } }));
        r.run (3);
        const auto take = r.processor.stopWavRecording();
        // The take is a real file on disk and is of no further use here.
        take.deleteFile();
        ASSERT_EQ (r.noteOns().size(), 1u);
        if (channels == 1)
            EXPECT_GT (r.buffer.getMagnitude (0, 0, r.blockSize), 0.0f);
    }
}

TEST (AudioBlock, PlayingAllocatesNothingOnTheAudioThread)
{
    BlockRunner r;
    auto g = r.processor.getGlobalParams();
    g.activeVoiceCount = 10;
    g.density = 1.0f;
    r.processor.setGlobalParams (g);
    // The heaviest load the cells can give here: each step of each voice is an accent with four
    // ratchets.
    for (int v = 0; v < kNumVoices; ++v)
        for (int s = 0; s < kNumSteps; ++s)
            r.processor.setStepCell (0, v, s, { 3, 4, 1.0f, 0.0f });
    r.processor.setPlaying (true);
    // Whatever is allocated on first use happens in these blocks and is not counted.
    r.run (50); // warm-up

    juce::MidiBuffer midi;
    // Room is reserved up front so that the buffer need not grow inside processBlock, where that
    // would count as an allocation.
    midi.ensureSize (4096);
    juce::AudioBuffer<float> buffer (2, r.blockSize);
    std::size_t allocations = 0;
    for (int b = 0; b < 200; ++b)
    {
        midi.clear();
        for (int n = 0; n < 8; ++n)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36 + n, (juce::uint8)100), n * 7);
        r.processor.triggerAudition (b % 10, 0.7f);
        // Created after the input is filled and the audition requested, so what these allocate is
        // not counted.
        const TindrelTest::ScopedAllocationCounter counter;
        r.processor.processBlock (buffer, midi);
        allocations += counter.count();
    }
    EXPECT_EQ (allocations, 0u);
}

TEST (AudioBlock, StopRewindsTheSequencerAtTheNextBlock)
{
    BlockRunner r;
    makeSteadyAccents (r.processor);
    // Only step 0 is left to sound, so a note right after the restart can come from nowhere else.
    for (int s = 1; s < kNumSteps; ++s)
        r.processor.setStepCell (0, 0, s, {});
    r.processor.setPlaying (true);
    // 40 blocks are 10240 samples, which is inside step 1; without a rewind the sequencer would
    // carry on from there and stay silent.
    r.run (40);
    r.processor.setPlaying (false);
    r.run (2);
    // Drops the notes of the first run but leaves the position alone, so the restart sample is
    // still counted from the very beginning.
    r.sent.clear();
    const auto restart = r.position;
    r.processor.setPlaying (true);
    r.run (2);
    ASSERT_FALSE (r.noteOns().empty());
    EXPECT_EQ (r.noteOns()[0].sample, restart); // step 0 again
}
