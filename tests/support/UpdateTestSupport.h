#pragma once

// Shared pieces of the updater tests: a manager pointed at a local server, a
// launcher that records instead of opening, and bounded waits for posted results.

#include "HttpTestServer.h"
#include "update/SoftwareUpdateManager.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

namespace TindrelTest
{
// Pumps the message loop until done() holds, for at most maxMs; returns done().
inline bool pumpMessagesUntil (const std::function<bool()>& done, int maxMs = 20000)
{
    for (int waited = 0; !done() && waited < maxMs; waited += 10)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return done();
}

// Lets already posted closures run, so a second report would be seen.
inline void drainMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
}

// Never checks on its own, never opens anything; short waits keep stalls brief.
inline orvan::UpdateSettings localUpdateSettings (const HttpTestServer* server)
{
    orvan::UpdateSettings settings;
    settings.checkAtStart = false;
    settings.versionRequestTimeoutMs = 1000;
    settings.downloadTimeoutMs = 1000;
    if (server != nullptr)
    {
        settings.apiBaseUrl = server->url ("/"); // a trailing slash must not double up in the request path
        settings.siteUrl = server->url ("/site");
        settings.defaultDiskImageUrl = server->url ("/files/default.dmg");
        settings.defaultInstallerPackageUrl = server->url ("/files/default.pkg");
    }
    return settings;
}

inline void removeUpdateFiles()
{
    orvan::SoftwareUpdateManager::getUpdateStateFile().deleteFile();
    orvan::SoftwareUpdateManager::getUpdatesDownloadDir().deleteRecursively();
}

struct RecordingLauncher final : orvan::ExternalLauncher
{
    std::vector<juce::String>& opened;
    explicit RecordingLauncher (std::vector<juce::String>& log) : opened (log) {}
    bool openUrl (const juce::String& url) override { return record ("url " + url); }
    bool openFile (const juce::File& file) override { return record ("file " + file.getFullPathName()); }
    bool revealFile (const juce::File& file) override { return record ("reveal " + file.getFullPathName()); }
    bool record (const juce::String& entry)
    {
        opened.push_back (entry);
        return true;
    }
};

// Collects every result a job reports, so tests can insist on exactly one.
template <typename Result>
struct ReportedResults
{
    std::vector<Result> results;

    std::function<void (Result)> handler()
    {
        return [this] (Result result) { results.push_back (std::move (result)); };
    }

    bool waitForFirst()
    {
        return pumpMessagesUntil ([this] { return !results.empty(); });
    }
};
} // namespace TindrelTest
