// Loop export: the processor's side. Message thread; the session is copied once
// under stateLock and rendered without any lock through private engines.

#include "PluginProcessor.h"
#include "plugin/export/ExportStemName.h"
#include "plugin/export/LoopExportSettings.h"

namespace Tindrel
{

// Each export renders from its own copy of the session, so edits made meanwhile do not reach the
// file. The temporary variants pass a suggested name and an empty target, the others an empty name
// and the chosen target. Knob LFO state is not part of the copy.
LoopExportSession TindrelAudioProcessor::captureLoopExportSession() const
{
    const juce::SpinLock::ScopedLockType lock (stateLock);
    return { globalParams, voiceParams, patternBanks, masterFxParams };
}

juce::String TindrelAudioProcessor::getSuggestedExportStemName() const
{
    // getGlobalParams takes stateLock itself, so this must not be called with the lock held.
    return makeExportStemName (getCurrentPresetDisplayName(), getGlobalParams().bpm);
}

void TindrelAudioProcessor::setExportBars (int bars) noexcept
{
    // Cleaned before storing, so getExportBars returns a value that has passed the check.
    exportBars.store (sanitizeExportBars (bars));
}

juce::File TindrelAudioProcessor::exportTempWavLoop (int bars)
{
    const auto session = captureLoopExportSession();
    return LoopExporter::renderWavLoop (session.globals, session.voices, session.banks, session.masterFx, bars,
                                        exportSampleRateFor (sampleRate), exportChain.load(), getSuggestedExportStemName(), {});
}

bool TindrelAudioProcessor::exportWavLoopToFile (const juce::File& target, int bars)
{
    // An empty target is how the temporary variants call the renderer. An invalid File returned on
    // failure would also equal it and pass for success.
    if (target == juce::File())
        return false;
    const auto session = captureLoopExportSession();
    // Success means that the renderer returned the very file it was asked to write.
    return LoopExporter::renderWavLoop (session.globals, session.voices, session.banks, session.masterFx, bars,
                                        exportSampleRateFor (sampleRate), exportChain.load(), {}, target) == target;
}

juce::File TindrelAudioProcessor::exportTempMidiLoop (int bars)
{
    const auto session = captureLoopExportSession();
    // Notes need no sound settings, so voices, effects and sample rate are not passed.
    return LoopExporter::renderMidiLoop (session.globals, session.banks, bars, exportChain.load(), getSuggestedExportStemName(),
                                         {});
}

bool TindrelAudioProcessor::exportMidiLoopToFile (const juce::File& target, int bars)
{
    if (target == juce::File())
        return false;
    const auto session = captureLoopExportSession();
    return LoopExporter::renderMidiLoop (session.globals, session.banks, bars, exportChain.load(), {}, target) == target;
}

} // namespace Tindrel
