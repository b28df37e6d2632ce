/*
 * Renders a loop through its own voice, rack and groove engines, one chunk per call. Each chunk
 * gathers and sorts its triggers, advances the rack's modulation once, then alternates between
 * firing due hits and rendering the span up to the next one. The engines and the frame counter
 * carry state from chunk to chunk, so an instance plays its loop once, from start to end.
 */
#include "OfflineLoopRenderer.h"

#include "LoopExportSettings.h"
#include "dsp/audio/VoiceRackSpan.h"
#include "dsp/groove/GrooveEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

namespace Tindrel
{

namespace
{
    GlobalParams globalsForScope (const GlobalParams& session, bool chain) noexcept
    {
        // Without the chain, Lock holds the edited bank whatever mode the session has; with it,
        // Lock would stop the chain from moving, so Forward takes its place.
        GlobalParams g = sanitizeExportGlobals (session);
        if (!chain)
            g.chainMode = static_cast<int> (PatternChainMode::Lock);
        else if (g.chainMode == static_cast<int> (PatternChainMode::Lock))
            g.chainMode = static_cast<int> (PatternChainMode::Forward);
        return g;
    }
} // namespace

// Members initialise in the order they are declared, and totalFrames depends on that:
// loopFrameCount reads the globals and the sample rate after both have been limited.
OfflineLoopRenderer::OfflineLoopRenderer (const GlobalParams& sessionGlobals, const VoiceArray& sessionVoices,
                                          const BankArray& sessionBanks, const MasterFxParams& sessionMasterFx, int bars,
                                          double requestedSampleRate, bool chain)
    : globals (globalsForScope (sessionGlobals, chain)), voices (sessionVoices), banks (sessionBanks), masterFx (sessionMasterFx),
      sampleRate (exportSampleRateFor (requestedSampleRate)), totalFrames (loopFrameCount (globals, bars, sampleRate)),
      voiceEngine (std::make_unique<TindrelVoiceEngine>()), fxRack (std::make_unique<MasterFxRack>()),
      grooveEngine (std::make_unique<GrooveEngine>())
{
    voiceEngine->prepare (sampleRate, kChunkFrames);
    fxRack->prepare (sampleRate);
    grooveEngine->prepare (sampleRate);
    grooveEngine->setCurrentBank (chain ? 0 : globals.editPattern);
    // Clearing keeps this capacity, so chunks with up to 128 events need no new allocation.
    chunkEvents.reserve (128);
}

OfflineLoopRenderer::~OfflineLoopRenderer() = default;

int OfflineLoopRenderer::renderNextChunk (float* left, float* right)
{
    // The live block runs under flush-to-zero; the offline render must sound the same.
    const juce::ScopedNoDenormals noDenormals;

    // The remainder shortens the last chunk, and a call after the end returns 0 without advancing
    // an engine.
    const int frames = std::min (kChunkFrames, totalFrames - renderedFrames);
    if (frames <= 0)
        return 0;

    chunkEvents.clear();
    grooveEngine->processBlock (frames, globals, banks, false, 0.0, false,
                                [this] (const StepTriggerEvent& event) { chunkEvents.push_back (event); });
    // Firing only walks forward, so offsets must ascend; the stable sort keeps hits on the same
    // frame in the sequencer's order.
    std::stable_sort (chunkEvents.begin(), chunkEvents.end(),
                      [] (const StepTriggerEvent& a, const StepTriggerEvent& b) { return a.sampleOffset < b.sampleOffset; });

    // This call moves the LFOs on by the whole chunk, so it must run once per chunk and not once
    // per span.
    const LiveModulationState modulation = fxRack->advanceLfosAndComputeMod (masterFx, globals, frames);
    // Modulated values go into a copy, because globals is the unmodulated base the next chunk
    // starts from.
    GlobalParams voiceGlobals = globals;
    voiceGlobals.globalSignal = modulation.signal;
    voiceGlobals.globalAlien = modulation.alien;
    voiceGlobals.tightness = modulation.tightness;

    // Spans run from one trigger to the next, so the voices render each span in one go.
    size_t nextEvent = 0;
    for (int spanStart = 0; spanStart < frames;)
    {
        // Hits fire before their span is rendered, so they sound from their own frame. Every event
        // left is later than spanStart, which puts nextOffset ahead of it too.
        fireDueEvents (nextEvent, spanStart, voiceGlobals);
        const int nextOffset = nextEvent < chunkEvents.size() ? chunkEvents[nextEvent].sampleOffset : frames;
        const int spanEnd = spanEndFor (spanStart, frames, nextOffset);
        renderVoiceRackSpan (*voiceEngine, *fxRack, spanEnd - spanStart, globals.activeVoiceCount, voices, meters, masterFx,
                             voiceGlobals, modulation, left + spanStart, right + spanStart);
        spanStart = spanEnd;
    }

    renderedFrames += frames;
    return frames;
}

void OfflineLoopRenderer::fireDueEvents (size_t& nextEvent, int frame, const GlobalParams& voiceGlobals)
{
    // The caller's index moves past each due event, even one whose voice is skipped, so none fires
    // twice. The voice test also guards the array access, as activeVoiceCount was limited to
    // kNumVoices.
    for (; nextEvent < chunkEvents.size() && chunkEvents[nextEvent].sampleOffset <= frame; ++nextEvent)
    {
        const auto& event = chunkEvents[nextEvent];
        if (event.voice >= 0 && event.voice < globals.activeVoiceCount)
            voiceEngine->triggerVoice (event.voice, event.velocity, voices[(size_t)event.voice], voiceGlobals, masterFx.scatter,
                                       event.pitchOffset);
    }
}

} // namespace Tindrel
