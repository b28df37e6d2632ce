/*
 * Runs a GET as a loop of single requests, checking each address against the URL policy before
 * connecting and taking redirects itself. The current stream is shared with the thread that asks
 * for an exit, so it is swapped and cancelled under streamLock. Call open() first and go on to
 * readBody() only when it returned opened, because the reader uses the stream without a null
 * check.
 */
#include "CancellableHttpGet.h"

#include "UpdateUrlPolicy.h"

namespace orvan
{
namespace
{
    bool isRedirectStatus (int status)
    {
        return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    }
} // namespace

CancellableHttpGet::CancellableHttpGet (juce::Thread* owningThread) : thread (owningThread)
{
    if (thread != nullptr)
        thread->addListener (this);
}

CancellableHttpGet::~CancellableHttpGet()
{
    // Unregistering comes first, so no exit signal can reach this object while its stream is being
    // taken down.
    if (thread != nullptr)
        thread->removeListener (this);
    replaceStream (nullptr);
}

bool CancellableHttpGet::wasCancelled() const
{
    return thread != nullptr && thread->threadShouldExit();
}

void CancellableHttpGet::exitSignalSent()
{
    // Called on the thread that asks for the exit; unblocks a connect or read in progress.
    const juce::ScopedLock lock (streamLock);
    if (stream != nullptr)
        stream->cancel();
}

bool CancellableHttpGet::replaceStream (std::unique_ptr<juce::WebInputStream> next)
{
    // Declared outside the locked scope, so the old stream is destroyed after the lock is released
    // and an exit signal need not wait for that.
    std::unique_ptr<juce::WebInputStream> previous;
    {
        const juce::ScopedLock lock (streamLock);
        previous = std::move (stream);
        stream = std::move (next);
        // An exit asked for before the new stream was stored would otherwise be missed.
        if (stream != nullptr && wasCancelled())
            stream->cancel();
    }
    return !wasCancelled();
}

CancellableHttpGet::Outcome CancellableHttpGet::open (const juce::String& url, const Options& options)
{
    statusCode = 0;
    auto address = url.trim();

    // The first request counts as hop 0, so maxRedirects = 5 allows six requests; a redirect in
    // the sixth answer ends as failed.
    for (int hop = 0; hop <= options.maxRedirects; ++hop)
    {
        if (!UpdateUrlPolicy::isPermitted (address))
            return Outcome::refused;

        auto next = std::make_unique<juce::WebInputStream> (juce::URL::createWithoutParsing (address), false);
        next->withExtraHeaders (options.extraHeaders).withConnectionTimeout (options.timeoutMs).withNumRedirectsToFollow (0);
        if (!replaceStream (std::move (next)))
            return Outcome::cancelled;

        const auto connected = stream->connect (nullptr);
        if (wasCancelled())
            return Outcome::cancelled;
        // A transfer that broke after its status line still counts as opened: the body
        // reader sees the error. Without a status nothing was answered.
        statusCode = connected ? stream->getStatusCode() : 0;
        if (statusCode <= 0)
            return Outcome::failed;

        // Any other status counts as opened, including 404 or 500, so callers must look at
        // getStatusCode() themselves.
        if (!isRedirectStatus (statusCode))
            return Outcome::opened;

        address = UpdateUrlPolicy::resolveRedirect (address, stream->getResponseHeaders().getValue ("Location", {}));
        if (address.isEmpty())
            return Outcome::failed;
    }

    return Outcome::failed;
}

std::optional<juce::MemoryBlock> CancellableHttpGet::readBody (juce::int64 maxBytes)
{
    // An unknown length is reported as -1 and passes this test; the running count in the loop then
    // enforces the limit.
    if (stream->getTotalLength() > maxBytes)
        return std::nullopt;

    juce::MemoryOutputStream body;
    juce::HeapBlock<char> chunk (16384);
    while (!stream->isExhausted())
    {
        const auto bytesRead = stream->read (chunk.get(), 16384);
        if (bytesRead <= 0)
            break;
        if (static_cast<juce::int64> (body.getDataSize()) + bytesRead > maxBytes)
            return std::nullopt;
        body.write (chunk.get(), static_cast<size_t> (bytesRead));
    }

    if (wasCancelled() || stream->isError())
        return std::nullopt;
    return body.getMemoryBlock();
}
} // namespace orvan
