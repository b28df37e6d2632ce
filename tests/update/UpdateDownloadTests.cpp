/*
 * Downloads installers through the manager from a local HTTP server and checks both the report and
 * what remains in the update folder. A test sets the server's replies, announcePackage() hands the
 * manager an address and digest as a version reply would, and download() runs the transfer to its
 * report. The outcome then goes to expectVerifiedInstaller() or expectNoInstallerLeft(). The
 * announcement has to precede the start, because it supplies the address to fetch and the digest
 * to compare. Tests that need other limits replace the fixture's manager before announcing
 * anything.
 */
#include "support/UpdateTestSupport.h"
#include "update/Sha512.h"

#include <gtest/gtest.h>

using orvan::SoftwareUpdateManager;
using namespace TindrelTest;

namespace
{
using DownloadResults = ReportedResults<SoftwareUpdateManager::InstallerDownloadResult>;
using Delivery = HttpTestReply::Delivery;

// Well above the 65536 bytes that the stalled download waits for, and twice the 100000-byte
// prefixes and size limit used below.
constexpr size_t kInstallerBytes = 200000;
// Built from the version and build that announcePackage() sends, so the two have to change
// together.
const juce::String kFinalName = "Orvan-tindrel-Update-v1.0.1-b52.pkg";

// Fills the body with a fixed pattern that starts 7, 38, 69 and repeats after 256 bytes. Equal
// lengths give equal bytes, so a test can compute the expected digest anew instead of keeping the
// body.
std::string installerBody (size_t length = kInstallerBytes)
{
    std::string body (length, '\0');
    for (size_t i = 0; i < length; ++i)
        body[i] = static_cast<char> ((i * 31 + 7) & 0xff);
    return body;
}

juce::String digestOf (const std::string& body)
{
    return orvan::crypto::computeSha512Hex (body.data(), body.size());
}

// The byte count matters to the deliveries that break off partway; a complete reply leaves it at
// 0.
HttpTestReply installerReply (Delivery delivery = Delivery::complete, size_t bytesBeforeFault = 0)
{
    HttpTestReply reply;
    reply.body = installerBody();
    reply.delivery = delivery;
    reply.bytesBeforeFault = bytesBeforeFault;
    return reply;
}

class UpdateDownload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        removeUpdateFiles();
        ASSERT_TRUE (server.isRunning());
        // Built after the files are removed, so it starts from defaults and not from a saved
        // address or digest.
        manager = std::make_unique<SoftwareUpdateManager> (localUpdateSettings (&server),
                                                           std::make_unique<RecordingLauncher> (launched));
    }

    void TearDown() override
    {
        // The order matters: the manager goes first so that its worker can't write any more,
        // queued reports are then delivered, and the folder is emptied last.
        manager.reset();
        drainMessages();
        removeUpdateFiles();
    }

    // What a version reply announcing 1.0.1 build 52 with this package would set.
    void announcePackage (const juce::String& path, const juce::String& digest)
    {
        // Applied directly, so no version request reaches the server. Path and digest are pasted
        // into the JSON as they are and must not contain quotes or backslashes.
        manager->updateVersionInfoFromResponse (juce::JSON::parse (R"({"latest_version": "1.0.1", "latest_build": 52, )"
                                                                   R"("installer_pkg_url_mac": ")" +
                                                                   server.url (path) + R"(", "sha512_pkg_mac": ")" + digest +
                                                                   "\"}"));
    }

    // Turns the asynchronous download into a plain call. After the first report it pumps the
    // messages still queued, so that a second report or an in-progress flag left up is noticed. If
    // no report came, the result is a default one and the wait has already failed the test.
    SoftwareUpdateManager::InstallerDownloadResult download()
    {
        DownloadResults reported;
        manager->startInstallerDownloadAsync (reported.handler());
        EXPECT_TRUE (reported.waitForFirst());
        drainMessages();
        EXPECT_EQ (reported.results.size(), 1u);
        EXPECT_FALSE (manager->downloadInProgress.load());
        return reported.results.empty() ? SoftwareUpdateManager::InstallerDownloadResult{} : reported.results.front();
    }

    // A download whose server goes quiet after 100000 bytes; its stall limit lies far beyond the test's waits.
    void startStalledDownload (DownloadResults& reported)
    {
        auto settings = localUpdateSettings (&server);
        settings.downloadTimeoutMs = 60000;
        // Replaces the fixture's manager, so call this before announcing anything else in a test.
        manager = std::make_unique<SoftwareUpdateManager> (settings, std::make_unique<RecordingLauncher> (launched));
        server.setReply ("/files/Tindrel.pkg", installerReply (Delivery::stallAfterPrefix, 100000));
        announcePackage ("/files/Tindrel.pkg", digestOf (installerBody()));

        manager->startInstallerDownloadAsync (reported.handler());
        EXPECT_TRUE (manager->downloadInProgress.load());
        // Fatal assertions need a function returning void, which is why the reports come out
        // through the parameter. Waiting for 65536 of the 100000 bytes sent makes sure the
        // transfer is well under way before a test interrupts it.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return manager->downloadedBytes.load() >= 65536; }));
    }

    // Lists partial files along with finished ones, so a leftover .part counts against the tests.
    static juce::Array<juce::File> filesInUpdateFolder()
    {
        return SoftwareUpdateManager::getUpdatesDownloadDir().findChildFiles (juce::File::findFiles, false);
    }

    void expectNoInstallerLeft (const SoftwareUpdateManager::InstallerDownloadResult& result, const juce::String& message)
    {
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.errorMessage, message);
        EXPECT_EQ (result.installerFile, juce::File());
        // The file name is looked up only when the expectation fails, so an empty folder is not
        // indexed.
        EXPECT_TRUE (filesInUpdateFolder().isEmpty()) << filesInUpdateFolder()[0].getFullPathName();
    }

    void expectVerifiedInstaller (const SoftwareUpdateManager::InstallerDownloadResult& result)
    {
        // Fatal, because without a finished file the checks below would have nothing to hash.
        ASSERT_TRUE (result.ok) << result.errorMessage;
        EXPECT_FALSE (result.cancelled);
        EXPECT_EQ (result.installerFile.getFileName(), kFinalName);
        // Hashes the file on disk, so a loss between receiving and writing would show as well.
        EXPECT_EQ (orvan::crypto::computeSha512HexOfFile (result.installerFile), digestOf (installerBody()));
        // One file means that the partial is gone and nothing older was left beside the installer.
        EXPECT_EQ (filesInUpdateFolder().size(), 1);
        EXPECT_EQ (manager->downloadProgress.load(), 1.0f);
        EXPECT_EQ (manager->downloadedBytes.load(), static_cast<juce::int64> (kInstallerBytes));
    }

    HttpTestServer server;
    std::vector<juce::String> launched;
    // Declared last and therefore destroyed first, while the server and the vector its launcher
    // writes to still exist.
    std::unique_ptr<SoftwareUpdateManager> manager;
};
} // namespace

TEST_F (UpdateDownload, HandsBackAVerifiedInstallerWithOrWithoutALength)
{
    for (const auto delivery : { Delivery::complete, Delivery::withoutLength })
    {
        SCOPED_TRACE (delivery == Delivery::complete ? "with length" : "without length");
        // Without this the second round could find the first round's installer and pass on it.
        removeUpdateFiles();
        server.setReply ("/files/Tindrel.pkg", installerReply (delivery));
        // Upper-case hex matches the computed lower-case digest.
        announcePackage ("/files/Tindrel.pkg", digestOf (installerBody()).toUpperCase());

        expectVerifiedInstaller (download());
        // A total of 0 stands for a length the server did not announce; the count of received
        // bytes is right either way.
        EXPECT_EQ (manager->downloadTotalBytes.load(),
                   delivery == Delivery::complete ? static_cast<juce::int64> (kInstallerBytes) : 0);
    }
    // Downloading on its own opens nothing; that takes a separate call.
    EXPECT_TRUE (launched.empty());
}

TEST_F (UpdateDownload, FollowsALoopbackRedirect)
{
    server.setReply ("/files/Tindrel.pkg", HttpTestReply::redirect ("/mirror/Tindrel.pkg"));
    server.setReply ("/mirror/Tindrel.pkg", installerReply());
    announcePackage ("/files/Tindrel.pkg", digestOf (installerBody()));

    expectVerifiedInstaller (download());
    EXPECT_EQ (server.countRequestsFor ("/mirror/Tindrel.pkg"), 1);
}

TEST_F (UpdateDownload, RefusesARedirectToPlainHttpOffTheLoopbackBeforeConnecting)
{
    // 0.0.0.0 would reach this very server, so a request that slipped through would show up in its log.
    server.setReply ("/files/Tindrel.pkg",
                     HttpTestReply::redirect ("http://0.0.0.0:" + juce::String (server.getPort()) + "/leaked/Tindrel.pkg"));
    server.setReply ("/leaked/Tindrel.pkg", installerReply());
    // When the package fails, the disk image is tried next. It has to fail too, or the run would
    // end with the checksum message instead of the connection one.
    server.setReply ("/files/default.dmg", HttpTestReply::json ("gone", 404));
    announcePackage ("/files/Tindrel.pkg", digestOf (installerBody()));

    expectNoInstallerLeft (download(), "Could not download installer from 127.0.0.1 (check connection or firewall).");
    EXPECT_EQ (server.countRequestsFor ("/leaked/Tindrel.pkg"), 0);
}

TEST_F (UpdateDownload, AMissingPackageFallsBackToTheDiskImageWhichCannotBeVerified)
{
    // A stale partial of the fallback must not survive either.
    const auto stalePartial =
        SoftwareUpdateManager::getUpdatesDownloadDir().getChildFile ("Orvan-tindrel-Update-v1.0.1-b52.dmg.part");
    ASSERT_TRUE (stalePartial.replaceWithText ("old bytes"));
    // The disk image gets the very bytes whose digest was announced for the package. It is still
    // refused, which shows that a package's digest is not carried over to the fallback.
    server.setReply ("/files/default.dmg", installerReply());
    announcePackage ("/files/missing.pkg", digestOf (installerBody()));

    expectNoInstallerLeft (download(), "Installer checksum verification failed. Please retry in a moment.");
    EXPECT_EQ (server.countRequestsFor ("/files/missing.pkg"), 1);
    EXPECT_EQ (server.countRequestsFor ("/files/default.dmg"), 1);
}

TEST_F (UpdateDownload, FailedDownloadsLeaveNoInstallerBehind)
{
    struct Case
    {
        const char* name;
        HttpTestReply reply;
        juce::String digest;
        const char* message;
    };
    // One byte short of 65536 and announced with its own correct digest, so the length is what
    // gets it refused.
    HttpTestReply shortBody;
    shortBody.body = installerBody (65535);
    const std::vector<Case> cases{
        { "digest mismatch", installerReply(), digestOf ("something else"),
          "Installer checksum verification failed. Please retry in a moment." },
        { "no digest", installerReply(), "", "Installer checksum verification failed. Please retry in a moment." },
        { "connection closed early", installerReply (Delivery::closeAfterPrefix, 100000), digestOf (installerBody()),
          "Download interrupted before completion. Please try again." },
        // curl judges a stall by its average speed over the last seconds, so a short prefix keeps this quick.
        { "server stalls mid-body", installerReply (Delivery::stallAfterPrefix, 50), digestOf (installerBody()),
          "Download interrupted before completion. Please try again." },
        { "body shorter than 64 KiB", shortBody, digestOf (shortBody.body),
          "Download interrupted before completion. Please try again." },
        { "not found, fallback not found", HttpTestReply::json ("gone", 404), digestOf (installerBody()),
          "Could not download installer from 127.0.0.1 (check connection or firewall)." },
    };

    // The cases share one manager; a new announcement replaces the address and digest of the case
    // before it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        removeUpdateFiles();
        server.setReply ("/files/Tindrel.pkg", c.reply);
        announcePackage ("/files/Tindrel.pkg", c.digest);
        expectNoInstallerLeft (download(), c.message);
    }
}

TEST_F (UpdateDownload, AnInstallerOverTheSizeLimitIsRefused)
{
    removeUpdateFiles();
    auto settings = localUpdateSettings (&server);
    // Half the installer's size. The digest is correct in both rounds, so the limit alone refuses
    // the file, whether the length is announced or the bytes have to be counted as they come.
    settings.maxInstallerBytes = 100000;
    manager = std::make_unique<SoftwareUpdateManager> (settings, std::make_unique<RecordingLauncher> (launched));

    for (const auto delivery : { Delivery::complete, Delivery::withoutLength })
    {
        server.setReply ("/files/Tindrel.pkg", installerReply (delivery));
        announcePackage ("/files/Tindrel.pkg", digestOf (installerBody()));
        expectNoInstallerLeft (download(), "Installer is larger than the allowed download size.");
    }
}

TEST_F (UpdateDownload, AStalePartialFileIsReplacedNotAppendedTo)
{
    const auto folder = SoftwareUpdateManager::getUpdatesDownloadDir();
    // Five characters repeated 20000 times make 100000 bytes. Appending the installer would give
    // 300000 bytes and a wrong digest, and the older finished file must give way as well.
    ASSERT_TRUE (folder.getChildFile (kFinalName + ".part").replaceWithText (juce::String::repeatedString ("stale", 20000)));
    ASSERT_TRUE (folder.getChildFile (kFinalName).replaceWithText ("older installer"));
    server.setReply ("/files/Tindrel.pkg", installerReply());
    announcePackage ("/files/Tindrel.pkg", digestOf (installerBody()));

    expectVerifiedInstaller (download());
    EXPECT_EQ (folder.getChildFile (kFinalName).getSize(), static_cast<juce::int64> (kInstallerBytes));
}

TEST_F (UpdateDownload, CancellingAStalledDownloadReportsCancelledOnce)
{
    DownloadResults reported;
    startStalledDownload (reported);
    // Between 65536 and 100000 of 200000 bytes have arrived, a share of about 0.33 to 0.5. The
    // bounds are looser, but they exclude 1.0, which a verified installer reaches.
    EXPECT_GT (manager->downloadProgress.load(), 0.0f);
    EXPECT_LE (manager->downloadProgress.load(), 0.99f);

    manager->cancelInstallerDownload();
    ASSERT_TRUE (reported.waitForFirst());
    drainMessages();
    ASSERT_EQ (reported.results.size(), 1u);
    EXPECT_TRUE (reported.results[0].cancelled);
    expectNoInstallerLeft (reported.results[0], "Download cancelled.");
}

TEST_F (UpdateDownload, ANewDownloadCancelsTheRunningOneAndEachReportsToItsOwnCallback)
{
    DownloadResults first;
    startStalledDownload (first);

    // The first request is already being served its stalled reply, so this one applies to the
    // second download.
    server.setReply ("/files/Tindrel.pkg", installerReply());
    DownloadResults second;
    manager->startInstallerDownloadAsync (second.handler());
    ASSERT_TRUE (second.waitForFirst());
    drainMessages();

    // Each handler has a list of its own, so a report sent to the wrong callback would show as a
    // count of 0 or 2.
    ASSERT_EQ (first.results.size(), 1u);
    EXPECT_TRUE (first.results[0].cancelled);
    ASSERT_EQ (second.results.size(), 1u);
    // Both downloads aim for the same file name, so this also shows that the cancelled one neither
    // left its partial nor damaged the new installer.
    expectVerifiedInstaller (second.results[0]);
}

TEST_F (UpdateDownload, ShutdownDuringAStalledDownloadStillReportsOnce)
{
    DownloadResults reported;
    startStalledDownload (reported);
    // Destroying the manager has to cancel the transfer at once; the 60-second stall limit would
    // outlast the wait below.
    manager.reset();

    ASSERT_TRUE (reported.waitForFirst());
    drainMessages();
    ASSERT_EQ (reported.results.size(), 1u);
    EXPECT_TRUE (reported.results[0].cancelled);
    EXPECT_TRUE (filesInUpdateFolder().isEmpty());
}

TEST_F (UpdateDownload, AWebPageAddressDownloadsTheDefaultPackageWithoutADigest)
{
    manager->updateVersionInfoFromResponse (
        juce::JSON::parse (R"({"latest_version": "1.0.1", "download_url_mac": ")" + server.url ("/site/download") + R"("})"));
    // The announced address has no installer extension, and the page itself is not fetched. The
    // default package arrives complete but is still refused, because the reply brought no digest
    // to compare it with.
    server.setReply ("/files/default.pkg", installerReply());

    expectNoInstallerLeft (download(), "Installer checksum verification failed. Please retry in a moment.");
    EXPECT_EQ (server.countRequestsFor ("/files/default.pkg"), 1);
    EXPECT_EQ (server.countRequestsFor ("/site/download"), 0);
}
