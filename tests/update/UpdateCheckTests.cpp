/*
 * Runs the update manager's version check against an HTTP server on this machine and judges the
 * report that comes back. The usual path is to set a server reply, build a manager whose settings
 * point at that server, and let check() start the asynchronous check and wait for its report.
 * Update files are removed before and after a test, because a manager loads its saved state when
 * it is built. The start-up and shutdown tests go round check(): in the former the manager starts
 * by itself, in the latter it is destroyed while its request is still open.
 */
#include "support/UpdateTestSupport.h"

#include <gtest/gtest.h>

using orvan::SoftwareUpdateManager;
using namespace TindrelTest;

namespace
{
using CheckResults = ReportedResults<SoftwareUpdateManager::UpdateCheckResult>;

class UpdateCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // State left by an interrupted run would otherwise be loaded by the next manager and could
        // switch off its start-up check or announce a version.
        removeUpdateFiles();
        ASSERT_TRUE (server.isRunning());
    }
    void TearDown() override { removeUpdateFiles(); }

    // The launcher writes into the fixture's vector, which outlives the managers because the tests
    // hold those as locals.
    std::unique_ptr<SoftwareUpdateManager> makeManager (orvan::UpdateSettings settings)
    {
        return std::make_unique<SoftwareUpdateManager> (std::move (settings), std::make_unique<RecordingLauncher> (launched));
    }

    // Runs one user check to its single report.
    SoftwareUpdateManager::UpdateCheckResult check (SoftwareUpdateManager& manager)
    {
        CheckResults reported;
        manager.checkForUpdatesNowAsync (reported.handler());
        // Read before this function pumps any messages, so the call itself has to raise the flag,
        // not the worker some time later.
        EXPECT_TRUE (manager.checkInProgress.load());
        EXPECT_TRUE (reported.waitForFirst());
        // Gives a surplus second report the chance to arrive; without it the count below could
        // pass too early.
        drainMessages();
        EXPECT_EQ (reported.results.size(), 1u);
        EXPECT_FALSE (manager.checkInProgress.load());
        // front() on an empty vector is undefined, so a check without a report yields a default
        // result and the failures recorded above stand.
        return reported.results.empty() ? SoftwareUpdateManager::UpdateCheckResult{} : reported.results.front();
    }

    HttpTestServer server;
    std::vector<juce::String> launched;
};

const char* const kNewerReply = R"({"ok": true, "latest_version": "1.0.1", "latest_build": 52, "release_notes": "New kits."})";
} // namespace

TEST_F (UpdateCheck, AsksForTheVersionWithTheProductQueryAndJsonAcceptHeader)
{
    server.setReply ("/v1/version", HttpTestReply::json (kNewerReply));
    auto manager = makeManager (localUpdateSettings (&server));
    // Taken after construction because building a manager already moves the counter; from 1 it has
    // to end at 4.
    const auto counterBefore = manager->changeCounter.load();

    const auto result = check (*manager);
    EXPECT_TRUE (result.ok);
    EXPECT_TRUE (result.updateAvailable);
    EXPECT_EQ (result.latestVersion, "1.0.1");
    EXPECT_EQ (result.latestBuild, 52);
    EXPECT_EQ (result.releaseNotes, "New kits.");
    EXPECT_TRUE (result.errorMessage.isEmpty());
    EXPECT_TRUE (manager->updateAvailable.load());
    // Job start, applied reply, job end.
    EXPECT_EQ (manager->changeCounter.load(), counterBefore + 3);

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "GET");
    EXPECT_EQ (requests[0].target, "/v1/version?product=tindrel");
    EXPECT_EQ (requests[0].headers.count ("accept"), 1u);
    EXPECT_EQ (requests[0].headers.at ("accept"), "application/json");
}

TEST_F (UpdateCheck, FailedChecksReportTheServiceHostAndLeaveTheStateAlone)
{
    struct Case
    {
        const char* name;
        HttpTestReply reply;
    };
    HttpTestReply notJson;
    notJson.body = "<html>maintenance</html>";
    HttpTestReply silent;
    silent.delivery = HttpTestReply::Delivery::neverAnswer;
    // Valid JSON with ok set to true, so its 300000 padding characters are the one ground for
    // refusing it. Were it applied, 9.0.0 would show up as the latest version below.
    HttpTestReply oversized = HttpTestReply::json (R"({"ok": true, "latest_version": "9.0.0", "pad": ")" +
                                                   juce::String::repeatedString ("x", 300000) + "\"}");
    const int depth = 100000; // within the reply limit, far deeper than the parser's recursion survives
    HttpTestReply nested =
        HttpTestReply::json (R"({"ok": true, "latest_version": "9.0.0", "pad": )" + juce::String::repeatedString ("[", depth) +
                             juce::String::repeatedString ("]", depth) + "}");
    // With no length announced, the limit has to be enforced by counting bytes while the body
    // arrives.
    HttpTestReply oversizedWithoutLength = oversized;
    oversizedWithoutLength.delivery = HttpTestReply::Delivery::withoutLength;
    const std::vector<Case> cases{
        { "error status", HttpTestReply::json ("<html>busy</html>", 503) },
        { "body that is not JSON", notJson },
        { "ok is false", HttpTestReply::json (R"({"ok": false, "latest_version": "9.0.0"})") },
        { "ok is missing", HttpTestReply::json (R"({"latest_version": "9.0.0"})") },
        { "reply larger than its limit", oversized },
        { "reply nested too deeply", nested },
        { "reply without a length growing past its limit", oversizedWithoutLength },
        { "server that never answers", silent },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        server.setReply ("/v1/version", c.reply);
        // A new manager for each case keeps the outcome of one from colouring the next.
        auto manager = makeManager (localUpdateSettings (&server));
        const auto result = check (*manager);
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.errorMessage, "Could not reach 127.0.0.1. Check your internet or host firewall settings.");
        EXPECT_FALSE (manager->updateAvailable.load());
        EXPECT_EQ (manager->getLatestVersionString(), "1.0.0");
        EXPECT_FALSE (SoftwareUpdateManager::getUpdateStateFile().exists());
    }
}

TEST_F (UpdateCheck, AClosedPortOrNoConfiguredServiceFailsCleanly)
{
    int closedPort = 0;
    {
        // Port 0 lets the system pick a free port. The probe closes at the end of this block, so
        // the number stays known while the test no longer listens on it.
        juce::StreamingSocket probe;
        ASSERT_TRUE (probe.createListener (0, "127.0.0.1"));
        closedPort = probe.getBoundPort();
    }

    auto settings = localUpdateSettings (nullptr);
    settings.apiBaseUrl = "http://127.0.0.1:" + juce::String (closedPort);
    auto manager = makeManager (settings);
    EXPECT_EQ (check (*manager).errorMessage, "Could not reach 127.0.0.1. Check your internet or host firewall settings.");

    manager = makeManager (localUpdateSettings (nullptr));
    EXPECT_FALSE (check (*manager).ok);
}

TEST_F (UpdateCheck, AJsonReplyIsUsedWhateverTheStatus)
{
    // The body decides, not the status: this 500 carries JSON with ok set to true and passes,
    // whereas the 503 with an HTML body in the failure table does not.
    server.setReply ("/v1/version", HttpTestReply::json (kNewerReply, 500));
    auto manager = makeManager (localUpdateSettings (&server));
    EXPECT_TRUE (check (*manager).ok);
}

TEST_F (UpdateCheck, APlainHttpServiceOffTheMachineIsNeverAsked)
{
    auto settings = localUpdateSettings (nullptr);
    // Uses the test server's own port, so a request that was sent after all could turn up in its
    // log; the zero count below backs up the error message.
    settings.apiBaseUrl = "http://0.0.0.0:" + juce::String (server.getPort());
    server.setReply ("/v1/version", HttpTestReply::json (kNewerReply));
    auto manager = makeManager (settings);
    EXPECT_EQ (check (*manager).errorMessage, "Could not reach 0.0.0.0. Check your internet or host firewall settings.");
    EXPECT_EQ (server.getRequests().size(), 0u);
}

TEST_F (UpdateCheck, TheStartUpCheckAppliesANewerReleaseSilently)
{
    server.setReply ("/v1/version", HttpTestReply::json (kNewerReply));
    auto settings = localUpdateSettings (&server);
    settings.checkAtStart = true;
    auto manager = makeManager (settings);

    // The update flag may rise while the job is still finishing, so the thread must have stopped
    // too before the in-progress flag and the state file are judged.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return manager->updateAvailable.load() && !manager->isThreadRunning(); }));
    EXPECT_EQ (manager->getLatestVersionDisplayLabel(), "v1.0.1 (Build 52)");
    EXPECT_FALSE (manager->checkInProgress.load());
    EXPECT_TRUE (SoftwareUpdateManager::getUpdateStateFile().existsAsFile());
}

TEST_F (UpdateCheck, StartUpCheckIsSkippedWhenSwitchedOffAndRunsWhenSwitchedOn)
{
    server.setReply ("/v1/version", HttpTestReply::json (kNewerReply));
    // Has to be written before the manager is built, since that is when the switch is read.
    ASSERT_TRUE (SoftwareUpdateManager::getUpdateStateFile().replaceWithText (R"({"auto_check_updates": false})"));
    auto settings = localUpdateSettings (&server);
    settings.checkAtStart = true;
    auto manager = makeManager (settings);
    drainMessages();
    EXPECT_EQ (server.getRequests().size(), 0u);

    // Switching on is enough to start the check that was skipped, and the count below shows that
    // it sends a single request.
    manager->setAutoCheckUpdates (true);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return manager->updateAvailable.load(); }));
    EXPECT_EQ (server.countRequestsFor ("/v1/version"), 1);
}

TEST_F (UpdateCheck, ShutdownDuringAStalledCheckStillReportsOnce)
{
    HttpTestReply silent;
    silent.delivery = HttpTestReply::Delivery::neverAnswer;
    server.setReply ("/v1/version", silent);
    auto settings = localUpdateSettings (&server);
    // A minute lies far beyond the test, so the report has to come from the shutdown and not from
    // a request that timed out.
    settings.versionRequestTimeoutMs = 60000;
    auto manager = makeManager (settings);

    CheckResults reported;
    manager->checkForUpdatesNowAsync (reported.handler());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return server.getRequests().size() == 1; }));
    // Destroyed once the server has logged the request, so the check is really under way. The
    // report may arrive during this call or from the messages pumped afterwards; the handler's
    // target is still alive for both.
    manager.reset();

    EXPECT_TRUE (reported.waitForFirst());
    drainMessages();
    ASSERT_EQ (reported.results.size(), 1u);
    EXPECT_FALSE (reported.results[0].ok);
}
