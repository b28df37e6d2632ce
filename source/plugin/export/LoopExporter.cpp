/*
 * Exports a loop to a WAV or MIDI file along one path: limit the bar count, settle the target,
 * prepare the source, then give writeFileReplacing a callback that fills the stream. The callback
 * reports success only after its writes and a checked flush, and the caller gets the file back
 * only when writeFileReplacing returns true.
 */
#include "LoopExporter.h"

#include "LoopExportSettings.h"
#include "LoopMidiSequence.h"
#include "OfflineLoopRenderer.h"
#include "session/files/ExportFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace Tindrel
{

namespace
{
    juce::File resolveTarget (const juce::File& target, const juce::String& stem, int bars, const char* extension)
    {
        return target == juce::File() ? makeTemporaryExportFile (stem, bars, extension) : target;
    }

    // Streams the loop to the writer chunk by chunk; the file holds exactly what
    // one whole-buffer render would have written.
    bool writeWav (std::unique_ptr<juce::FileOutputStream> stream, OfflineLoopRenderer& renderer)
    {
        // The raw pointer lets the last step check the stream after ownership has passed to the
        // writer.
        juce::FileOutputStream* const file = stream.get();
        juce::WavAudioFormat wav;
        // Until a writer exists the unique_ptr keeps the stream, so a null result still frees it
        // on return.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file, renderer.getSampleRate(), 2, 24, {}, 0));
        if (writer == nullptr)
            return false;
        stream.release(); // the writer owns the stream now

        juce::AudioBuffer<float> chunk (2, OfflineLoopRenderer::kChunkFrames);
        while (!renderer.isFinished())
        {
            // The last chunk may be short, so only the returned frames are written: 352800 frames
            // end with a chunk of 32, and the rest of the buffer holds old samples.
            const int frames = renderer.renderNextChunk (chunk.getWritePointer (0), chunk.getWritePointer (1));
            if (!writer->writeFromAudioSampleBuffer (chunk, 0, frames))
                return false;
        }
        // The header goes out with the flush; the stream is checked before the writer closes it.
        return writer->flush() && flushStreamChecked (*file);
    }

    bool writeMidi (std::unique_ptr<juce::FileOutputStream> stream, const juce::MidiMessageSequence& track)
    {
        juce::MidiFile midiFile;
        // This must agree with midiTicksPerStep, whose 120 ticks at 1x are a quarter of 480;
        // another value would change the playback speed.
        midiFile.setTicksPerQuarterNote (kMidiTicksPerQuarter);
        midiFile.addTrack (track);
        return midiFile.writeTo (*stream, 1) && flushStreamChecked (*stream);
    }
} // namespace

juce::File LoopExporter::renderWavLoop (const GlobalParams& globals, const std::array<VoiceParams, kNumVoices>& voices,
                                        const std::array<PatternBank, kNumBanks>& banks, const MasterFxParams& masterFx, int bars,
                                        double sampleRate, bool chain, const juce::String& stem, const juce::File& target)
{
    // Limited once here so the file naming and the renderer get the same count: a request for 6
    // passes 4 to both.
    const int safeBars = sanitizeExportBars (bars);
    const auto file = resolveTarget (target, stem, safeBars, ".wav");
    // A renderer plays its loop once and keeps its position, so it can fill only one stream.
    const auto renderer = std::make_unique<OfflineLoopRenderer> (globals, voices, banks, masterFx, safeBars, sampleRate, chain);
    const bool written = writeFileReplacing (file, [&] (std::unique_ptr<juce::FileOutputStream> stream)
                                             { return writeWav (std::move (stream), *renderer); });
    return written ? file : juce::File();
}

juce::File LoopExporter::renderMidiLoop (const GlobalParams& globals, const std::array<PatternBank, kNumBanks>& banks, int bars,
                                         bool chain, const juce::String& stem, const juce::File& target)
{
    const int safeBars = sanitizeExportBars (bars);
    const auto file = resolveTarget (target, stem, safeBars, ".mid");
    const auto track = buildLoopMidiSequence (globals, banks, safeBars, chain);
    const bool written = writeFileReplacing (file, [&] (std::unique_ptr<juce::FileOutputStream> stream)
                                             { return writeMidi (std::move (stream), track); });
    return written ? file : juce::File();
}

} // namespace Tindrel
