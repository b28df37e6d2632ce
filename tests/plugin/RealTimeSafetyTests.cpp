// The audio block never allocates, waits on a lock other than the session spin
// lock and the mapper's try-lock, or touches files and sockets: every factory
// preset plays with MIDI in, auditions, a recording running and a state
// restore arriving from another thread.

#include "plugin/PluginProcessor.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Tindrel;

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 512;
constexpr int kBlocksPerPreset = 94; // one second
constexpr int kShards = 6;
constexpr int kPresetsPerShard = kNumFactoryPresets / kShards;
static_assert (kPresetsPerShard * kShards == kNumFactoryPresets);

// Session-only targets: a controller on one of the fourteen host parameters
// notifies the host through JUCE's parameter listeners, which lock.
constexpr int kVoiceKnobController = 20;
constexpr int kLfoDepthController = 21;
constexpr int kOrbitRadiusController = 22;
constexpr int kPadNote = 60;

// Another thread that restores a saved state when asked, while blocks keep running.
class StateRestorer
{
public:
    explicit StateRestorer (TindrelAudioProcessor& p) : processor (p), thread ([this] { run(); }) {}

    ~StateRestorer()
    {
        stopping = true;
        thread.join();
    }

    void request (const juce::MemoryBlock& state)
    {
        data = state;
        pending = true;
    }

    bool isPending() const noexcept { return pending.load(); }

private:
    void run()
    {
        while (!stopping)
        {
            if (pending)
            {
                processor.setStateInformation (data.getData(), (int)data.getSize());
                pending = false;
            }
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    }

    TindrelAudioProcessor& processor;
    juce::MemoryBlock data;
    std::atomic<bool> pending{ false }, stopping{ false };
    std::thread thread;
};

// What the audio thread sees of one shard: totals and the first offender.
struct WatchTotals
{
    std::size_t allocations = 0;
    std::size_t blockingCalls = 0;
    const char* firstBlockingCall = nullptr;
    juce::String firstOffendingPreset;

    void add (const TindrelTest::ScopedRealTimeWatch& watch, const juce::String& preset)
    {
        if ((watch.allocations() > 0 || watch.blockingCalls() > 0) && firstOffendingPreset.isEmpty())
            firstOffendingPreset = preset;
        if (firstBlockingCall == nullptr)
            firstBlockingCall = watch.firstBlockingCall();
        allocations += watch.allocations();
        blockingCalls += watch.blockingCalls();
    }
};

struct LiveProcessor
{
    TindrelAudioProcessor processor;
    juce::AudioBuffer<float> buffer{ 2, kBlockSize };
    juce::MidiBuffer midi;
    int blockCount = 0;

    LiveProcessor()
    {
        processor.prepareToPlay (kSampleRate, kBlockSize);
        midi.ensureSize (8192);
        learn (makeMidiTarget (MidiTargetKind::VoiceKnob, 2), juce::MidiMessage::controllerEvent (1, kVoiceKnobController, 64));
        learn (makeMidiTarget (MidiTargetKind::LfoDepth, 0), juce::MidiMessage::controllerEvent (1, kLfoDepthController, 64));
        learn (makeMidiTarget (MidiTargetKind::OrbitRadius), juce::MidiMessage::controllerEvent (1, kOrbitRadiusController, 64));
        learn (makeMidiTarget (MidiTargetKind::PadTrigger, 3), juce::MidiMessage::noteOn (1, kPadNote, (juce::uint8)100));
    }

    void learn (const MidiTarget& target, const juce::MidiMessage& message)
    {
        processor.getMidiMapper().armLearn (target);
        midi.clear();
        midi.addEvent (message, 0);
        processor.processBlock (buffer, midi);
    }

    // A player on the pads and three moving controllers, then one block.
    void playBlock (WatchTotals& totals, const juce::String& preset)
    {
        midi.clear();
        const int phase = blockCount++;
        for (int v = 0; v < kNumVoices; ++v)
            if ((phase + v) % 3 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + v, (juce::uint8) (40 + 8 * v)), (v * 37) % kBlockSize);
        midi.addEvent (juce::MidiMessage::noteOn (1, kPadNote, (juce::uint8)90), 5);
        for (const int controller : { kVoiceKnobController, kLfoDepthController, kOrbitRadiusController })
            midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, (phase * 7 + controller) % 128), 11);
        midi.addEvent (juce::MidiMessage::pitchWheel (1, (phase * 911) % 16384), 17);
        // Longer than a message holds inline: reading it as one would allocate.
        const juce::uint8 sysEx[] = { 0xf0, 0x7d, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xf7 };
        midi.addEvent (sysEx, (int)sizeof (sysEx), 23);
        processor.triggerAudition (phase % kNumVoices, 0.8f);

        const TindrelTest::ScopedRealTimeWatch watch;
        processor.processBlock (buffer, midi);
        totals.add (watch, preset);
    }
};

class RealTimeSafety : public ::testing::TestWithParam<int>
{
};

TEST_P (RealTimeSafety, FactoryPresetsPlayWithoutAllocatingBlockingOrFileAccess)
{
    LiveProcessor live;
    auto& processor = live.processor;
    processor.setPlaying (true);
    ASSERT_TRUE (processor.startWavRecording());

    WatchTotals totals;
    {
        StateRestorer restorer (processor);
        for (int i = 0; i < kPresetsPerShard; ++i)
        {
            const int preset = GetParam() * kPresetsPerShard + i;
            processor.loadPreset (preset);
            const auto name = processor.getFactoryPresets()[(size_t)preset].name;
            juce::MemoryBlock state;
            processor.getStateInformation (state);

            for (int b = 0; b < kBlocksPerPreset; ++b)
            {
                if (b == kBlocksPerPreset / 2)
                    restorer.request (state);
                live.playBlock (totals, name);
            }
            while (restorer.isPending())
                live.playBlock (totals, name);
        }
    }
    EXPECT_GT (processor.getRecordingDurationSeconds(), 0.0);
    EXPECT_TRUE (processor.stopWavRecording().existsAsFile());

    EXPECT_EQ (totals.allocations, 0u) << "first in " << totals.firstOffendingPreset;
    EXPECT_EQ (totals.blockingCalls, 0u) << "first call " << (totals.firstBlockingCall ? totals.firstBlockingCall : "-") << " in "
                                         << totals.firstOffendingPreset;
}

INSTANTIATE_TEST_SUITE_P (FactoryPresetShards, RealTimeSafety, ::testing::Range (0, kShards));

// The watch itself must see what it claims to see, or the test above proves nothing.
TEST (RealTimeWatch, SeesAllocationsLocksAndFileAccess)
{
    std::mutex mutex;
    const auto file = juce::File::createTempFile (".watch");
    {
        const TindrelTest::ScopedRealTimeWatch watch;
        auto* p = new int (3);
        asm volatile("" : : "r"(p) : "memory"); // keeps the pair from being folded away
        delete p;
        {
            const std::lock_guard<std::mutex> lock (mutex);
        }
        EXPECT_EQ (watch.allocations(), 1u);
        EXPECT_EQ (watch.blockingCalls(), 1u);
        EXPECT_STREQ (watch.firstBlockingCall(), "pthread_mutex_lock");
    }
    {
        const TindrelTest::ScopedRealTimeWatch watch;
        file.replaceWithText ("x");
        EXPECT_GE (watch.blockingCalls(), 2u); // open, write, close
        EXPECT_STREQ (watch.firstBlockingCall(), "open");
    }
    file.deleteFile();
}

} // namespace
