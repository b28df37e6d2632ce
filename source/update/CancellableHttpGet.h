#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

namespace orvan
{
// One HTTP GET through JUCE's URL streams. Redirects are followed here, hop by hop,
// so every address is checked before anything connects to it; asking the owning
// thread to exit cancels a connect or read that is in progress.
class CancellableHttpGet : private juce::Thread::Listener
{
public:
    enum class Outcome
    {
        opened,
        refused,
        failed,
        cancelled
    };

    struct Options
    {
        juce::String extraHeaders;
        int timeoutMs = 6000;
        int maxRedirects = 5;
    };

    // owningThread may be null (no cancel hook); it must outlive the request.
    explicit CancellableHttpGet (juce::Thread* owningThread);
    ~CancellableHttpGet() override;

    Outcome open (const juce::String& url, const Options& options);

    // Valid after open() returned opened.
    juce::WebInputStream& getStream() { return *stream; }
    int getStatusCode() const noexcept { return statusCode; }

    // The whole body, or nothing when it is longer than maxBytes, or the transfer failed or was cancelled.
    std::optional<juce::MemoryBlock> readBody (juce::int64 maxBytes);

    bool wasCancelled() const;

private:
    void exitSignalSent() override;
    bool replaceStream (std::unique_ptr<juce::WebInputStream> next);

    juce::Thread* thread;
    juce::CriticalSection streamLock;
    std::unique_ptr<juce::WebInputStream> stream;
    int statusCode = 0;
};
} // namespace orvan
