#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace orvan
{
// Hands a page or a file to the desktop. Callers check what they pass; the
// implementation never builds a command line out of it.
class ExternalLauncher
{
public:
    virtual ~ExternalLauncher() = default;
    virtual bool openUrl (const juce::String& url) = 0;
    virtual bool openFile (const juce::File& file) = 0;
    virtual bool revealFile (const juce::File& file) = 0;
};

// The desktop's own opener: JUCE's launching on macOS; on Linux xdg-open started
// with an argument list, because JUCE's Linux launching goes through a shell.
class SystemLauncher final : public ExternalLauncher
{
public:
    bool openUrl (const juce::String& url) override;
    bool openFile (const juce::File& file) override;
    bool revealFile (const juce::File& file) override;

private:
    bool openWithDesktop (const juce::String& target);

    std::vector<std::unique_ptr<juce::ChildProcess>> openers;
};
} // namespace orvan
