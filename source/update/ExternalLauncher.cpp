/*
 * Opens pages, files and folders with the desktop's handler, choosing the platform's way at
 * compile time.
 */
#include "ExternalLauncher.h"

namespace orvan
{
bool SystemLauncher::openWithDesktop (const juce::String& target)
{
#if JUCE_LINUX || JUCE_BSD
    // Finished openers are dropped here; asking whether they run reaps them.
    std::erase_if (openers, [] (const auto& process) { return !process->isRunning(); });

    auto process = std::make_unique<juce::ChildProcess>();
    // True means only that xdg-open was started; its own exit code is not examined. The zero flags
    // leave its output uncaptured.
    if (!process->start (juce::StringArray{ "xdg-open", target }, 0))
        return false;
    openers.push_back (std::move (process));
    return true;
#else
    return juce::File (target).startAsProcess();
#endif
}

bool SystemLauncher::openUrl (const juce::String& url)
{
#if JUCE_LINUX || JUCE_BSD
    return openWithDesktop (url);
#else
    return juce::URL (url).launchInDefaultBrowser();
#endif
}

bool SystemLauncher::openFile (const juce::File& file)
{
    return openWithDesktop (file.getFullPathName());
}

bool SystemLauncher::revealFile (const juce::File& file)
{
#if JUCE_LINUX || JUCE_BSD
    // The containing folder is opened here, without selecting the file in it.
    return openWithDesktop (file.getParentDirectory().getFullPathName());
#else
    file.revealToUser();
    return true;
#endif
}
} // namespace orvan
