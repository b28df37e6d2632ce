#pragma once

// Plays the loop offline through private, freshly built engines, the way the
// audio block plays it live: 256-frame chunks, each with its sequencer events and
// rack modulation, then frame by frame the due hits, one voice frame and one rack
// frame. The caller pulls the loop chunk by chunk, so a long loop never has to
// sit in memory at once.

#include "dsp/model/SessionModel.h"
#include "dsp/model/TriggerEvents.h"

#include <array>
#include <memory>
#include <vector>

namespace Tindrel
{

class TindrelVoiceEngine;
class MasterFxRack;
class GrooveEngine;

class OfflineLoopRenderer
{
public:
    static constexpr int kChunkFrames = 256;

    // chain on plays the session's pattern chain (Lock becomes Forward), off the
    // edited bank throughout. Bars, tempo, speed and rate are made safe first.
    OfflineLoopRenderer (const GlobalParams& globals, const VoiceArray& voices, const BankArray& banks,
                         const MasterFxParams& masterFx, int bars, double sampleRate, bool chain);
    ~OfflineLoopRenderer();

    double getSampleRate() const noexcept { return sampleRate; }
    int getTotalFrames() const noexcept { return totalFrames; }
    bool isFinished() const noexcept { return renderedFrames >= totalFrames; }

    // Writes the next chunk (at most kChunkFrames frames) to left and right, which
    // must have room for kChunkFrames; returns the frames written, 0 at the end.
    int renderNextChunk (float* left, float* right);

private:
    void fireDueEvents (size_t& nextEvent, int frame, const GlobalParams& voiceGlobals);

    GlobalParams globals;
    VoiceArray voices;
    BankArray banks;
    MasterFxParams masterFx;
    double sampleRate;
    int totalFrames;
    int renderedFrames = 0;

    // The engines are large; fresh instances live on the heap.
    std::unique_ptr<TindrelVoiceEngine> voiceEngine;
    std::unique_ptr<MasterFxRack> fxRack;
    std::unique_ptr<GrooveEngine> grooveEngine;

    std::vector<StepTriggerEvent> chunkEvents;
    std::array<float, kNumVoices> meters{};
};

} // namespace Tindrel
