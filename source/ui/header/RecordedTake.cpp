#include "RecordedTake.h"

#include "session/files/ExportFiles.h"
#include "session/files/PrivateTempFolder.h"
#include "ui/SaveDialogTarget.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdio>
#include <memory>

namespace Tindrel
{
namespace
{
    constexpr juce::int64 kBareWavHeaderBytes = 44;

    // A move within one file system. juce::File::moveFileTo falls back to a copy
    // that ignores failed writes, so the fallback is ours (copyChecked).
    bool renameFile (const juce::File& from, const juce::File& to)
    {
        return std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
    }

    // Copies through a hidden sibling of target, so a full disk leaves no partial file behind.
    bool copyChecked (const juce::File& source, const juce::File& target)
    {
        return writeFileReplacing (target,
                                   [&source] (std::unique_ptr<juce::FileOutputStream> out)
                                   {
                                       juce::FileInputStream in (source);
                                       const auto size = source.getSize();
                                       return in.openedOk() && out->writeFromInputStream (in, -1) == size &&
                                              flushStreamChecked (*out) && out->getPosition() == size;
                                   });
    }

    // Puts the take at target, moved or, when moving fails, copied; the take is
    // deleted only after a whole copy, so a failure keeps it and the file at target.
    bool moveTakeTo (const juce::File& take, const juce::File& target)
    {
        if (renameFile (take, target))
            return true;
        if (!copyChecked (take, target))
            return false;
        take.deleteFile();
        return true;
    }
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
    const auto withExtension = chosen.hasFileExtension (".wav") ? chosen : chosen.getSiblingFile (chosen.getFileName() + ".wav");
    return avoidUnwarnedOverwrite (chosen, withExtension);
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
    return moveTakeTo (take, target) ? target : take;
}

PendingRecordedTake::PendingRecordedTake (juce::File takeToKeep, juce::File folder)
    : take (std::move (takeToKeep)), keepFolder (std::move (folder))
{
}

PendingRecordedTake::~PendingRecordedTake()
{
    if (answered || !take.existsAsFile() || !keepFolder.isDirectory())
        return;
    // The free name is claimed by creating it, so the move replaces only our own empty file.
    const auto target = uniqueFileIn (keepFolder, take.getFileNameWithoutExtension(), ".wav");
    if (target != juce::File() && !moveTakeTo (take, target))
        target.deleteFile();
}

juce::File PendingRecordedTake::answer (const juce::File& chosen)
{
    answered = true;
    return finishRecordedTakeSave (take, chosen);
}
} // namespace Tindrel
