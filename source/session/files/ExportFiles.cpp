#include "ExportFiles.h"

#include "PrivateTempFolder.h"

namespace Tindrel
{

namespace
{
    constexpr int kExportStreamBufferBytes = 32768;
} // namespace

juce::File makeTemporaryExportFile (const juce::String& stem, int bars, const juce::String& extension)
{
    const auto folder = getPrivateTempFolder ("Orvan_Tindrel_Exports");
    if (folder == juce::File())
        return {};

    auto base = juce::File::createLegalFileName (stem);
    if (base.isEmpty())
        base = "Orvan_Tindrel";
    base << "_" << bars << "bar_" << juce::String (juce::Time::currentTimeMillis() % 100000);
    return uniqueFileIn (folder, base, extension);
}

bool writeFileReplacing (const juce::File& target, const ExportStreamWriter& write)
{
    if (target == juce::File() || target.isDirectory())
        return false;

    const juce::TemporaryFile sibling (target, juce::TemporaryFile::useHiddenFile);
    auto stream = std::make_unique<juce::FileOutputStream> (sibling.getFile(), kExportStreamBufferBytes);
    if (!stream->openedOk())
        return false;
    if (!write (std::move (stream)))
        return false;
    return sibling.overwriteTargetFileWithTemporary();
}

bool flushStreamChecked (juce::FileOutputStream& stream)
{
    stream.flush();
    // A short write (a full disk, a file size limit) sets no error by itself, so
    // the file on disk must also be as long as what was written.
    return stream.getStatus().wasOk() && stream.getFile().getSize() == stream.getPosition();
}

} // namespace Tindrel
