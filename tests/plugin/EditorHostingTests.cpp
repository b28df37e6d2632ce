/*
 * Runs the real editor inside a message loop and checks how it hosts its panels, popovers and
 * overlays, and how the update card carries a download through to launching the installer. Clicks
 * made with triggerClick() are delivered asynchronously, so tests pump messages before looking at
 * the result; callbacks and card methods called directly are checked at once. The update test
 * feeds release details in by hand and serves the installer from a test server.
 */
#include "plugin/EditorTestSupport.h"

#include "update/Sha512.h"

using namespace EditorTesting;

namespace
{
using EditorHosting = EditorFixture;
using EditorUpdateHosting = EditorWithUpdateService;
using TindrelTest::HttpTestReply;

TEST_F (EditorHosting, HostsEachPanelInItsOwnViewAndStepsPresetsFromTheHeaderArrows)
{
    auto& field = editor->getSoundField();
    auto& matrix = editor->getStepMatrix();
    auto& sculpt = editor->getSculptPanel();
    auto& rack = editor->getFxRackPanel();
    auto& browser = editor->getPresetBrowser();

    // The panels have unrelated types, so the list names the common base pointer explicitly.
    for (auto* panel : std::initializer_list<juce::Component*>{ &field, &matrix, &sculpt, &rack, &browser })
        EXPECT_EQ (panel->getParentComponent(), editor);

    EXPECT_EQ (editor->getWorkspaceView(), TindrelAudioProcessorEditor::KitGroove);
    EXPECT_TRUE (field.isVisible());
    EXPECT_TRUE (matrix.isVisible());
    EXPECT_FALSE (sculpt.isVisible());
    EXPECT_FALSE (rack.isVisible());
    EXPECT_FALSE (browser.isVisible());
    // The layout leaves 10 pixels between rows: the sound field ends at 100 + 309 = 409 and the
    // matrix starts at 419, ending at 788. The MASTER & FX panels below end at 449 + 339 = 788
    // too.
    EXPECT_EQ (matrix.getBounds(), juce::Rectangle<int> (12, 419, 1216, 369));
    EXPECT_EQ (field.getBounds(), juce::Rectangle<int> (12, 100, 589, 309));
    // The browser is laid out over the whole editor even while hidden.
    EXPECT_EQ (browser.getBounds(), editor->getLocalBounds());

    textButton ("MASTER & FX").triggerClick();
    // The click is only queued until the message loop runs; without this the view would still be
    // the old one.
    runMessageLoop();
    EXPECT_EQ (editor->getWorkspaceView(), TindrelAudioProcessorEditor::MasterFx);
    EXPECT_FALSE (field.isVisible());
    EXPECT_FALSE (matrix.isVisible());
    EXPECT_TRUE (sculpt.isVisible());
    EXPECT_TRUE (rack.isVisible());
    EXPECT_EQ (sculpt.getBounds(), juce::Rectangle<int> (12, 100, 1216, 339));
    EXPECT_EQ (rack.getBounds(), juce::Rectangle<int> (12, 449, 1216, 339));
    runMessageLoop(); // a few timer ticks with MASTER & FX shown

    textButton ("KIT & GROOVE").triggerClick();
    runMessageLoop();
    EXPECT_EQ (editor->getWorkspaceView(), TindrelAudioProcessorEditor::KitGroove);
    EXPECT_TRUE (field.isVisible());
    EXPECT_TRUE (matrix.isVisible());
    EXPECT_FALSE (sculpt.isVisible());
    runMessageLoop();

    const int before = processor.getCurrentProgram();
    editor->getNextPresetButton().triggerClick();
    // Returns as soon as the program changes, and fails only if it has not done so within the
    // default three seconds.
    EXPECT_TRUE (pumpUntil ([&] { return processor.getCurrentProgram() != before; }));
    const int after = processor.getCurrentProgram();
    EXPECT_NE (after, before);

    editor->getPrevPresetButton().triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return processor.getCurrentProgram() == before; }));
}

TEST_F (EditorHosting, ExportButtonTogglesItsPopoverAndKnobLfoRequestsOpenThePopover)
{
    auto& exportPopover = editor->getExportPopover();
    EXPECT_FALSE (exportPopover.isVisible());
    textButton ("EXPORT").triggerClick();
    runMessageLoop();
    EXPECT_TRUE (exportPopover.isVisible());
    textButton ("EXPORT").triggerClick();
    runMessageLoop();
    EXPECT_FALSE (exportPopover.isVisible());

    auto& lfo = editor->getKnobLfoPopover();
    EXPECT_FALSE (lfo.isVisible());
    auto& signal = knob ("SIGNAL");
    // Calling an empty std::function throws, so the test stops here if the editor never attached a
    // handler.
    ASSERT_TRUE (signal.onLfoRequested != nullptr);
    // Called directly instead of through a click, so the popover must be open on return, with no
    // message loop in between.
    signal.onLfoRequested (signal);
    EXPECT_TRUE (lfo.isVisible());
    EXPECT_EQ (lfo.knobIndex, 80);

    // Switching to MASTER & FX closes it.
    textButton ("MASTER & FX").triggerClick();
    runMessageLoop();
    EXPECT_FALSE (lfo.isVisible());
    processor.setKnobLfoConfig (80, {}); // leave no LFO running
}

TEST_F (EditorHosting, LaysTheAboutAndUpdateCardsOverTheWholeEditorUnderAndAboveThePopovers)
{
    auto& about = editor->getAboutOverlay();
    auto& card = editor->getUpdateOverlay();
    for (auto* overlay : std::initializer_list<juce::Component*>{ &about, &card })
    {
        EXPECT_EQ (overlay->getParentComponent(), editor);
        EXPECT_FALSE (overlay->isVisible());
        // Hidden overlays must already have their full size, so showing one needs no layout first.
        EXPECT_EQ (overlay->getBounds(), editor->getLocalBounds());
    }
    EXPECT_FALSE (card.isStandalone); // a test program is no standalone application

    // The about card lies under the popovers and the browser, the update card above them all.
    const auto zOrder = [this] (juce::Component& child) { return editor->getIndexOfChildComponent (&child); };
    // A higher child index lies further in front, so the expected order is about card, popover,
    // update card.
    for (auto* popover : std::initializer_list<juce::Component*>{ &editor->getExportPopover(), &editor->getKnobLfoPopover(),
                                                                  &editor->getPresetBrowser() })
    {
        EXPECT_LT (zOrder (about), zOrder (*popover));
        EXPECT_GT (zOrder (card), zOrder (*popover));
    }
    EXPECT_GT (zOrder (about), zOrder (editor->getStepMatrix()));

    // The bounds are checked without pumping messages: the overlays must follow within setSize()
    // itself.
    editor->setSize (1600, 1040);
    EXPECT_EQ (about.getBounds(), editor->getLocalBounds());
    EXPECT_EQ (card.getBounds(), editor->getLocalBounds());

    // Without a known update the badge stays hidden, and a click on it opens nothing.
    editor->getStatusBadgeButton().triggerClick();
    // Gives the queued click its chance to act; otherwise the card would be hidden simply because
    // nothing had been handled yet.
    runMessageLoop();
    EXPECT_FALSE (editor->getStatusBadgeButton().isVisible());
    EXPECT_FALSE (card.isVisible());
}

TEST_F (EditorUpdateHosting, TheBadgeOpensTheUpdateCardWhoseDownloadLaunchesTheVerifiedInstaller)
{
    const std::string installer (100000, 'i'); // above the smallest size an installer may have
    server.setReply ("/files/setup.pkg", HttpTestReply{ 200, {}, installer });
    // The hash is computed from the very bytes the server hands out, so the download passes
    // verification; any other body would not match.
    updates().updateVersionInfoFromResponse (juce::JSON::parse (
        R"({"latest_version": "1.0.1", "latest_build": 52, "installer_pkg_url_mac": ")" + server.url ("/files/setup.pkg") +
        R"(", "sha512_pkg_mac": ")" + orvan::crypto::computeSha512Hex (installer.data(), installer.size()) + "\"}"));
    ASSERT_TRUE (badgeShows ("UPDATE v1.0.1 (Build 52)"));

    auto& card = editor->getUpdateOverlay();
    editor->getStatusBadgeButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return card.isVisible(); }));
    EXPECT_EQ (card.state, TindrelUpdateOverlay::UpdateAvailable);

    card.handleButtonClick (0); // DOWNLOAD & INSTALL
    // Waits for the download to end, well or badly, with ten seconds instead of three. The click
    // handler must have entered Downloading before it returns, or this wait would end at once. The
    // next check tells success from failure and prints the card's message.
    ASSERT_TRUE (pumpUntil ([&] { return card.state != TindrelUpdateOverlay::Downloading; }, 10000));
    EXPECT_EQ (card.state, TindrelUpdateOverlay::InstallerLaunched) << card.message;
    // Stops the test before launched[0] is read from an empty list.
    ASSERT_EQ (launched.size(), 1u);
    EXPECT_EQ (launched[0], "file " + card.installerFile.getFullPathName());
    EXPECT_EQ (card.getButtonLabels(), (std::array<juce::String, 3>{ "DONE", "SHOW FILE", {} }));

    // Once the download is over the badge offers the release again.
    EXPECT_TRUE (badgeShows ("UPDATE v1.0.1 (Build 52)"));
    // Button 0 now reads DONE, so the same index that started the download closes the card.
    card.handleButtonClick (0);
    EXPECT_FALSE (card.isVisible());
}
} // namespace
