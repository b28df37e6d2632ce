#include "PrivateTempFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tindrel
{

namespace
{
    // A real directory (not a link), ours, and closed to everybody else.
    bool isPrivateDirectory (const juce::File& folder)
    {
        struct stat info
        {
        };
        if (lstat (folder.getFullPathName().toRawUTF8(), &info) != 0)
            return false;
        return S_ISDIR (info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
    }

    bool makePrivateDirectory (const juce::File& folder)
    {
        if (mkdir (folder.getFullPathName().toRawUTF8(), 0700) != 0 && errno != EEXIST)
            return false;
        return isPrivateDirectory (folder);
    }
} // namespace

juce::File getPrivateTempFolder (const juce::String& name)
{
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    const auto root = temp.getChildFile ("Orvan_Tindrel_" + juce::String ((juce::int64)geteuid()));
    if (!makePrivateDirectory (root))
        return {};

    const auto folder = root.getChildFile (name);
    if (!makePrivateDirectory (folder))
        return {};
    return folder;
}

juce::File uniqueFileIn (const juce::File& folder, const juce::String& base, const juce::String& extension)
{
    // The name is claimed by creating the file exclusively, so two instances (or
    // two processes) starting a take in the same second never share one.
    for (int suffix = 1; suffix < 10000; ++suffix)
    {
        const auto name = suffix == 1 ? base + extension : base + "_" + juce::String (suffix) + extension;
        const auto file = folder.getChildFile (name);
        const int fd = open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
        {
            close (fd);
            return file;
        }
        if (errno != EEXIST)
            break;
    }
    return {};
}

} // namespace Tindrel
