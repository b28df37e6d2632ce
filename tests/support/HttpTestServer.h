/*
 * The constructor binds a port and starts an accept thread, which hands each connection to a
 * thread of its own; that thread reads one request, records it, copies the reply stored for its
 * path and sends it as the reply's delivery mode says. Tests store replies before the client asks
 * and look at the recorded requests afterwards. One mutex guards the replies, the requests and the
 * list of threads, while two atomic flags, polled in short steps, end the waits.
 */
#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for the updater tests: fixed replies per
// path, redirects, missing lengths, stalls and early closes. Every loop is bounded
// and the server stops by itself after its lifetime even if a test forgets it.

#include <juce_core/juce_core.h>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TindrelTest
{
struct HttpTestReply
{
    enum class Delivery
    {
        complete,         // Content-Length and the whole body
        withoutLength,    // no Content-Length; the body ends when the connection closes
        neverAnswer,      // reads the request and then says nothing
        stallAfterPrefix, // announces the whole body, sends bytesBeforeFault, then goes quiet
        closeAfterPrefix, // announces the whole body, sends bytesBeforeFault, then closes
        heldUntilReleased // announces the whole body, sends bytesBeforeFault, the rest after releaseHeldReplies()
    };

    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    Delivery delivery = Delivery::complete;
    // Used by the three modes that send part of the body, and capped at the body's size; the
    // default 0 sends the headers alone.
    size_t bytesBeforeFault = 0;

    static HttpTestReply json (const juce::String& text, int status = 200)
    {
        HttpTestReply reply;
        reply.status = status;
        reply.headers.emplace_back ("Content-Type", "application/json");
        reply.body = text.toStdString();
        return reply;
    }

    // The body stays empty, so the client is told Content-Length: 0.
    static HttpTestReply redirect (const juce::String& location, int status = 302)
    {
        HttpTestReply reply;
        reply.status = status;
        reply.headers.emplace_back ("Location", location.toStdString());
        return reply;
    }
};

struct RecordedHttpRequest
{
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers; // names in lower case
};

class HttpTestServer
{
public:
    static constexpr int kMaxLifetimeMs = 120000;
    static constexpr int kMaxConnectionMs = 30000;

    HttpTestServer()
    {
        // Port 0 lets the system pick a free one. If binding fails, port stays 0, no thread starts
        // and isRunning() is false.
        if (!listener.createListener (0, "127.0.0.1"))
            return;
        port = listener.getBoundPort();
        acceptThread = std::thread ([this] { acceptLoop(); });
    }

    ~HttpTestServer()
    {
        // The order matters: the accept thread must be gone before the listener closes, as it may
        // be waiting on it, and before the list is taken, as it may still add to it.
        stopping = true;
        if (acceptThread.joinable())
            acceptThread.join();
        listener.close();

        std::vector<std::thread> finished;
        {
            const std::lock_guard lock (mutex);
            // Taken out under the lock but joined without it: serve() locks the same mutex, so
            // joining while holding it could wait forever.
            finished.swap (connectionThreads);
        }
        for (auto& thread : finished)
            thread.join();
    }

    bool isRunning() const { return port > 0; }
    int getPort() const { return port; }
    juce::String url (const juce::String& path) const { return "http://127.0.0.1:" + juce::String (port) + path; }

    // Replies are keyed by path; the query is ignored for the lookup. Unknown paths get 404.
    void setReply (const std::string& path, HttpTestReply reply)
    {
        const std::lock_guard lock (mutex);
        replies[path] = std::move (reply);
    }

    std::vector<RecordedHttpRequest> getRequests() const
    {
        const std::lock_guard lock (mutex);
        return requests;
    }

    // Lets every heldUntilReleased reply, sent or still to come, finish its body.
    void releaseHeldReplies() { released = true; }

    int countRequestsFor (const std::string& path) const
    {
        int count = 0;
        // getRequests() locks and returns a copy, so this method must not hold the mutex itself. A
        // target of /a?x=1 counts for /a; without a query, find gives npos and the whole target is
        // compared.
        for (const auto& request : getRequests())
            if (request.target.substr (0, request.target.find ('?')) == path)
                ++count;
        return count;
    }

private:
    using Clock = std::chrono::steady_clock;

    static bool hasExpired (Clock::time_point start, int limitMs)
    {
        return Clock::now() - start > std::chrono::milliseconds (limitMs);
    }

    void acceptLoop()
    {
        const auto start = Clock::now();
        while (!stopping && !hasExpired (start, kMaxLifetimeMs))
        {
            // Waiting 20 ms at a time lets the loop notice stopping soon after it is set.
            if (listener.waitUntilReady (true, 20) != 1)
                continue;

            // The shared pointer owns the new socket, and the copy in the lambda keeps it alive
            // until the connection's thread is done.
            std::shared_ptr<juce::StreamingSocket> connection (listener.waitForNextConnection());
            if (connection == nullptr)
                continue;

            const std::lock_guard lock (mutex);
            connectionThreads.emplace_back ([this, connection] { serve (*connection); });
        }
        // After the lifetime runs out this also ends the connection threads' waits, which look at
        // the same flag.
        stopping = true;
    }

    static bool sendAll (juce::StreamingSocket& socket, const char* data, size_t size)
    {
        // MSG_NOSIGNAL: a client that hung up must not kill the test program with SIGPIPE.
        while (size > 0)
        {
            // send may take fewer bytes than offered, so the loop goes on from where it stopped.
            const auto sent = ::send (socket.getRawSocketHandle(), data, size, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            data += sent;
            size -= static_cast<size_t> (sent);
        }
        return true;
    }

    // Waits without answering until the client hangs up, the server stops or the hold limit ends.
    void holdQuietly (juce::StreamingSocket& socket, Clock::time_point start) const
    {
        char scratch[256];
        while (!stopping && !hasExpired (start, kMaxConnectionMs))
        {
            const auto ready = socket.waitUntilReady (true, 20);
            if (ready < 0)
                return;
            // What the client still sends is read and thrown away; a readable socket that yields
            // no bytes means it hung up.
            if (ready == 1 && socket.read (scratch, sizeof (scratch), false) <= 0)
                return;
        }
    }

    bool readRequestHead (juce::StreamingSocket& socket, std::string& head, Clock::time_point start) const
    {
        char chunk[1024];
        // The search covers all the text so far, so a blank line split between two chunks is still
        // found.
        while (head.find ("\r\n\r\n") == std::string::npos)
        {
            // Checked before each read, so the head can grow to 16384 + 1024 = 17408 bytes at
            // most.
            if (stopping || hasExpired (start, 5000) || head.size() > 16384)
                return false;
            const auto ready = socket.waitUntilReady (true, 20);
            if (ready < 0)
                return false;
            if (ready == 0)
                continue;
            const auto received = socket.read (chunk, sizeof (chunk), false);
            if (received <= 0)
                return false;
            head.append (chunk, static_cast<size_t> (received));
        }
        return true;
    }

    static RecordedHttpRequest parseHead (const std::string& head)
    {
        RecordedHttpRequest request;
        juce::StringArray lines;
        lines.addLines (juce::String (head.substr (0, head.find ("\r\n\r\n"))));
        const auto requestLine = lines[0];
        request.method = requestLine.upToFirstOccurrenceOf (" ", false, false).toStdString();
        request.target =
            requestLine.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false).toStdString();
        // Splits at the first colon, so Host: localhost:8080 keeps its port in the value. A
        // repeated header keeps its last value.
        for (int i = 1; i < lines.size(); ++i)
            if (lines[i].containsChar (':'))
                request.headers[lines[i].upToFirstOccurrenceOf (":", false, false).trim().toLowerCase().toStdString()] =
                    lines[i].fromFirstOccurrenceOf (":", false, false).trim().toStdString();
        return request;
    }

    static std::string reasonFor (int status)
    {
        switch (status)
        {
            case 200:
                return "OK";
            case 301:
                return "Moved Permanently";
            case 302:
                return "Found";
            case 307:
                return "Temporary Redirect";
            case 404:
                return "Not Found";
            case 500:
                return "Internal Server Error";
            case 503:
                return "Service Unavailable";
            default:
                return "Status";
        }
    }

    void serve (juce::StreamingSocket& socket)
    {
        const auto start = Clock::now();
        std::string head;
        if (!readRequestHead (socket, head, start))
            return;

        auto request = parseHead (head);
        const auto path = request.target.substr (0, request.target.find ('?'));
        // Filled with a copy, so the sending below needs no lock and a later setReply() does not
        // alter a reply on its way.
        HttpTestReply reply;
        {
            const std::lock_guard lock (mutex);
            // Recorded before any byte is sent, so a test whose client has the reply will find the
            // request; neverAnswer requests are recorded too.
            requests.push_back (request);
            const auto found = replies.find (path);
            if (found != replies.end())
                reply = found->second;
            else
                reply.status = 404, reply.body = "not found";
        }

        using Delivery = HttpTestReply::Delivery;
        if (reply.delivery == Delivery::neverAnswer)
            return holdQuietly (socket, start);

        std::string response = "HTTP/1.1 " + std::to_string (reply.status) + " " + reasonFor (reply.status) + "\r\n";
        for (const auto& [name, value] : reply.headers)
            response += name + ": " + value + "\r\n";
        // The full size is announced even when only a prefix follows, which is how the client can
        // tell that bytes are missing.
        if (reply.delivery != Delivery::withoutLength)
            response += "Content-Length: " + std::to_string (reply.body.size()) + "\r\n";
        response += "Connection: close\r\n\r\n";

        const auto partial = reply.delivery == Delivery::stallAfterPrefix || reply.delivery == Delivery::closeAfterPrefix ||
                             reply.delivery == Delivery::heldUntilReleased;
        // For a 10-byte body, bytesBeforeFault 4 sends 4 bytes and 50 sends all 10.
        const auto bodyBytes = partial ? std::min (reply.bytesBeforeFault, reply.body.size()) : reply.body.size();
        response.append (reply.body, 0, bodyBytes);
        if (!sendAll (socket, response.data(), response.size()))
            return;

        if (reply.delivery == Delivery::stallAfterPrefix)
            return holdQuietly (socket, start);
        if (reply.delivery == Delivery::heldUntilReleased)
        {
            while (!released && !stopping && !hasExpired (start, kMaxConnectionMs))
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            // If the wait ended through stopping or the time limit, the rest is not sent. released
            // is not reset, so later held replies go out without a pause.
            if (!released || !sendAll (socket, reply.body.data() + bodyBytes, reply.body.size() - bodyBytes))
                return;
        }
        // Marks the end of the body for withoutLength, and cuts it off after the prefix for
        // closeAfterPrefix.
        socket.close();
    }

    juce::StreamingSocket listener;
    int port = 0;
    std::atomic<bool> stopping{ false };
    std::atomic<bool> released{ false };
    std::thread acceptThread;

    // mutable so that the const getRequests() can lock it.
    mutable std::mutex mutex;
    std::map<std::string, HttpTestReply> replies;
    std::vector<RecordedHttpRequest> requests;
    std::vector<std::thread> connectionThreads;
};
} // namespace TindrelTest
