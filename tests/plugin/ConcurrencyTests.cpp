// An audio thread plays while the message thread edits, mutates, undoes, loads
// presets and restores state. Run under ThreadSanitizer, any unguarded sharing
// between the two shows up as a report; in every build the output stays finite.

#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

using namespace Tindrel;

namespace
{
// Both prepareToPlay and the render buffer use this size, so a block is exactly as long as the
// processor was prepared for.
constexpr int kBlockSize = 256;

// Renders blocks on its own thread until destroyed; counts non-finite samples.
class AudioThread
{
public:
    // The thread starts in the constructor body, after prepareToPlay has returned and the atomics
    // that run() reads are initialised, so rendering cannot overlap preparation.
    explicit AudioThread (TindrelAudioProcessor& p) : processor (p)
    {
        processor.prepareToPlay (48000.0, kBlockSize);
        thread = std::thread ([this] { run(); });
    }

    // Sets the flag before joining: run() finishes its current block, sees the flag and returns.
    // Destroying a joinable std::thread would terminate the program. The processor is held by
    // reference and must outlive this object.
    ~AudioThread()
    {
        stopping = true;
        thread.join();
    }

    int blocksRendered() const noexcept { return blocks.load(); }
    int nonFiniteSamples() const noexcept { return nonFinite.load(); }

    // Lets the audio thread run a few blocks, so every edit overlaps real rendering.
    void waitForBlocks (int count) const
    {
        // The target counts from the moment of the call, so the block that satisfies a count of 1
        // may already have been under way. The loop ends only through run() advancing the counter.
        const int target = blocks.load() + count;
        while (blocks.load() < target)
            std::this_thread::yield();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, kBlockSize);
        juce::MidiBuffer midi;
        // Reserves event storage up front, so adding the few events per block need not grow the
        // buffer.
        midi.ensureSize (4096);
        for (int b = 0; !stopping; ++b)
        {
            // processBlock receives this buffer by non-const reference and may leave its own
            // events in it; clearing keeps them from being fed back as input.
            midi.clear();
            // Blocks 0, 4, 8 and so on start a note. The modulo keeps the note between 36 and 36 +
            // kNumVoices - 1.
            if (b % 4 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + b % kNumVoices, (juce::uint8)100), 0);
            // The controller value climbs by one per block and wraps after 127, so block 130 sends
            // 2.
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, b % 128), 1);
            processor.processBlock (buffer, midi);
            // Counts samples, not blocks: one wholly bad block adds 2 x 256 = 512.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < kBlockSize; ++i)
                    if (!std::isfinite (buffer.getSample (ch, i)))
                        nonFinite.fetch_add (1);
            // Raised only after the samples were checked, so a block seen by waitForBlocks() has
            // its bad samples in nonFinite already.
            blocks.fetch_add (1);
        }
    }

    TindrelAudioProcessor& processor;
    std::atomic<bool> stopping{ false };
    std::atomic<int> blocks{ 0 }, nonFinite{ 0 };
    std::thread thread;
};

struct NamedEdit
{
    const char* name;
    std::function<void (TindrelAudioProcessor&, int round)> apply;
};

// Everything the editor and a host do to a playing instance.
std::vector<NamedEdit> messageThreadEdits()
{
    // Arguments depend only on the round number, so each run issues the same edits in the same
    // order; just the interleaving with the audio thread varies.
    return {
        { "global params",
          [] (TindrelAudioProcessor& p, int round)
          {
              auto g = p.getGlobalParams();
              // Over 24 rounds this sweeps the tempo from 90 to 113.
              g.bpm = 90.0f + (float)(round % 60);
              g.activeVoiceCount = 1 + round % kNumVoices;
              g.editPattern = round % kNumBanks;
              p.setGlobalParams (g);
          } },
        { "voice params",
          [] (TindrelAudioProcessor& p, int round)
          {
              auto v = p.getVoiceParams (round % kNumVoices);
              v.model = round % 6;
              // Runs from 0.1 in round 0 to 0.9 in round 8, then starts over.
              v.decay = 0.1f + 0.1f * (float)(round % 9);
              p.setVoiceParams (round % kNumVoices, v);
          } },
        { "steps",
          [] (TindrelAudioProcessor& p, int round)
          {
              p.setStepCell (round % kNumBanks, round % kNumVoices, round % kNumSteps, { 3, 2, 0.9f, 0.1f });
              // Lane lengths go from 3 to 16: round 13 sets 16, round 14 is back at 3.
              p.setLaneLength (0, round % kNumVoices, 3 + round % 14);
          } },
        { "master fx",
          [] (TindrelAudioProcessor& p, int round)
          {
              auto m = p.getMasterFxParams();
              // The two moduli reach all four on/off pairs: round 0 both on, 1 both off, 2 sculpt
              // only, 3 orbit only.
              m.sculptOn = round % 2 == 0;
              m.orbitOn = round % 3 == 0;
              p.setMasterFxParams (m);
              p.setFxSlotParams (round % kNumFxSlots, { 1 + round % 13, true, 0.4f, 0.6f, 0.5f, 0.5f });
          } },
        { "knob lfos",
          [] (TindrelAudioProcessor& p, int round)
          {
              p.setKnobLfoConfig (round % kNumKnobLfos, { true, round % kNumLfoShapes, round % kNumRates, 0.5f, true });
              // Rounds 0, 7, 14 and 21 wipe the config that was set just before.
              if (round % 7 == 0)
                  p.clearAllKnobLfos();
          } },
        { "mutations",
          [] (TindrelAudioProcessor& p, int round)
          {
              switch (round % 5)
              {
                  case 0:
                      p.mutateAll();
                      break;
                  case 1:
                      p.mutateSingleVoice (round % kNumVoices);
                      break;
                  case 2:
                      p.mutateGroove (true);
                      break;
                  case 3:
                      p.randomizeAllFx();
                      break;
                  default:
                      p.createVariationInBank (0, 1, 0.5f);
                      break;
              }
          } },
        { "undo and redo",
          [] (TindrelAudioProcessor& p, int)
          {
              // The results are ignored, so running out of steps in either direction is no failure
              // here.
              p.undo();
              p.redo();
              p.undo();
          } },
        { "presets", [] (TindrelAudioProcessor& p, int round) { p.loadPreset ((round * 37) % kNumFactoryPresets); } },
        { "state save and restore",
          [] (TindrelAudioProcessor& p, int)
          {
              juce::MemoryBlock state;
              p.getStateInformation (state);
              p.setStateInformation (state.getData(), (int)state.getSize());
          } },
        { "transport and auditions",
          [] (TindrelAudioProcessor& p, int round)
          {
              // False in rounds 0, 5, 10, 15 and 20, so the audition that follows is also tried
              // with the transport told to stop.
              p.setPlaying (round % 5 != 0);
              p.triggerAudition (round % kNumVoices, 0.7f);
              if (round % 11 == 0)
                  p.panicResetAudio();
              (void)p.getVisualTelemetry();
              (void)p.getKnobLfoLiveValue (round % kNumKnobLfos);
          } },
    };
}

TEST (Concurrency, MessageThreadEditsWhileTheAudioThreadPlays)
{
    // Declared outside the inner scope, so the audio thread is joined before the processor goes
    // away.
    TindrelAudioProcessor processor;
    processor.setPlaying (true);
    const auto edits = messageThreadEdits();
    // Enough rounds for each literal modulus above except the tempo's 60 to complete a cycle; the
    // longest of them is 14.
    constexpr int kRounds = 24;
    {
        AudioThread audio (processor);
        for (int round = 0; round < kRounds; ++round)
            for (const auto& edit : edits)
            {
                SCOPED_TRACE (edit.name);
                edit.apply (processor, round);
                audio.waitForBlocks (1);
                // Async host notifications land on the message thread, as in a host.
                juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
            }
        EXPECT_EQ (audio.nonFiniteSamples(), 0);
        // Ten edits in 24 rounds wait for 240 blocks in all; the strict comparison asks for at
        // least one more, rendered outside those waits.
        EXPECT_GT (audio.blocksRendered(), kRounds * (int)edits.size());
    }
}

// A host may restore state from its own thread while the editor loads presets.
TEST (Concurrency, HostThreadRestoresWhileTheMessageThreadLoadsPresets)
{
    TindrelAudioProcessor processor;
    processor.setPlaying (true);
    juce::MemoryBlock state;
    // The snapshot is taken before any other thread exists; afterwards the host thread only reads
    // it.
    processor.loadPreset (5);
    processor.getStateInformation (state);
    {
        AudioThread audio (processor);
        // Restores run unpaced, while each preset load below waits for a block, so the two loops
        // drift against each other.
        std::thread host (
            [&]
            {
                for (int i = 0; i < 40; ++i)
                    processor.setStateInformation (state.getData(), (int)state.getSize());
            });
        for (int i = 0; i < 40; ++i)
        {
            processor.loadPreset (i * 4);
            audio.waitForBlocks (1);
        }
        // Joined before the count is read, so all 40 restores are covered, and before the thread
        // object is destroyed.
        host.join();
        EXPECT_EQ (audio.nonFiniteSamples(), 0);
    }
}

} // namespace
