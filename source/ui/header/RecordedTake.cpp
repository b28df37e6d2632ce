#include "ui/header/RecordedTake.h"

namespace Tindrel
{
namespace
{
    constexpr juce::int64 kBareWavHeaderBytes = 44;
} // namespace

bool isRecordedTakeWorthSaving (const juce::File& take)
{
    return take.existsAsFile() && take.getSize() > kBareWavHeaderBytes;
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
