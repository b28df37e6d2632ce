// The open editor's cost on the message thread: its CPU share while the window
// sits on screen, and how long the painting of one frame takes.

#include "../plugin/ProcessorBenchSupport.h"

#include "ui/PluginEditor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <dlfcn.h>

using namespace Tindrel;

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 512;
constexpr int kSettleMilliseconds = 1500;
constexpr int kMeasuredMilliseconds = 10000;

// JUCE only looks up the window-manager atoms, and a bare Xvfb has none: made here, before
// JUCE opens its display, they let the window open. The connection stays open because the
// server forgets its atoms when its last client leaves.
const bool windowManagerAtomsMade = []
{
    auto* x11 = dlopen ("libX11.so.6", RTLD_NOW);
    if (x11 == nullptr)
        return false;
    using OpenDisplay = void* (*)(const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    const auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
    const auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
    void* display = openDisplay != nullptr && internAtom != nullptr ? openDisplay (nullptr) : nullptr;
    if (display == nullptr)
        return false;
    for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
                              "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        internAtom (display, name, 0);
    return true;
}();

// Times every paint of the editor by its window, without changing what is drawn. The
// time is the message thread's CPU time, so other programs on the machine do not count.
class FramePaintClock : public juce::CachedComponentImage
{
public:
    explicit FramePaintClock (juce::Component& component) : owner (component) {}

    void paint (juce::Graphics& g) override
    {
        const double start = TindrelBench::threadCpuSeconds();
        owner.paintEntireComponent (g, false);
        const double ms = 1000.0 * (TindrelBench::threadCpuSeconds() - start);
        ++frames;
        totalMs += ms;
        worstMs = std::max (worstMs, ms);
    }
    bool invalidateAll() override { return true; }
    bool invalidate (const juce::Rectangle<int>&) override { return true; }
    void releaseResources() override {}

    void reset() { frames = 0, totalMs = 0.0, worstMs = 0.0; }

    int frames = 0;
    double totalMs = 0.0;
    double worstMs = 0.0;

private:
    juce::Component& owner;
};

// Plays the processor at the pace of a 48 kHz / 512 audio device until stopped.
class PacedAudioThread
{
public:
    explicit PacedAudioThread (TindrelAudioProcessor& p) : processor (p)
    {
        thread = std::thread ([this] { run(); });
    }
    ~PacedAudioThread()
    {
        running = false;
        thread.join();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, kBlockSize);
        juce::MidiBuffer midi;
        const auto period = std::chrono::microseconds ((long long)(1.0e6 * kBlockSize / kSampleRate));
        auto next = std::chrono::steady_clock::now();
        while (running)
        {
            midi.clear();
            processor.processBlock (buffer, midi);
            next += period;
            std::this_thread::sleep_until (next);
        }
    }

    TindrelAudioProcessor& processor;
    std::atomic<bool> running{ true };
    std::thread thread;
};

enum class Scene
{
    Idle,
    PlayingKitGroove,
    PlayingMasterFx
};

// The editor at its opening size on the desktop (the Xvfb screen under scripts/bench.sh):
// it settles, then the message loop runs for ten seconds.
void EditorOnScreen (benchmark::State& state, Scene scene)
{
    TindrelBench::ensureBenchEnvironment();
    auto processor = std::make_unique<TindrelAudioProcessor>();
    processor->prepareToPlay (kSampleRate, kBlockSize);

    std::unique_ptr<juce::AudioProcessorEditor> window (processor->createEditor());
    auto& editor = dynamic_cast<TindrelAudioProcessorEditor&> (*window);
    if (scene == Scene::PlayingMasterFx)
        editor.setWorkspaceView (TindrelAudioProcessorEditor::MasterFx);
    juce::Component desktopWindow;
    desktopWindow.setOpaque (true); // as a host's or the standalone app's window
    desktopWindow.setSize (editor.getWidth(), editor.getHeight());
    desktopWindow.addAndMakeVisible (editor);
    auto* clock = new FramePaintClock (editor);
    editor.setCachedComponentImage (clock);
    desktopWindow.addToDesktop (0);
    desktopWindow.setVisible (true);

    std::unique_ptr<PacedAudioThread> audio;
    if (scene != Scene::Idle)
    {
        processor->setPlaying (true);
        audio = std::make_unique<PacedAudioThread> (*processor);
    }

    double cpuShare = 0.0;
    for (auto _ : state)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (kSettleMilliseconds);
        clock->reset();
        const double cpuStart = TindrelBench::threadCpuSeconds();
        const double wallStart = juce::Time::getMillisecondCounterHiRes();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (kMeasuredMilliseconds);
        const double wallSeconds = (juce::Time::getMillisecondCounterHiRes() - wallStart) / 1000.0;
        cpuShare = (TindrelBench::threadCpuSeconds() - cpuStart) / wallSeconds;
        state.SetIterationTime (wallSeconds);
    }

    audio.reset();
    state.counters["cpu_%"] = 100.0 * cpuShare;
    state.counters["frames"] = clock->frames;
    state.counters["paint_mean_ms"] = clock->frames > 0 ? clock->totalMs / clock->frames : 0.0;
    state.counters["paint_worst_ms"] = clock->worstMs;

    desktopWindow.removeFromDesktop();
    desktopWindow.removeChildComponent (&editor);
    window.reset();
    processor->releaseResources();
}
BENCHMARK_CAPTURE (EditorOnScreen, Idle, Scene::Idle)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (EditorOnScreen, PlayingKitGroove, Scene::PlayingKitGroove)
    ->Iterations (1)
    ->UseManualTime()
    ->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (EditorOnScreen, PlayingMasterFx, Scene::PlayingMasterFx)
    ->Iterations (1)
    ->UseManualTime()
    ->Unit (benchmark::kSecond);
} // namespace
