/*
 * Drives the update card with button slots, mouse and keys, then checks its state, labels, text
 * and visibility while a real manager does the checks and downloads behind it. Results reach the
 * card through the message loop, so a test starts an action, checks the state it leads to, then
 * pumps messages until that state changes. The fixture builds manager and card as a pair, and what
 * the manager would open lands in a list of strings instead. Tests that download start a local
 * HTTP server first, which makes the fixture build a new pair.
 */
#include "support/OverlayTestSupport.h"
#include "support/UpdateTestSupport.h"
#include "ui/overlays/UpdateOverlay.h"
#include "ui/theme/TindrelLookAndFeel.h"
#include "update/Sha512.h"

#include <gtest/gtest.h>

using Tindrel::TindrelUpdateOverlay;
using namespace TindrelTest;

namespace
{
using Labels = std::array<juce::String, 3>;

std::string installerBody()
{
    // The pattern starts 3, 20, 37 and repeats after 256 bytes, because 17 is odd. The content is
    // the same on each run, so a digest taken from one call fits the bytes of another.
    std::string body (100000, '\0');
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char> ((i * 17 + 3) & 0xff);
    return body;
}

// A manager that never checks by itself and opens nothing; with a server only when a test needs downloads.
class UpdateOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Leftovers of an earlier run must be gone before the manager is built, or a test could
        // start with a release already known.
        removeUpdateFiles();
        useManager (nullptr);
    }

    void TearDown() override
    {
        // The card holds a reference to the manager, so it goes first. Messages already posted are
        // then run off, so none reaches the next test, and files are removed last, once no manager
        // is left to write them.
        overlay.reset();
        manager.reset();
        drainMessages();
        removeUpdateFiles();
    }

    void useManager (const HttpTestServer* server)
    {
        // Assigning the new manager destroys the old one, so the card that refers to it has to go
        // beforehand. Pointers to the old card or manager are dead after this call. The launched
        // list is not cleared.
        overlay.reset();
        manager = std::make_unique<orvan::SoftwareUpdateManager> (localUpdateSettings (server),
                                                                  std::make_unique<RecordingLauncher> (launched));
        overlay = std::make_unique<TindrelUpdateOverlay> (*manager, false);
        overlay->setSize (1240, 780);
    }

    void announceRelease (const juce::String& installerUrl = {}, const juce::String& digest = {})
    {
        // Feeds the manager a server reply directly, without network. Both arguments are pasted
        // into the JSON unescaped, so they must not contain quotes or backslashes. With the
        // defaults, the release is known but has an empty installer link and digest.
        manager->updateVersionInfoFromResponse (
            juce::JSON::parse (R"({"latest_version": "1.0.1", "latest_build": 52, "installer_pkg_url_mac": ")" + installerUrl +
                               R"(", "sha512_pkg_mac": ")" + digest + "\"}"));
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE (manager->updateAvailable.load());
    }

    void serveInstaller (HttpTestServer& server, HttpTestReply reply)
    {
        // The body is copied because the reply is moved away on the next line, while the digest
        // still needs its bytes. The release is announced last, since useManager replaces the
        // manager that has to know it.
        const auto body = reply.body;
        server.setReply ("/files/setup.pkg", std::move (reply));
        useManager (&server);
        announceRelease (server.url ("/files/setup.pkg"), orvan::crypto::computeSha512Hex (body.data(), body.size()));
    }

    // An installer download that stays in progress until it is cancelled.
    void serveStalledInstaller (HttpTestServer& server)
    {
        // Only 1000 of the 100000 bytes arrive before the stall, so the download can neither
        // finish nor reach a digest match. Callers have to cancel it.
        HttpTestReply reply;
        reply.body = installerBody();
        reply.delivery = HttpTestReply::Delivery::stallAfterPrefix;
        reply.bytesBeforeFault = 1000;
        serveInstaller (server, reply);
    }

    bool waitWhileIn (juce::int32 state)
    {
        // This ends on a change to any other state, so callers check afterwards which one was
        // reached. It reads the card on each round and needs one to exist.
        return pumpMessagesUntil ([this, state] { return overlay->state != state; });
    }

    bool launchedSomething (const juce::String& prefix) const
    {
        return std::any_of (launched.begin(), launched.end(),
                            [&] (const juce::String& entry) { return entry.startsWith (prefix); });
    }

    // Members are destroyed in reverse order: the card before the manager it refers to, and the
    // manager before the list its launcher was given.
    std::vector<juce::String> launched;
    std::unique_ptr<orvan::SoftwareUpdateManager> manager;
    std::unique_ptr<TindrelUpdateOverlay> overlay;
};

TEST_F (UpdateOverlayTest, AFailedCheckShowsTheWorkersTextAndRetryChecksAgain)
{
    // No server is set, so this check is bound to fail. The checks below run before messages are
    // pumped, so the failure cannot have been shown yet.
    overlay->openAndCheck();
    EXPECT_TRUE (overlay->isVisible());
    EXPECT_TRUE (overlay->isTimerRunning());
    EXPECT_EQ (overlay->state, TindrelUpdateOverlay::Checking);
    EXPECT_EQ (overlay->getButtonLabels(), (Labels{ "", "", "CLOSE" }));
    EXPECT_TRUE (overlay->getBodyText().startsWith ("Contacting the update server"));

    ASSERT_TRUE (waitWhileIn (TindrelUpdateOverlay::Checking));
    EXPECT_EQ (overlay->state, TindrelUpdateOverlay::Error);
    EXPECT_TRUE (overlay->message.startsWith ("Could not reach")) << overlay->message;
    EXPECT_EQ (overlay->getBodyText(), overlay->message);
    EXPECT_EQ (overlay->getButtonLabels(), (Labels{ "RETRY", "OPEN WEBSITE", "CLOSE" }));

    overlay->handleButtonClick (0);
    EXPECT_EQ (overlay->state, TindrelUpdateOverlay::Checking);
    EXPECT_TRUE (overlay->message.isEmpty());
    // Lets the second check end before the fixture is torn down.
    ASSERT_TRUE (waitWhileIn (TindrelUpdateOverlay::Checking));
}

TEST_F (UpdateOverlayTest, AKnownUpdateStaysOfferedWhenTheCheckFails)
{
    announceRelease();
    overlay->openAndCheck();
    // The check fails here as in the test above, but a release is already known, so the card ends
    // on the offer and not on the error.
    ASSERT_TRUE (waitWhileIn (TindrelUpdateOverlay::Checking));
    EXPECT_EQ (overlay->state, TindrelUpdateOverlay::UpdateAvailable);
    EXPECT_EQ (overlay->getTitleText(), "Tindrel " + manager->getLatestVersionDisplayLabel() + " Is Available");
    EXPECT_EQ (overlay->getBodyText(), "Includes the latest procedural percussion models, presets, and stability improvements.");
    EXPECT_EQ (overlay->getButtonLabels(), (Labels{ "DOWNLOAD & INSTALL", "OPEN IN BROWSER", "LATER" }));
}

TEST_F (UpdateOverlayTest, InstallPromptOpensOnWhatIsKnownWithoutChecking)
{
    announceRelease();
    overlay->openInstallPrompt();
    EXPECT_EQ (overlay->state, TindrelUpdateOverlay::UpdateAvailable);
    EXPECT_FALSE (manager->checkInProgress.load());

    // Slot 2 is LATER in this state; closing also stops the timer.
    overlay->handleButtonClick (2);
    EXPECT_FALSE (overlay->isVisible());
    EXPECT_FALSE (overlay->isTimerRunning());

    // Both the files and the manager are replaced, so the release announced above is unknown to
    // the new card.
    removeUpdateFiles();
    useManager (nullptr);
    overlay->openInstallPrompt();
    EXPECT_EQ (overlay->state, TindrelUpdateOverlay::Checking) << "nothing known: it checks";
    ASSERT_TRUE (waitWhileIn (TindrelUpdateOverlay::Checking));
}

TEST_F (UpdateOverlayTest, ACardClosedDuringTheCheckStaysClosedAndReopeningChecksAgain)
{
    overlay->openAndCheck();
    overlay->handleButtonClick (2);
    EXPECT_FALSE (overlay->isVisible());
    // The state still moves on while the card is hidden; only its visibility must stay as the user
    // left it.
    ASSERT_TRUE (waitWhileIn (TindrelUpdateOverlay::Checking));
    drainMessages();
    EXPECT_FALSE (overlay->isVisible());

    overlay->openAndCheck();
    EXPECT_TRUE (overlay->isVisible());
    EXPECT_EQ (overlay->state, TindrelUpdateOverlay::Checking);
    ASSERT_TRUE (waitWhileIn (TindrelUpdateOverlay::Checking));
}

TEST_F (UpdateOverlayTest, AResultArrivingAfterTheCardIsGoneIsDropped)
{
    overlay->openAndCheck();
    overlay.reset();
    // waitWhileIn would read the destroyed card, so this waits on the manager's own flag.
    EXPECT_TRUE (pumpMessagesUntil ([this] { return !manager->checkInProgress.load(); }));
    drainMessages(); // the posted result finds no card and does nothing
}

TEST_F (UpdateOverlayTest, AVerifiedDownloadLaunchesTheInstallerAndShowFileRevealsIt)
{
    HttpTestServer server;
    ASSERT_TRUE (server.isRunning());
    HttpTestReply reply;
    reply.body = installerBody();
    serveInstaller (server, reply);

    overlay->openInstallPrompt();
    overlay->handleButtonClick (0);
    EXPECT_EQ (overlay->state, TindrelUpdateOverlay::Downloading);
    EXPECT_EQ (overlay->getButtonLabels(), (Labels{ "", "BACKGROUND", "CANCEL" }));

    overlay->handleButtonClick (1); // BACKGROUND: the card hides, the download goes on
    EXPECT_FALSE (overlay->isVisible());

    // The hidden card still follows the download, so its state can be waited on.
    ASSERT_TRUE (waitWhileIn (TindrelUpdateOverlay::Downloading));
    ASSERT_EQ (overlay->state, TindrelUpdateOverlay::InstallerLaunched) << overlay->message;
    EXPECT_TRUE (overlay->isVisible()) << "the card comes back when the download ends";
    EXPECT_TRUE (overlay->installerFile.existsAsFile());
    EXPECT_TRUE (launchedSomething ("file " + overlay->installerFile.getFullPathName()));
    EXPECT_EQ (overlay->getButtonLabels(), (Labels{ "DONE", "SHOW FILE", "" }));

    overlay->handleButtonClick (1);
    EXPECT_TRUE (launchedSomething ("reveal "));
    EXPECT_TRUE (overlay->isVisible()) << "SHOW FILE keeps the card";

    // Running standalone changes slot 0 from DONE to a quit button and fills slot 2, which was
    // blank and not live a moment ago.
    overlay->isStandalone = true;
    EXPECT_EQ (overlay->getButtonLabels(), (Labels{ "QUIT TINDREL", "SHOW FILE", "CLOSE" }));
    overlay->handleButtonClick (2);
    EXPECT_FALSE (overlay->isVisible());
}

TEST_F (UpdateOverlayTest, AFailedDownloadShowsErrorAndTheBrowserFallback)
{
    HttpTestServer server;
    ASSERT_TRUE (server.isRunning());
    HttpTestReply reply;
    // The digest announced for this reply is that of "gone", so the body would pass verification
    // and the 404 status alone has to cause the failure.
    reply.status = 404;
    reply.body = "gone";
    serveInstaller (server, reply);

    overlay->openInstallPrompt();
    overlay->beginDirectDownload();
    ASSERT_TRUE (waitWhileIn (TindrelUpdateOverlay::Downloading));
    EXPECT_EQ (overlay->state, TindrelUpdateOverlay::Error);
    EXPECT_TRUE (overlay->message.isNotEmpty());
    EXPECT_FALSE (launchedSomething ("file "));

    overlay->handleButtonClick (1);
    EXPECT_TRUE (launchedSomething ("url ")) << "the manual download page opens";
    EXPECT_FALSE (overlay->isVisible());
}

TEST_F (UpdateOverlayTest, CancellingADownloadOnlyHidesTheCard)
{
    HttpTestServer server;
    ASSERT_TRUE (server.isRunning());
    serveStalledInstaller (server);

    overlay->openInstallPrompt();
    overlay->beginDirectDownload();
    // Waits until the transfer is really running, so the cancel below acts on a live download.
    EXPECT_TRUE (pumpMessagesUntil ([this] { return manager->downloadInProgress.load(); }));

    overlay->mouseDown (mouseEventAt (*overlay, { 2.0f, 2.0f }));
    EXPECT_TRUE (overlay->isVisible()) << "outside clicks are ignored while downloading";

    overlay->handleButtonClick (2);
    EXPECT_FALSE (overlay->isVisible());
    EXPECT_TRUE (pumpMessagesUntil ([this] { return !manager->downloadInProgress.load(); }));
    drainMessages();
    EXPECT_FALSE (overlay->isVisible());
    // Cancelling is not reported as an error: the hidden card keeps its old state.
    EXPECT_EQ (overlay->state, TindrelUpdateOverlay::Downloading);
}

TEST_F (UpdateOverlayTest, ACheckEndingDuringADownloadLeavesTheDownloadShown)
{
    HttpTestServer server;
    ASSERT_TRUE (server.isRunning());
    serveStalledInstaller (server);

    // The check's failure can only be reported once the message loop runs, after the download has begun.
    overlay->openAndCheck();
    overlay->handleButtonClick (2); // CLOSE: the check goes on
    overlay->openInstallPrompt();
    ASSERT_EQ (overlay->state, TindrelUpdateOverlay::UpdateAvailable);
    overlay->handleButtonClick (0);
    EXPECT_TRUE (pumpMessagesUntil ([this] { return !manager->checkInProgress.load(); }));
    drainMessages();
    // The stalled reply keeps the download alive, so a change of state here could only come from
    // the check's late result.
    ASSERT_TRUE (manager->downloadInProgress.load());
    EXPECT_EQ (overlay->state, TindrelUpdateOverlay::Downloading);
    EXPECT_EQ (overlay->getButtonLabels(), (Labels{ "", "BACKGROUND", "CANCEL" })) << "no second download on offer";

    // The local server is destroyed before TearDown runs, so the download has to end inside the
    // test.
    overlay->handleButtonClick (2);
    EXPECT_TRUE (pumpMessagesUntil ([this] { return !manager->downloadInProgress.load(); }));
    drainMessages();
}

TEST_F (UpdateOverlayTest, CardNarrowsWithTheWindowAndOnlyLiveSlotsTakeClicks)
{
    EXPECT_FLOAT_EQ (overlay->getCardBounds().getWidth(), 462.0f);
    overlay->setSize (400, 300);
    // The window leaves 20 pixels on each side, 400 - 40 = 360, and the 198 high card is centred
    // at (300 - 198) / 2 = 51.
    const auto card = overlay->getCardBounds();
    EXPECT_EQ (card, juce::Rectangle<float> (20.0f, 51.0f, 360.0f, 198.0f));
    // The 68 pixels are two insets of 24 and two gaps of 10, which leaves about 97.3 per button.
    // Slot 2 then ends at 356, 24 short of the card's right edge at 380.
    const auto buttonWidth = (360.0f - 68.0f) / 3.0f;
    EXPECT_EQ (overlay->getButtonBounds (2),
               juce::Rectangle<float> (44.0f + 2.0f * (buttonWidth + 10.0f), 203.0f, buttonWidth, 30.0f));

    // The same sums would give (10 - 40 - 68) / 3, about -32.7, so the width has to be limited at
    // zero.
    overlay->setSize (10, 10);
    EXPECT_GE (overlay->getButtonBounds (0).getWidth(), 0.0f);

    overlay->setSize (1240, 780);
    overlay->openInstallPrompt(); // checks: slot 0 is not live
    overlay->mouseDown (mouseEventAt (*overlay, overlay->getButtonBounds (0).getCentre()));
    EXPECT_TRUE (overlay->isVisible());
    overlay->mouseMove (mouseEventAt (*overlay, overlay->getButtonBounds (2).getCentre()));
    EXPECT_EQ (overlay->hoveredButton, 2);
    overlay->mouseMove (mouseEventAt (*overlay, overlay->getButtonBounds (1).getCentre()));
    EXPECT_EQ (overlay->hoveredButton, -1);
    // Outside clicks close the card while it is checking, unlike during a download.
    overlay->mouseDown (mouseEventAt (*overlay, { 2.0f, 2.0f }));
    EXPECT_FALSE (overlay->isVisible());
}

TEST_F (UpdateOverlayTest, EscapeHidesAndEveryKeyIsSwallowed)
{
    overlay->openAndCheck();
    // Returning true stops JUCE from passing the key on to parent components, so shortcuts such as
    // undo do nothing behind the card.
    EXPECT_TRUE (overlay->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_TRUE (overlay->isVisible());
    // Escape counts with a modifier held too.
    EXPECT_TRUE (overlay->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (overlay->isVisible());
    EXPECT_FALSE (overlay->isTimerRunning());
}

TEST (UpdateOverlayProgress, LineShowsWholePercentAndMegabytes)
{
    // A megabyte is 1048576 bytes here, so 1572864 shows as 1.5 MB. The total is left out when it
    // is zero, and the whole bracket when nothing is downloaded either. Half a percent rounds up,
    // 12.5 to 13. NaN needs its own case, because it compares false with both ends of a range.
    struct Case
    {
        float progress;
        juce::int64 downloaded;
        juce::int64 total;
        const char* expected;
    };
    const Case cases[] = {
        { 0.5f, 1572864, 3145728, "50%  (1.5 MB / 3.0 MB)" },
        { 0.125f, 0, 0, "13%" },
        { 0.0f, 209715, 0, "0%  (0.2 MB)" },
        { 1.7f, 0, 0, "100%" },
        { -0.3f, 0, 0, "0%" },
        { std::nanf (""), 0, 0, "0%" },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ (TindrelUpdateOverlay::formatProgressLine (testCase.progress, testCase.downloaded, testCase.total),
                   testCase.expected);
}

TEST_F (UpdateOverlayTest, PaintsEveryStateAndRendersAScreenshot)
{
    Tindrel::Theme::TindrelLookAndFeel lookAndFeel;
    overlay->setLookAndFeel (&lookAndFeel);
    announceRelease();
    overlay->openInstallPrompt();
    // Without the timer no tick can alter the state set by hand below.
    overlay->stopTimer();
    juce::Image image;
    // Runs one past the last state, so painting must also cope with a value that has no name. The
    // sizes include an empty card and one narrower than its own margins.
    for (juce::int32 state = TindrelUpdateOverlay::Checking; state <= TindrelUpdateOverlay::Error + 1; ++state)
    {
        overlay->state = state;
        image = paintAtSizes (*overlay, { { 0, 0 }, { 30, 500 }, { 640, 300 } });
    }
    overlay->state = TindrelUpdateOverlay::UpdateAvailable;
    overlay->hoveredButton = 1;
    image = paintAtSizes (*overlay, { { 640, 300 } });
    saveScreenshotIfAsked (image, "tindrel_update_overlay.png");
    // The look and feel is a local that dies before the card does, so it has to be detached first.
    overlay->setLookAndFeel (nullptr);
}
} // namespace
