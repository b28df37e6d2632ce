/*
 * Carries a snapshot of the engine from the audio thread to its readers without locks. The writer
 * fills a plain ChamberVisualTelemetry and passes it to store, which copies it field by field into
 * atomics; load gathers them into a new struct that the reader then owns. The two types mirror
 * each other, so a new field needs a member in both and a line in both store and load, or readers
 * will see just its default.
 */
#pragma once

#include "dsp/model/SessionModel.h"

#include <array>
#include <atomic>

namespace Tindrel
{

// The fixed MIDI note of each voice slot, for incoming, outgoing and exported notes.
constexpr std::array<int, kNumVoices> kVoiceMidiNotes{ 36, 38, 42, 45, 46, 49, 50, 52, 53, 55 };

// The editor's picture of the engine, published once per block.
struct ChamberVisualTelemetry
{
    std::array<float, kNumVoices> voiceLevel{};
    std::array<float, kNumVoices> lastVelocity{};
    std::array<float, kNumVoices> lastMaterial{};
    std::array<int, kNumVoices> laneStep{};
    int playingBank = 0;
    float outputPeakLeft = 0.0f;
    float outputPeakRight = 0.0f;
    // These defaults are also what load returns until the first block is published.
    float liveCutoff = 0.72f;
    float liveMorph = 0.0f;
    float liveSignal = 0.2f;
    float liveAlien = 0.22f;
    float liveTightness = 0.5f;
    std::array<float, kNumMasterLfos> liveLfoValue{};
};

// One atomic per telemetry field: written by the audio thread, read by any
// thread without a lock (fields may come from different blocks).
class TelemetryAtomics
{
public:
    // The atomics below start at zero, so the default snapshot is stored over them; without this
    // an early load would give a liveCutoff of 0 instead of 0.72.
    TelemetryAtomics() { store (ChamberVisualTelemetry{}); }

    // Relaxed order keeps each value whole but orders nothing between them. A reader that sees a
    // new playingBank must not conclude that the other fields, or any other shared data, are new
    // as well.
    void store (const ChamberVisualTelemetry& t) noexcept
    {
        for (int v = 0; v < kNumVoices; ++v)
        {
            voiceLevel[(size_t)v].store (t.voiceLevel[(size_t)v], std::memory_order_relaxed);
            lastVelocity[(size_t)v].store (t.lastVelocity[(size_t)v], std::memory_order_relaxed);
            lastMaterial[(size_t)v].store (t.lastMaterial[(size_t)v], std::memory_order_relaxed);
            laneStep[(size_t)v].store (t.laneStep[(size_t)v], std::memory_order_relaxed);
        }
        playingBank.store (t.playingBank, std::memory_order_relaxed);
        outputPeakLeft.store (t.outputPeakLeft, std::memory_order_relaxed);
        outputPeakRight.store (t.outputPeakRight, std::memory_order_relaxed);
        liveCutoff.store (t.liveCutoff, std::memory_order_relaxed);
        liveMorph.store (t.liveMorph, std::memory_order_relaxed);
        liveSignal.store (t.liveSignal, std::memory_order_relaxed);
        liveAlien.store (t.liveAlien, std::memory_order_relaxed);
        liveTightness.store (t.liveTightness, std::memory_order_relaxed);
        for (int i = 0; i < kNumMasterLfos; ++i)
            liveLfoValue[(size_t)i].store (t.liveLfoValue[(size_t)i], std::memory_order_relaxed);
    }

    // May run while store is half done, and then returns, say, new voice levels with the output
    // peaks of the block before. That suits a display; values that must agree with each other need
    // another route.
    ChamberVisualTelemetry load() const noexcept
    {
        ChamberVisualTelemetry t;
        for (int v = 0; v < kNumVoices; ++v)
        {
            t.voiceLevel[(size_t)v] = voiceLevel[(size_t)v].load (std::memory_order_relaxed);
            t.lastVelocity[(size_t)v] = lastVelocity[(size_t)v].load (std::memory_order_relaxed);
            t.lastMaterial[(size_t)v] = lastMaterial[(size_t)v].load (std::memory_order_relaxed);
            t.laneStep[(size_t)v] = laneStep[(size_t)v].load (std::memory_order_relaxed);
        }
        t.playingBank = playingBank.load (std::memory_order_relaxed);
        t.outputPeakLeft = outputPeakLeft.load (std::memory_order_relaxed);
        t.outputPeakRight = outputPeakRight.load (std::memory_order_relaxed);
        t.liveCutoff = liveCutoff.load (std::memory_order_relaxed);
        t.liveMorph = liveMorph.load (std::memory_order_relaxed);
        t.liveSignal = liveSignal.load (std::memory_order_relaxed);
        t.liveAlien = liveAlien.load (std::memory_order_relaxed);
        t.liveTightness = liveTightness.load (std::memory_order_relaxed);
        for (int i = 0; i < kNumMasterLfos; ++i)
            t.liveLfoValue[(size_t)i] = liveLfoValue[(size_t)i].load (std::memory_order_relaxed);
        return t;
    }

private:
    // Private, so that all access goes through store and load and their relaxed order.
    std::array<std::atomic<float>, kNumVoices> voiceLevel{}, lastVelocity{}, lastMaterial{};
    std::array<std::atomic<int>, kNumVoices> laneStep{};
    std::atomic<int> playingBank{ 0 };
    std::atomic<float> outputPeakLeft{ 0.0f }, outputPeakRight{ 0.0f };
    std::atomic<float> liveCutoff{ 0.0f }, liveMorph{ 0.0f }, liveSignal{ 0.0f }, liveAlien{ 0.0f }, liveTightness{ 0.0f };
    std::array<std::atomic<float>, kNumMasterLfos> liveLfoValue{};
};

} // namespace Tindrel
