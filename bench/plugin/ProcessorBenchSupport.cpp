#include "ProcessorBenchSupport.h"

#include <cstdlib>
#include <ctime>
#include <string>

namespace TindrelBench
{

using namespace Tindrel;

namespace
{
    char benchHome[] = "/tmp/tindrel-bench-home-XXXXXX";

    void removeBenchHome()
    {
        juce::File (benchHome).deleteRecursively();
    }

    // The heaviest role/model pairs by tindrel_dsp_bench's SubVoiceSample (layers on):
    // Wire Scrape, Rubber Membrane, Hollow Sub, Chest Thump, Horsehair Bow,
    // Vinyl Drag, Tectonic Rumble, Sandpaper Brush, Sub Drop, Insect Click.
    constexpr std::array<std::array<int, 2>, kNumVoices> kHeaviestModels{ {
        { 4, 2 },
        { 0, 2 },
        { 0, 0 },
        { 0, 1 },
        { 4, 0 },
        { 4, 4 },
        { 0, 4 },
        { 4, 1 },
        { 0, 3 },
        { 2, 2 },
    } };

    // NoirSpace, StepFilter, Crystals and WornTape: the heaviest by EffectSlotFrame.
    constexpr std::array<int, kNumFxSlots> kHeaviestEffects{ 12, 7, 9, 8 };
} // namespace

void ensureBenchEnvironment()
{
    static const bool started = []
    {
        // The processor reads favourites and update state from HOME: never the user's own.
        if (mkdtemp (benchHome) != nullptr)
        {
            setenv ("HOME", benchHome, 1);
            setenv ("XDG_CONFIG_HOME", (std::string (benchHome) + "/.config").c_str(), 1);
            std::atexit (removeBenchHome);
        }
        // Never shut down: JUCE's own statics may already be gone when this
        // program's statics are destroyed.
        juce::initialiseJuce_GUI();
        return true;
    }();
    (void)started;
}

double threadCpuSeconds() noexcept
{
    timespec now{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double)now.tv_sec + 1.0e-9 * (double)now.tv_nsec;
}

void loadStressSession (TindrelAudioProcessor& processor)
{
    auto globals = processor.getGlobalParams();
    globals.activeVoiceCount = kNumVoices;
    globals.density = 1.0f;
    globals.chainMode = 0;
    globals.editPattern = 0;
    globals.globalSignal = 0.4f;
    globals.globalAlien = 0.4f;
    processor.setGlobalParams (globals);

    for (int v = 0; v < kNumVoices; ++v)
    {
        auto voice = processor.getVoiceParams (v);
        voice.role = kHeaviestModels[(size_t)v][0];
        voice.model = kHeaviestModels[(size_t)v][1];
        voice.decay = 1.0f;
        voice.drift = 1.0f;
        voice.muted = false;
        voice.soloed = false;
        processor.setVoiceParams (v, voice);
        processor.setLaneLength (0, v, kNumSteps);
        for (int s = 0; s < kNumSteps; ++s)
            processor.setStepCell (0, v, s, { (std::uint8_t)StepLevel::Accent, 4, 1.0f, 0.0f });
    }

    auto master = processor.getMasterFxParams();
    for (int i = 0; i < kNumFxSlots; ++i)
        master.slots[(size_t)i] = { kHeaviestEffects[(size_t)i], true, 0.6f, 0.6f, 0.6f, 0.6f };
    master.sculptOn = true;
    master.punch = 0.6f;
    master.orbitOn = true;
    for (auto& lfo : master.lfos)
    {
        lfo.enabled = true;
        lfo.depth = 0.5f;
    }
    processor.setMasterFxParams (master);

    for (int knob = 0; knob < kNumKnobLfos; ++knob)
        processor.setKnobLfoConfig (knob, { true, knob % kNumLfoShapes, knob % kNumRates, 0.35f, true });
    processor.setPlaying (true);
}

} // namespace TindrelBench
