#include "ui/header/RecordedTake.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace Tindrel
{
namespace
{
    constexpr juce::int64 kBareWavHeaderBytes = 44;
} // namespace

bool isRecordedTakeWorthSaving (const juce::File& take)
{
    if (!take.existsAsFile() || take.getSize() <= kBareWavHeaderBytes)
        return false;
    // The writer's header is larger than the minimal 44 bytes, so size alone does
    // not show whether any audio arrived: ask the file itself.
    juce::WavAudioFormat wav;
    const std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (take.createInputStream().release(), true));
    return reader == nullptr || reader->lengthInSamples > 0;
}

juce::File recordedTakeTargetFor (const juce::File& chosen)
{
    return chosen.hasFileExtension (".wav") ? chosen : chosen.getSiblingFile (chosen.getFileName() + ".wav");
}

juce::File finishRecordedTakeSave (const juce::File& take, const juce::File& chosen)
{
    if (chosen == juce::File())
    {
        take.deleteFile();
        return {};
    }

    const auto target = recordedTakeTargetFor (chosen);
    if (target == take) // replacing "the file there" would delete the take itself
        return take;
    target.deleteFile();
    if (take.moveFileTo (target))
        return target;
    if (!take.copyFileTo (target))
        return take;
    take.deleteFile();
    return target;
}
} // namespace Tindrel
