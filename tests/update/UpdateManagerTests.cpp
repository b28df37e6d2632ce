/*
 * Checks the update rules that need no server: comparing versions, permitting addresses, choosing
 * an installer and keeping the state file. The main path runs from a version reply, handed over as
 * parsed JSON, through updateVersionInfoFromResponse() into the manager's values and on to the
 * file, from which the next manager starts. The version and address tables call static functions
 * and do without the fixture. The other tests share one state file on disk, so the fixture removes
 * it before and after them, and a loop that expects fresh defaults has to remove it again itself.
 */
#include "support/UpdateTestSupport.h"
#include "update/UpdateUrlPolicy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using orvan::SoftwareUpdateManager;
using orvan::UpdateUrlPolicy;
using namespace TindrelTest;

namespace
{
juce::var parseJson (const juce::String& text)
{
    return juce::JSON::parse (text);
}

class UpdateManager : public ::testing::Test
{
protected:
    void SetUp() override { removeUpdateFiles(); }
    void TearDown() override { removeUpdateFiles(); }

    // The default settings point at no server; a test that depends on particular addresses passes
    // its own.
    std::unique_ptr<SoftwareUpdateManager> makeManager (orvan::UpdateSettings settings = localUpdateSettings (nullptr))
    {
        return std::make_unique<SoftwareUpdateManager> (std::move (settings), std::make_unique<RecordingLauncher> (launched));
    }

    // Reads the file and not the manager, so a test sees what was really written. Properties
    // missing from it come back as void values, which turn into empty text.
    static juce::var savedState() { return parseJson (SoftwareUpdateManager::getUpdateStateFile().loadFileAsString()); }

    std::vector<juce::String> launched;
};
} // namespace

TEST (UpdateVersionRules, CompareMajorMinorPatchAndBuildsAsATable)
{
    struct Case
    {
        const char* current;
        int currentBuild;
        const char* remote;
        int remoteBuild;
        bool versionNewer;
        bool updateNewer;
    };
    // Parts compare as numbers, so 1.10.0 beats 1.9.0. Missing parts count as zero ("2" is 2.0.0),
    // a fourth part is ignored and surrounding blanks are dropped. The build decides only between
    // equal versions: 50 beats 49 at 1.0.0, while 999 does not help 0.9.9. A build of 0 on either
    // side settles nothing, so 0 against 60 is no update. A part too large for an int still counts
    // as newer.
    const Case cases[] = {
        { "1.0.0", 49, "1.0.0", 49, false, false },
        { "1.0.0", 49, "1.0.0", 50, false, true },
        { "1.0.0", 49, "1.0.1", 0, true, true },
        { "1.0.0", 49, "0.9.9", 999, false, false },
        { "1.0.0", 49, "1.0.0.9", 49, false, false },
        { "1.0.0", 49, " 1.1 ", 0, true, true },
        { "1.0.0", 49, "2", 0, true, true },
        { "1.9.0", 49, "1.10.0", 0, true, true },
        { "1.0.0", 49, "1.0.0", 0, false, false },
        { "1.0.0", 0, "1.0.0", 60, false, false },
        { "1.0.0", 49, "1.0.0-beta", 50, false, true },
        { "1.0.0", 49, "x.y.z", 999, false, false },
        { "1.0.0", 49, "1.0.3rc1", 0, true, true },
        { "1.0.0", 49, "99999999999999.0.0", 0, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.current) + " b" + juce::String (c.currentBuild) + " vs " + c.remote + " b" +
                      juce::String (c.remoteBuild));
        // The two answers part where the version is equal but the build is higher, as with
        // 1.0.0-beta at build 50, which compares as 1.0.0.
        EXPECT_EQ (SoftwareUpdateManager::isRemoteVersionNewer (c.current, c.remote), c.versionNewer);
        EXPECT_EQ (SoftwareUpdateManager::isRemoteUpdateNewer (c.current, c.currentBuild, c.remote, c.remoteBuild),
                   c.updateNewer);
    }
    EXPECT_EQ (SoftwareUpdateManager::getInstalledVersionLabel(), "v1.0.0 (Build 49)");
}

TEST (UpdateUrlRules, OnlyHttpsOrLoopbackHttpIsPermitted)
{
    struct Case
    {
        const char* url;
        bool permitted;
    };
    const Case cases[] = {
        { "https://downloads.example.org/Tindrel.pkg", true },
        { "HTTPS://Downloads.Example.org:8443/a?b=c", true },
        { "http://127.0.0.1:8080/v1/version?product=tindrel", true },
        { "http://127.45.0.3/x.dmg", true },
        { "http://localhost:9/x", true },
        { "http://[::1]:8080/x", true },
        { "http://downloads.example.org/Tindrel.pkg", false },
        { "http://0.0.0.0:8080/x", false },
        { "http://192.168.1.10/x", false },
        { "http://127.1/x", false },
        { "http://0x7f.0.0.1/x", false },
        { "http://127.0.0.1@evil.example/x", false },
        { "https://user@downloads.example.org/x", false },
        { "http://127.0.0.1.evil.example/x", false },
        { "ftp://downloads.example.org/x", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "https://example.org/$(reboot)", true },
        { "https://example.org/`id`", false },
        { "https://example.org/a b", false },
        { "https://example.org/\"x", false },
        { "https://", false },
        { "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (UpdateUrlPolicy::isPermitted (c.url), c.permitted) << c.url;

    // The host comes back in lower case and without its port, the form the error messages show.
    EXPECT_EQ (UpdateUrlPolicy::getHostName ("https://Api.Example.org:443/v1"), "api.example.org");
    // A relative target replaces the last path segment and drops the old query, a leading slash
    // replaces the whole path, and a double slash keeps just the scheme.
    EXPECT_EQ (UpdateUrlPolicy::resolveRedirect ("http://127.0.0.1:5/a/b.pkg?x=1", "c.pkg"), "http://127.0.0.1:5/a/c.pkg");
    EXPECT_EQ (UpdateUrlPolicy::resolveRedirect ("http://127.0.0.1:5/a/b.pkg", "/z.pkg"), "http://127.0.0.1:5/z.pkg");
    EXPECT_EQ (UpdateUrlPolicy::resolveRedirect ("https://a.example/b", "//c.example/d"), "https://c.example/d");
    // Resolving does not judge: this target comes back unchanged although isPermitted() refuses
    // it, so a caller has to check the resolved address separately.
    EXPECT_EQ (UpdateUrlPolicy::resolveRedirect ("https://a.example/b", "http://0.0.0.0/d"), "http://0.0.0.0/d");
}

TEST_F (UpdateManager, ChoosesTheInstallerWithItsOwnDigest)
{
    struct Case
    {
        const char* reply;
        const char* installerUrl;
        const char* digest;
    };
    // The package wins when its own digest is there. With a digest for the disk image alone, the
    // disk image is taken instead, and a package that is the sole address is kept without a
    // digest. A digest without any address goes with the default disk image. In the last case
    // neither address is usable, so the site is opened and the package's digest is dropped with
    // its address.
    const Case cases[] = {
        { R"({"latest_version":"1.0.1","download_url_mac":"https://d.example/a.dmg","installer_pkg_url_mac":"https://d.example/a.pkg",
              "sha512_pkg_mac":"PKG","sha512_dmg_mac":"DMG"})",
          "https://d.example/a.pkg", "PKG" },
        { R"({"latest_version":"1.0.1","download_url_mac":"https://d.example/a.dmg","installer_pkg_url_mac":"https://d.example/a.pkg",
              "sha512_dmg_mac":"DMG"})",
          "https://d.example/a.dmg", "DMG" },
        { R"({"latest_version":"1.0.1","installer_pkg_url_mac":"https://d.example/a.pkg"})", "https://d.example/a.pkg", "" },
        { R"({"latest_version":"1.0.1","sha512_dmg_mac":"DMG"})", "https://fallback.example/Orvan-Tindrel-macOS.dmg", "DMG" },
        // An address that may not be fetched counts as absent.
        { R"({"latest_version":"1.0.1","download_url_mac":"http://d.example/a.dmg","installer_pkg_url_mac":"http://d.example/a.pkg",
              "sha512_pkg_mac":"PKG"})",
          "https://site.example/", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.reply);
        // Without this the manager would load the address saved by the previous case, and the
        // check for the site address before the reply would fail.
        removeUpdateFiles();
        auto settings = localUpdateSettings (nullptr);
        settings.siteUrl = "https://site.example/";
        settings.defaultDiskImageUrl = "https://fallback.example/Orvan-Tindrel-macOS.dmg";
        auto manager = makeManager (settings);
        EXPECT_EQ (manager->getDirectInstallerUrl(), "https://site.example/");

        manager->updateVersionInfoFromResponse (parseJson (c.reply));
        EXPECT_EQ (manager->getDirectInstallerUrl(), c.installerUrl);
        // Taken from the file, and compared with the digest of the chosen installer, so a mix-up
        // between package and disk image would show.
        EXPECT_EQ (savedState()["direct_installer_sha512"].toString(), c.digest);
    }
}

TEST_F (UpdateManager, AppliesAReplyAndWritesTheStateFileInItsExactForm)
{
    auto manager = makeManager();
    const auto before = manager->changeCounter.load();
    // Version, notes and digest carry surrounding blanks on purpose; the values shown and saved
    // below are trimmed.
    manager->updateVersionInfoFromResponse (parseJson (R"({"latest_version":" 1.0.1 ","latest_build":52,
        "release_notes":"  Faster snares.  ","download_url_mac":"https://d.example/T.dmg","sha512_dmg_mac":" ABC "})"));

    EXPECT_TRUE (manager->updateAvailable.load());
    EXPECT_EQ (manager->changeCounter.load(), before + 1);
    EXPECT_EQ (manager->getLatestVersionDisplayLabel(), "v1.0.1 (Build 52)");
    EXPECT_EQ (manager->getLatestReleaseNotes(), "Faster snares.");

    const auto file = SoftwareUpdateManager::getUpdateStateFile();
    EXPECT_EQ (file.getFileName(), "update_state_v1.json");
    EXPECT_EQ (file.getParentDirectory().getFullPathName(),
               juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                   .getChildFile ("Orvan/Tindrel")
                   .getFullPathName());

    juce::MemoryBlock raw;
    ASSERT_TRUE (file.loadFileAsData (raw));
    // Compared as exact text, so key order, spacing and the absence of a final line break all
    // count. The direct installer address equals the download address because the reply names a
    // disk image and no package.
    EXPECT_EQ (raw.toString(), R"({"auto_check_updates": true, "latest_version": "1.0.1", "latest_build": 52, )"
                               R"("release_notes": "Faster snares.", "download_url": "https://d.example/T.dmg", )"
                               R"("direct_installer_url": "https://d.example/T.dmg", "direct_installer_sha512": "ABC"})");

    // A second manager reads back what the first one wrote.
    manager.reset();
    // The file holds no flag for an available update, so the new manager has to work it out again
    // from the saved version and build.
    auto reloaded = makeManager();
    EXPECT_TRUE (reloaded->updateAvailable.load());
    EXPECT_EQ (reloaded->getLatestVersionDisplayLabel(), "v1.0.1 (Build 52)");
    EXPECT_EQ (reloaded->getDirectInstallerUrl(), "https://d.example/T.dmg");
}

TEST_F (UpdateManager, ChangeCounterMovesOnAppliedRepliesAndSwitchesOnly)
{
    auto manager = makeManager();
    auto counter = manager->changeCounter.load();
    // Building a manager takes the counter to 1; the steps below lead to 2 for the applied reply
    // and 3 for the switch.
    EXPECT_EQ (counter, 1);

    // An array, an object without a version, a blank version and a bare string: none gives a
    // version to apply, so neither the counter nor the file may change.
    for (const auto* ignored : { R"([1,2])", R"({"latest_build":60})", R"({"latest_version":"   "})", R"("1.2.3")" })
        manager->updateVersionInfoFromResponse (parseJson (ignored));
    EXPECT_EQ (manager->changeCounter.load(), counter);
    EXPECT_FALSE (SoftwareUpdateManager::getUpdateStateFile().exists());

    // The installed version itself counts as an applied reply and moves the counter, though it
    // offers no update.
    manager->updateVersionInfoFromResponse (parseJson (R"({"latest_version":"1.0.0","latest_build":49})"));
    EXPECT_EQ (manager->changeCounter.load(), ++counter);
    EXPECT_FALSE (manager->updateAvailable.load());

    manager->setAutoCheckUpdates (false);
    EXPECT_EQ (manager->changeCounter.load(), ++counter);
    EXPECT_FALSE (static_cast<bool> (savedState()["auto_check_updates"]));

    // Loading the same values again is no change, so code that watches the counter is not woken
    // for nothing.
    manager->loadUpdateStateFromDisk();
    EXPECT_EQ (manager->changeCounter.load(), counter);
}

TEST_F (UpdateManager, ReadingTheStateFileWhileAReplyIsAppliedKeepsTheReply)
{
    // The overlay reloads the file on the message thread while a check may be applying a reply.
    auto manager = makeManager();
    std::atomic<bool> applying{ true };
    // Reloads the file without pause, so that a load can overlap the applying of a reply. If it
    // read the old file and stored those values after the reply, the newer build would be lost.
    std::thread reader (
        [&]
        {
            while (applying.load())
                manager->loadUpdateStateFromDisk();
        });

    int lostReplies = 0;
    // Builds 50 to 249 are all above the installed 49, so each of these 200 replies has to leave
    // an update available. One round might miss the overlap, hence the many.
    for (int build = 50; build < 250; ++build)
    {
        manager->updateVersionInfoFromResponse (
            parseJson (R"({"latest_version":"1.0.0","latest_build":)" + juce::String (build) + "}"));
        if (manager->getLatestBuildNumber() != build || !manager->updateAvailable.load())
            ++lostReplies;
    }
    // Has to come before the join, which would otherwise wait forever for the reader's loop to
    // end.
    applying = false;
    reader.join();

    EXPECT_EQ (lostReplies, 0);
    EXPECT_EQ (static_cast<int> (savedState()["latest_build"]), 249);
}

TEST_F (UpdateManager, EverythingAVersionReplyMaySaveIsReadBack)
{
    // Release notes as long as a version reply may be, of a character the file writes as six.
    const auto maxReplyBytes = localUpdateSettings (nullptr).maxVersionReplyBytes;
    // The JSON around the notes takes 45 bytes, and "Snares" with the full stop 7 more, so the
    // reply ends 12 bytes under its limit. The letters at both ends leave nothing to trim. Written
    // out sixfold, the notes make a file several times larger than the reply, and reading has to
    // accept that size.
    const auto notes = "Snares" + juce::String::repeatedString ("\x01", (int)maxReplyBytes - 64) + ".";
    const auto reply = R"({"latest_version":"1.0.1","release_notes":")" + notes + "\"}";
    ASSERT_LE (reply.getNumBytesAsUTF8(), (size_t)maxReplyBytes);

    auto manager = makeManager();
    // Moved off its default so that a file refused as too large would show here too, with the
    // switch back at true.
    manager->setAutoCheckUpdates (false);
    manager->updateVersionInfoFromResponse (parseJson (reply));
    ASSERT_EQ (manager->getLatestReleaseNotes().length(), notes.length());

    manager.reset();
    auto reloaded = makeManager();
    EXPECT_FALSE (reloaded->autoCheckUpdates.load());
    EXPECT_TRUE (reloaded->updateAvailable.load());
    // Compared inside EXPECT_TRUE so that a failure does not print both very long texts.
    EXPECT_TRUE (reloaded->getLatestReleaseNotes() == notes);
}

TEST_F (UpdateManager, StateFileReadingKeepsDefaultsForWhatIsMissingOrBroken)
{
    const auto file = SoftwareUpdateManager::getUpdateStateFile();

    // Values are judged one by one: the switch is taken from this file, while build 70 is not
    // accepted without a usable version, and the label keeps build 49.
    ASSERT_TRUE (file.replaceWithText (R"({"auto_check_updates": false, "latest_version": "", "latest_build": 70})"));
    auto manager = makeManager();
    EXPECT_FALSE (manager->autoCheckUpdates.load());
    EXPECT_EQ (manager->getLatestVersionDisplayLabel(), "v1.0.0 (Build 49)");
    EXPECT_FALSE (manager->updateAvailable.load());

    // Nested deeper than the parser's recursion survives, yet within the file's size limit.
    const auto nested = R"({"auto_check_updates": false, "pad": )" + juce::String::repeatedString ("[", 30000) +
                        juce::String::repeatedString ("]", 30000) + "}";
    // The cut-off and the deeply nested text both say false for the switch. Finding it at true
    // shows that a file which can't be read as a whole contributes nothing, not even its first
    // values.
    for (const juce::String broken : { juce::String ("{\"auto_check_updates\": fal"), juce::String(), juce::String ("[true]"),
                                       juce::String ("\xff\xfe garbage"), nested })
    {
        ASSERT_TRUE (file.replaceWithText (broken));
        manager = makeManager();
        // Shortened for the message, since the nested text runs to more than 60000 characters.
        EXPECT_TRUE (manager->autoCheckUpdates.load()) << broken.substring (0, 40);
        EXPECT_EQ (manager->getLatestVersionString(), "1.0.0") << broken.substring (0, 40);
    }

    // Out-of-range numbers are clamped, and an address that may not be opened is not taken.
    ASSERT_TRUE (file.replaceWithText (R"({"latest_version": "1.0.0", "latest_build": 1e300,
        "download_url": "http://evil.example/x.dmg", "direct_installer_url": "https://d.example/y.pkg"})"));
    manager = makeManager();
    // 1e300 becomes the largest 32-bit int. With the version equal to the installed one, that
    // build alone makes it an update.
    EXPECT_EQ (manager->getLatestBuildNumber(), 2147483647);
    EXPECT_TRUE (manager->updateAvailable.load());
    // The two addresses are checked separately, so refusing this one does not cost the installer
    // address below.
    EXPECT_EQ (manager->getUpdateDownloadUrl(), "");
    EXPECT_EQ (manager->getDirectInstallerUrl(), "https://d.example/y.pkg");
}

TEST_F (UpdateManager, OpensOnlyPermittedAddressesAndInstallersOfItsOwnFolder)
{
    auto manager = makeManager();
    EXPECT_TRUE (manager->openInBrowser ("https://site.example/help"));
    EXPECT_FALSE (manager->openInBrowser ("http://site.example/help"));
    EXPECT_FALSE (manager->openInBrowser ("https://site.example/`reboot`"));
    EXPECT_FALSE (manager->openInBrowser ("file:///etc/passwd"));

    const auto installer = SoftwareUpdateManager::getUpdatesDownloadDir().getChildFile ("Orvan-tindrel-Update-v1.0.1.pkg");
    ASSERT_TRUE (installer.replaceWithText ("x"));
    // Exists and has the right extension, so its place outside the update folder is the one reason
    // to refuse it.
    const juce::TemporaryFile elsewhere (".pkg");
    ASSERT_TRUE (elsewhere.getFile().replaceWithText ("x"));
    EXPECT_TRUE (manager->openInstaller (installer));
    EXPECT_FALSE (manager->openInstaller (elsewhere.getFile()));
    // The opposite case: the right folder, but no such file.
    EXPECT_FALSE (manager->openInstaller (installer.getSiblingFile ("missing.pkg")));

    // The whole log is compared, so a refused address or file that reached the launcher would
    // appear as an extra entry.
    EXPECT_EQ (launched, (std::vector<juce::String>{ "url https://site.example/help", "file " + installer.getFullPathName() }));
}
