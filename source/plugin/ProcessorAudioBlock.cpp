// The audio thread's block and the message-thread controls that steer it.

#include "PluginProcessor.h"
#include "dsp/audio/VoiceRackSpan.h"

#include <cmath>

namespace Tindrel
{

namespace
{
    // Each block applies pending requests and parameter changes first, then copies the session
    // into audioBlock under stateLock and works out transport, LFOs and events on that copy. The
    // sorted events cut the buffer into spans, and each span starts its due triggers, settles its
    // note-offs and renders the voices. Playing, auditions and panic only set atomics on the
    // message thread, and the next block takes them. pendingEvents and the note-off countdowns
    // belong to the audio thread; the countdowns carry on from block to block.
    constexpr int kMidiChannel = 1;

    int voiceForIncomingNote (int note, int count) noexcept
    {
        for (int v = 0; v < count; ++v)
            if (kVoiceMidiNotes[(size_t)v] == note)
                return v;
        // Reached when no active voice has the note in the table. Notes from 36 up then map to the
        // slots in order: with four voices, 38 gives voice 2, while 40 is out of range and gives
        // -1.
        if (note >= 36 && note < 36 + count)
            return note - 36;
        return -1;
    }

    juce::uint8 midiVelocityFor (float velocity) noexcept
    {
        // The floor is 1 because MIDI reads a note-on with velocity 0 as a note-off. The cast cuts
        // the fraction, so 0.5 gives 63.
        return (juce::uint8)juce::jlimit (1, 127, (int)(127.0f * velocity));
    }
} // namespace

void TindrelAudioProcessor::setPlaying (bool shouldPlay)
{
    transportPlaying = shouldPlay;
    // The clock belongs to the audio thread, so a stop only asks for the reset. A start needs no
    // request: rearmClockOnTransportStart notices the change by itself.
    if (!shouldPlay)
        transportResetRequested = true;
}

void TindrelAudioProcessor::triggerAudition (int voice, float velocity)
{
    if (voice < 0 || voice >= kNumVoices)
        return;
    // One velocity is held per voice, so a second audition before the next block replaces the
    // first. The floor of 0.1 keeps a request above the 0.01 threshold in collectBlockEvents,
    // where 0 means that none is waiting.
    pendingAudition[(size_t)voice].store (juce::jlimit (0.1f, 1.0f, velocity));
}

void TindrelAudioProcessor::panicResetAudio()
{
    panicResetRequested = true;
}

ChamberVisualTelemetry TindrelAudioProcessor::getVisualTelemetry() const
{
    return telemetry.load();
}

void TindrelAudioProcessor::applyPendingEngineRequests() noexcept
{
    // exchange reads and clears the flag in one step, so a request raised just after it stays set
    // for the next block.
    if (panicResetRequested.exchange (false))
    {
        voiceEngine.reset();
        fxRack.reset();
        grooveEngine.resetTransport();
        knobLfoEngine.resetRuntime();
    }
    if (transportResetRequested.exchange (false))
        grooveEngine.resetTransport();
    applyPendingKnobLfoReset();

    // -1 stands for no request, because 0 is a valid bank. The bank is set after the resets, on a
    // clock that has already been rewound.
    const int bank = requestedPlayingBank.exchange (-1);
    if (bank >= 0)
        grooveEngine.setCurrentBank (bank);
}

void TindrelAudioProcessor::runMidiMappingPass (const juce::MidiBuffer& midi, int numSamples) noexcept
{
    // mappedSession holds a reference to this list. Without the clear, last block's values would
    // be pushed to the host again.
    mappedHostPushes.clear();
    midiMapper.tryRunPass (midi, numSamples, juce::Time::getMillisecondCounter(), audioBlock.consumedNotes, pendingEvents,
                           mappedSession);
    // Sent only now, with no lock held: parameter listeners may take stateLock.
    for (int i = 0; i < kNumHostParameters; ++i)
        if (mappedHostPushes.has (i))
            pushHostParameter (i, mappedHostPushes.valueOf (i));
}

void TindrelAudioProcessor::readHostTransport (AudioBlockState& block) noexcept
{
    // These defaults stand when the host gives no play head or position; the block then follows
    // the internal transport.
    block.positionValid = false;
    block.ppq = 0.0;
    block.hostPlaying = false;

    if (auto* playHead = getPlayHead())
    {
        if (const auto position = playHead->getPosition())
        {
            // Only the block's copy takes the host tempo, so the stored session tempo stays as it
            // was. NaN fails the comparison and infinity fails isfinite; both leave the session
            // tempo in use, as does 20 or less.
            if (const auto hostBpm = position->getBpm(); hostBpm.hasValue() && *hostBpm > 20.0 && std::isfinite (*hostBpm))
                block.globals.bpm = (float)*hostBpm;
            // The playing flag counts only together with a finite beat position. A host that
            // reports playing without one leaves the block on the internal transport.
            if (const auto ppq = position->getPpqPosition(); ppq.hasValue() && std::isfinite (*ppq))
            {
                block.positionValid = true;
                block.ppq = *ppq;
                block.hostPlaying = position->getIsPlaying();
            }
        }
    }
    hostPositionValid = block.positionValid;
}

void TindrelAudioProcessor::rearmClockOnTransportStart (const AudioBlockState& block) noexcept
{
    // The clock itself re-arms only on a backward jump of more than two steps, so a
    // restart from zero soon after the last start would skip the steps up to the stop.
    const bool playing = block.positionValid ? block.hostPlaying : transportPlaying.load();
    if (playing && !clockWasPlaying)
        grooveEngine.resetTransport();
    // Stored on every block, stopped ones too, since the next start is recognized only by the
    // change from false to true.
    clockWasPlaying = playing;
}

void TindrelAudioProcessor::collectBlockEvents (const juce::MidiBuffer& midi, int numSamples) noexcept
{
    auto& block = audioBlock;
    const int count = juce::jlimit (1, kNumVoices, block.globals.activeVoiceCount);

    for (int v = 0; v < count; ++v)
    {
        // Taking the velocity leaves 0 behind, so one request sounds once. Auditions start at
        // frame 0 of the block.
        const float velocity = pendingAudition[(size_t)v].exchange (0.0f);
        if (velocity > 0.01f)
            pendingEvents.push ({ v, 0, velocity, 0.0f });
    }

    for (const auto metadata : midi)
    {
        // Read the raw bytes: building a message from a long SysEx would allocate.
        if (metadata.numBytes != 3 || (metadata.data[0] & 0xf0) != 0x90 || metadata.data[2] == 0)
            continue;
        const int note = metadata.data[1] & 0x7f;
        const int velocity = metadata.data[2] & 0x7f;
        // A note claimed by the mapping pass must not play a voice as well.
        if (block.consumedNotes[(size_t)note])
            continue;
        const int voice = voiceForIncomingNote (note, count);
        if (voice < 0)
            continue;
        // An offset past the last frame would never come due, and the list is cleared at the next
        // block, so the note would be lost. In a block of 512 frames, 600 becomes 511.
        pendingEvents.push ({ voice, juce::jlimit (0, numSamples - 1, metadata.samplePosition), (float)velocity / 127.0f, 0.0f });
    }
}

void TindrelAudioProcessor::sendDueNoteOffs (juce::MidiBuffer& midi, int firstFrame, int frames)
{
    // A countdown falls by one a frame and sends its note-off on the frame it reaches zero;
    // the buffer keeps its events in time order, so a whole run of frames is settled at once.
    for (int v = 0; v < kNumVoices; ++v)
    {
        auto& countdown = noteOffCountdown[(size_t)v];
        if (countdown <= 0)
            continue;
        if (countdown > frames)
        {
            countdown -= frames;
            continue;
        }
        // A countdown of 1 lands on firstFrame itself; with firstFrame 100 and a countdown of 64
        // the note-off lands on frame 163.
        midi.addEvent (juce::MidiMessage::noteOff (kMidiChannel, kVoiceMidiNotes[(size_t)v]), firstFrame + countdown - 1);
        countdown = 0;
    }
}

int TindrelAudioProcessor::triggerDueEvents (juce::MidiBuffer& midi, int nextEvent, int frame, int count, int noteLength)
{
    auto& block = audioBlock;
    while (nextEvent < pendingEvents.size() && pendingEvents[nextEvent].sampleOffset <= frame)
    {
        const auto& event = pendingEvents[nextEvent++];
        // nextEvent has already moved on, so an event for an inactive voice is dropped and cannot
        // stall the loop.
        if (event.voice < 0 || event.voice >= count)
            continue;
        const auto& voice = block.voices[(size_t)event.voice];
        voiceEngine.triggerVoice (event.voice, event.velocity, voice, block.voiceGlobals, block.master.scatter,
                                  event.pitchOffset);
        block.telemetry.lastVelocity[(size_t)event.voice] = event.velocity;
        block.telemetry.lastMaterial[(size_t)event.voice] = voice.material;

        const int note = kVoiceMidiNotes[(size_t)event.voice];
        // A voice struck again while its note still sounds closes the old note first; both events
        // share the frame and keep this order in the buffer.
        if (noteOffCountdown[(size_t)event.voice] > 0)
            midi.addEvent (juce::MidiMessage::noteOff (kMidiChannel, note), frame);
        midi.addEvent (juce::MidiMessage::noteOn (kMidiChannel, note, midiVelocityFor (event.velocity)), frame);
        // Counting starts on the frame after the trigger, so a note started at frame 10 with
        // length 1680 ends at frame 1690, or at the matching frame of a later block.
        noteOffCountdown[(size_t)event.voice] = noteLength;
    }
    return nextEvent;
}

void TindrelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    if (!buffer.hasBeenCleared())
        buffer.clear();

    const int numSamples = buffer.getNumSamples();
    if (numSamples <= 0)
    {
        // The host's input events must never come back out as our output.
        midi.clear();
        return;
    }

    applyPendingEngineRequests();
    syncAutomatableParamsToState();

    auto& block = audioBlock;
    // Both are cleared before the mapping pass because it is handed the list and the flags to
    // fill.
    pendingEvents.clear();
    block.consumedNotes.fill (false);
    runMidiMappingPass (midi, numSamples);

    {
        // Copied after the host and MIDI changes have gone in, so this block already plays them.
        // Rendering then needs no lock.
        const juce::SpinLock::ScopedLockType lock (stateLock);
        block.globals = globalParams;
        block.voices = voiceParams;
        block.banks = patternBanks;
        block.master = masterFxParams;
        block.knobLfos = knobLfoState;
    }
    const int count = juce::jlimit (1, kNumVoices, block.globals.activeVoiceCount);

    // This must come before the LFOs and the groove engine, which read the tempo from
    // block.globals.
    readHostTransport (block);
    grooveEngine.setInternalPlaying (transportPlaying.load());
    rearmClockOnTransportStart (block);

    knobLfoEngine.advanceBlock (block.knobLfos, numSamples, block.globals.bpm,
                                static_cast<SpeedMultiplier> (block.globals.speed));
    // The LFOs move only the copies, so their offsets do not pile up in the session from block to
    // block.
    knobLfoEngine.applyToAudioCopies (block.knobLfos, block.globals, block.voices, block.master);

    collectBlockEvents (midi, numSamples);
    // The input has now been read by both passes. From here on the same buffer collects the
    // output.
    midi.clear();

    grooveEngine.processBlock (numSamples, block.globals, block.banks, block.positionValid, block.ppq, block.hostPlaying,
                               emitGrooveEvent);
    // The sources add events one after another, not by frame. The span loop walks the list once,
    // so an early event behind a later one would start late.
    pendingEvents.sortByOffset();

    const LiveModulationState modulation = fxRack.advanceLfosAndComputeMod (block.master, block.globals, numSamples);
    // Voices read a separate copy with the modulated values, while block.globals stays as the knob
    // LFOs left it.
    block.voiceGlobals = block.globals;
    block.voiceGlobals.globalSignal = modulation.signal;
    block.voiceGlobals.globalAlien = modulation.alien;
    block.voiceGlobals.tightness = modulation.tightness;

    // A buffer without channels still runs the block, so the sequencer keeps time and its MIDI goes out.
    float* left = buffer.getNumChannels() > 0 ? buffer.getWritePointer (0) : nullptr;
    float* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;
    block.meters.fill (0.0f);
    // 35 ms, which is 1680 frames at 48 kHz, and at least 64 frames.
    const int noteLength = std::max (64, (int)std::lround (0.035 * sampleRate));

    // Spans run from one trigger to the next, so the voices render each span in one go.
    int nextEvent = 0;
    for (int spanStart = 0; spanStart < numSamples;)
    {
        // Note-offs due on this frame go out before its triggers. A voice retriggered on that
        // frame then has a countdown of 0 and gets no second note-off.
        sendDueNoteOffs (midi, spanStart, 1);
        nextEvent = triggerDueEvents (midi, nextEvent, spanStart, count, noteLength);
        const int nextOffset = nextEvent < pendingEvents.size() ? pendingEvents[nextEvent].sampleOffset : numSamples;
        const int spanEnd = spanEndFor (spanStart, numSamples, nextOffset);
        // The span's first frame is already settled, so counting it again would shorten the notes.
        // A span of one frame passes 0 here, which changes nothing.
        sendDueNoteOffs (midi, spanStart + 1, spanEnd - spanStart - 1);

        renderVoiceRackSpan (voiceEngine, fxRack, spanEnd - spanStart, count, block.voices, block.meters, block.master,
                             block.voiceGlobals, modulation, left != nullptr ? left + spanStart : nullptr,
                             right != nullptr ? right + spanStart : nullptr);
        spanStart = spanEnd;
    }

    recordBlock (buffer);
    publishTelemetry (modulation);
}

void TindrelAudioProcessor::publishTelemetry (const LiveModulationState& modulation) noexcept
{
    auto& t = audioBlock.telemetry;
    t.playingBank = grooveEngine.getCurrentBank();
    for (int v = 0; v < kNumVoices; ++v)
    {
        t.laneStep[(size_t)v] = grooveEngine.getLanePosition (v);
        // A louder peak shows at once, and otherwise the level falls by 14 percent a block: 1.0
        // followed by silence gives 0.86, then about 0.74. This needs the previous level, so the
        // record is kept between blocks.
        t.voiceLevel[(size_t)v] = std::max (t.voiceLevel[(size_t)v] * 0.86f, audioBlock.meters[(size_t)v]);
    }
    t.outputPeakLeft = fxRack.getPeakLeft();
    t.outputPeakRight = fxRack.getPeakRight();
    t.liveCutoff = modulation.cutoff;
    t.liveMorph = modulation.morph;
    t.liveSignal = modulation.signal;
    t.liveAlien = modulation.alien;
    t.liveTightness = modulation.tightness;
    for (int i = 0; i < kNumMasterLfos; ++i)
        t.liveLfoValue[(size_t)i] = modulation.lfoValue[(size_t)i];
    telemetry.store (t);
}

} // namespace Tindrel
