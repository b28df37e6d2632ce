#include "dsp/voices/TindrelVoiceEngine.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

using namespace Tindrel;

namespace
{
// Long, fully drifting hits; with layers on, signal, warp (with its hold) and,
// for the pure models, foley all run.
VoiceParams benchVoice (int role, int model)
{
    VoiceParams vp;
    vp.role = role;
    vp.model = model;
    vp.decay = 1.0f;
    vp.drift = 1.0f;
    return vp;
}

GlobalParams benchGlobals (bool layersOn)
{
    GlobalParams gp;
    gp.tightness = 1.0f;
    gp.globalSignal = layersOn ? 0.4f : 0.0f;
    gp.globalAlien = layersOn ? 0.4f : 0.0f;
    return gp;
}

// Every sample of one whole hit from a fresh engine folds into the digest,
// so an optimisation that changes a single sample shows in the label.
std::string hitDigest (TindrelVoiceEngine& engine, const VoiceParams& vp, const GlobalParams& gp)
{
    engine.triggerVoice (0, 1.0f, vp, gp, 0.4f, 0.0f);
    SubVoice& voice = engine.getSubVoice (0);
    std::uint64_t digest = 0xcbf29ce484222325ull;
    while (voice.active)
        digest = (digest ^ std::bit_cast<std::uint32_t> (engine.renderSubVoice (voice))) * 0x100000001b3ull;
    char text[24];
    std::snprintf (text, sizeof (text), "%016llx", static_cast<unsigned long long> (digest));
    return text;
}

// ns per sample of one sub-voice; a hit that ends is started again.
void SubVoiceSample (benchmark::State& state)
{
    const int role = static_cast<int> (state.range (0));
    const int model = static_cast<int> (state.range (1));
    const bool layersOn = state.range (2) != 0;
    auto engine = std::make_unique<TindrelVoiceEngine>();
    engine->prepare (48000.0, 512);
    const VoiceParams vp = benchVoice (role, model);
    const GlobalParams gp = benchGlobals (layersOn);
    const std::string digest = hitDigest (*engine, vp, gp);
    SubVoice& voice = engine->getSubVoice (0);

    for (auto _ : state)
    {
        if (!voice.active)
        {
            engine->reset();
            engine->triggerVoice (0, 1.0f, vp, gp, 0.4f, 0.0f);
        }
        benchmark::DoNotOptimize (engine->renderSubVoice (voice));
    }
    state.SetLabel (std::string (getModelName (role, model)) + " digest " + digest);
    state.counters["time_per_sample"] =
        benchmark::Counter (static_cast<double> (state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void everyModel (benchmark::internal::Benchmark* bench)
{
    bench->ArgNames ({ "role", "model", "layers" });
    for (int role = 0; role < kNumRoles; ++role)
        for (int model = 0; model < getModelCount (role); ++model)
            for (int layers = 0; layers < 2; ++layers)
                bench->Args ({ role, model, layers });
}
BENCHMARK (SubVoiceSample)->Apply (everyModel);

// One hit start, cycling through all 38 models and all ten slots.
void TriggerOneHit (benchmark::State& state)
{
    auto engine = std::make_unique<TindrelVoiceEngine>();
    engine->prepare (48000.0, 512);
    const GlobalParams gp = benchGlobals (true);
    int role = 0, model = 0, voice = 0;
    for (auto _ : state)
    {
        engine->triggerVoice (voice, 1.0f, benchVoice (role, model), gp, 0.4f, 0.0f);
        voice = (voice + 1) % kNumVoices;
        if (++model == getModelCount (role))
        {
            model = 0;
            role = (role + 1) % kNumRoles;
        }
    }
    benchmark::DoNotOptimize (engine->getSubVoice (0).frequency);
    state.counters["time_per_trigger"] =
        benchmark::Counter (static_cast<double> (state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (TriggerOneHit);

// All twenty sub-voices sounding the heaviest model (Wire Scrape, from
// SubVoiceSample) with every layer on. rtf: seconds of audio rendered per
// second of processing; above 1 is faster than real time.
void AllSubVoicesHeaviestModel (benchmark::State& state)
{
    constexpr int kSpanFrames = 64;
    const double sampleRate = static_cast<double> (state.range (0));
    auto engine = std::make_unique<TindrelVoiceEngine>();
    engine->prepare (sampleRate, 512);
    VoiceParams heaviest = benchVoice (4, 2);
    heaviest.fxSend = 0.5f; // both the send and the dry pair are mixed
    std::array<VoiceParams, kNumVoices> voices{};
    voices.fill (heaviest);
    const GlobalParams gp = benchGlobals (true);
    std::array<float, kNumVoices> meters{};
    for (auto _ : state)
    {
        for (int i = 0; i < TindrelVoiceEngine::kNumSubVoices; ++i)
            if (!engine->getSubVoice (i).active)
                engine->triggerVoice (i / 2, 1.0f, voices[i / 2], gp, 0.4f, 0.0f);
        engine->renderSpan (kSpanFrames, kNumVoices, voices, meters);
        benchmark::DoNotOptimize (engine->getSpanBuses().sendLeft[0]);
        benchmark::DoNotOptimize (engine->getSpanBuses().dryRight[0]);
    }
    state.counters["rtf"] =
        benchmark::Counter (static_cast<double> (state.iterations()) * kSpanFrames / sampleRate, benchmark::Counter::kIsRate);
}
BENCHMARK (AllSubVoicesHeaviestModel)->ArgName ("sampleRate")->Arg (48000)->Arg (96000);
} // namespace
