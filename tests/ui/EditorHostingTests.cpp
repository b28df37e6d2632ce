/*
 * Runs the whole plugin editor with its processor and checks how it arranges, shows, repaints and
 * closes the panels and overlays it hosts. Button clicks are posted as messages, so a test pumps
 * the message loop before it looks at their effect, while callbacks called directly act at once.
 * Several tests use this difference, leaving the loop idle to prove that a change did not come
 * from the timer. Repaint spies record the invalidated areas and are cleared between steps, so
 * that an earlier repaint cannot satisfy a later check. The update tests add a local server and a
 * record of launched files to follow a download from the badge to the installer, also across a
 * reopened window.
 */
#include "EditorTestSupport.h"
#include "support/OverlayTestSupport.h"
#include "ui/panels/StepGridCanvas.h"

#include "update/Sha512.h"

using namespace EditorTesting;

namespace
{
using EditorHosting = EditorFixture;
using TargetItem = MidiMapOverlay::TargetItem;

// Compares the outline and the label along with the target, so the same control reported at
// another place counts as a different item.
bool sameItem (const TargetItem& a, const TargetItem& b)
{
    return a.target == b.target && a.bounds == b.bounds && a.label == b.label;
}

// True when `part` appears in `all` as one unbroken run, in order.
bool containsRun (const std::vector<TargetItem>& all, const std::vector<TargetItem>& part)
{
    // An empty part is refused because std::search finds an empty sequence at once, and a panel
    // that reported no targets would then pass.
    return !part.empty() && std::search (all.begin(), all.end(), part.begin(), part.end(), sameItem) != all.end();
}

bool listsKind (const std::vector<TargetItem>& items, MidiTargetKind kind)
{
    return std::any_of (items.begin(), items.end(), [kind] (const TargetItem& i) { return i.target.kind == (int)kind; });
}

// Returns the first match as a pointer into the given vector, valid only while that vector lives
// unchanged, or null when the target is not listed. Callers assert on null before they read the
// bounds.
const TargetItem* itemFor (const std::vector<TargetItem>& items, MidiTarget target)
{
    const auto found = std::find_if (items.begin(), items.end(), [&] (const TargetItem& i) { return i.target == target; });
    return found == items.end() ? nullptr : &*found;
}

using EditorUpdateHosting = EditorWithUpdateService;
using TindrelTest::HttpTestReply;

TEST_F (EditorHosting, HostsEachPanelInItsOwnViewAndStepsPresetsFromTheHeaderArrows)
{
    auto& field = editor->getSoundField();
    auto& matrix = editor->getStepMatrix();
    auto& sculpt = editor->getSculptPanel();
    auto& rack = editor->getFxRackPanel();
    auto& browser = editor->getPresetBrowser();

    for (auto* panel : std::initializer_list<juce::Component*>{ &field, &matrix, &sculpt, &rack, &browser })
        EXPECT_EQ (panel->getParentComponent(), editor);

    EXPECT_EQ (editor->getWorkspaceView(), TindrelAudioProcessorEditor::KitGroove);
    EXPECT_TRUE (field.isVisible());
    EXPECT_TRUE (matrix.isVisible());
    EXPECT_FALSE (sculpt.isVisible());
    EXPECT_FALSE (rack.isVisible());
    EXPECT_FALSE (browser.isVisible());
    // The two panels share the column with a gap of 10: the field ends at 100 + 309 = 409 and the
    // matrix starts at 419, ending at 788.
    EXPECT_EQ (matrix.getBounds(), juce::Rectangle<int> (12, 419, 1216, 369));
    EXPECT_EQ (field.getBounds(), juce::Rectangle<int> (12, 100, 589, 309));
    EXPECT_EQ (browser.getBounds(), editor->getLocalBounds());

    // The click is only posted here; the view changes once the message loop has run.
    textButton ("MASTER & FX").triggerClick();
    runMessageLoop();
    EXPECT_EQ (editor->getWorkspaceView(), TindrelAudioProcessorEditor::MasterFx);
    EXPECT_FALSE (field.isVisible());
    EXPECT_FALSE (matrix.isVisible());
    EXPECT_TRUE (sculpt.isVisible());
    EXPECT_TRUE (rack.isVisible());
    // Same outer area as the other view, split in equal halves: the upper panel ends at 439, the
    // lower starts at 449 and ends at 788.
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

    // Remembered so that the previous arrow can be shown to return to exactly this program, not
    // just to some other one.
    const int before = processor.getCurrentProgram();
    editor->getNextPresetButton().triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return processor.getCurrentProgram() != before; }));
    const int after = processor.getCurrentProgram();
    EXPECT_NE (after, before);

    editor->getPrevPresetButton().triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return processor.getCurrentProgram() == before; }));
}

TEST_F (EditorHosting, ExportButtonTogglesItsPopoverAndKnobLfoRequestsOpenThePopoverAndTheirClosingReachesTheEditor)
{
    auto& exportPopover = editor->getExportPopover();
    int exportCloses = 0;
    countCloses (exportPopover.onClose, exportCloses);
    EXPECT_FALSE (exportPopover.isVisible());
    textButton ("EXPORT").triggerClick();
    runMessageLoop();
    EXPECT_TRUE (exportPopover.isVisible());
    EXPECT_EQ (exportCloses, 0);
    textButton ("EXPORT").triggerClick();
    runMessageLoop();
    EXPECT_FALSE (exportPopover.isVisible());
    // One close must be reported once. A second report would mean that the button and the popover
    // both announced it.
    EXPECT_EQ (exportCloses, 1);

    auto& lfo = editor->getKnobLfoPopover();
    int lfoCloses = 0;
    countCloses (lfo.onClose, lfoCloses);
    EXPECT_FALSE (lfo.isVisible());
    auto& signal = knob ("SIGNAL");
    ASSERT_TRUE (signal.onLfoRequested != nullptr);
    // Called directly, so the popover is open on the next line without running the message loop.
    signal.onLfoRequested (signal);
    EXPECT_TRUE (lfo.isVisible());
    EXPECT_EQ (lfo.knobIndex, 80);

    // Switching to MASTER & FX closes it; switching with it closed reports nothing.
    textButton ("MASTER & FX").triggerClick();
    runMessageLoop();
    EXPECT_FALSE (lfo.isVisible());
    EXPECT_EQ (lfoCloses, 1);
    textButton ("KIT & GROOVE").triggerClick();
    runMessageLoop();
    EXPECT_EQ (lfoCloses, 1);
    processor.setKnobLfoConfig (80, {}); // leave no LFO running
}
TEST_F (EditorHosting, MapModeOutlinesTheControlsOfTheShownViewAboveItsPanels)
{
    auto& overlay = editor->getMidiMapOverlay();
    auto& matrix = editor->getStepMatrix();
    EXPECT_EQ (overlay.getParentComponent(), editor);
    EXPECT_FALSE (overlay.isVisible());

    textButton ("MIDI MAP").triggerClick();
    runMessageLoop();
    ASSERT_TRUE (processor.getMidiMapper().mapMode.load());
    ASSERT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.getBounds(), editor->getLocalBounds());
    // A higher child index lies further in front, so the outlines are not covered by the panel
    // they mark.
    EXPECT_GT (editor->getIndexOfChildComponent (&overlay), editor->getIndexOfChildComponent (&matrix));

    const auto kitItems = overlay.targetProvider();
    ASSERT_FALSE (kitItems.empty());
    EXPECT_EQ (kitItems.front().target, makeMidiTarget (MidiTargetKind::PlayStop));
    std::vector<TargetItem> fieldItems, matrixItems;
    // The panels are asked again with the same overlay as reference, so their bounds can be
    // compared exactly with those in the overlay's own list.
    editor->getSoundField().collectMidiTargets (&overlay, fieldItems);
    matrix.collectMidiTargets (&overlay, matrixItems);
    EXPECT_TRUE (containsRun (kitItems, fieldItems));
    EXPECT_TRUE (containsRun (kitItems, matrixItems));
    EXPECT_TRUE (sameItem (kitItems.back(), matrixItems.back())) << "the step matrix comes last";
    const auto* tone = itemFor (kitItems, makeMidiTarget (MidiTargetKind::VoiceKnob, kVoiceKnobTone));
    ASSERT_NE (tone, nullptr);
    EXPECT_EQ (tone->bounds, knob ("TONE").getBounds().toFloat());
    // Controls of the hidden view must be absent, or outlines would float over places where
    // nothing can be clicked.
    EXPECT_FALSE (listsKind (kitItems, MidiTargetKind::SculptKnob));

    // Outlines are drawn over the scrim; the tabs and the MIDI MAP button take their own clicks.
    const auto* mutate = itemFor (kitItems, makeMidiTarget (MidiTargetKind::MutateAll));
    ASSERT_NE (mutate, nullptr);
    const auto image = TindrelTest::paintAtSizes (overlay, { { editor->getWidth(), editor->getHeight() } });
    // The middle of the left edge lies on the outline itself. The pixel near the corner shows the
    // scrim alone, and the margin of 40 in alpha keeps faint differences from passing as an
    // outline.
    const auto onOutline = image.getPixelAt ((int)mutate->bounds.getX(), (int)mutate->bounds.getCentreY());
    EXPECT_GT ((int)onOutline.getAlpha(), (int)image.getPixelAt (4, 4).getAlpha() + 40);
    // A failed hit test lets the click through to the button below. Without it the user could
    // neither change views nor leave map mode with the mouse.
    EXPECT_FALSE (overlay.hitTest (textButton ("MASTER & FX").getBounds().getCentreX(),
                                   textButton ("MASTER & FX").getBounds().getCentreY()));
    EXPECT_TRUE (overlay.hitTest ((int)mutate->bounds.getCentreX(), (int)mutate->bounds.getCentreY()));

    // Map mode survives the switch and lists the MASTER & FX panels instead.
    textButton ("MASTER & FX").triggerClick();
    runMessageLoop();
    ASSERT_TRUE (overlay.isVisible());
    EXPECT_GT (editor->getIndexOfChildComponent (&overlay), editor->getIndexOfChildComponent (&editor->getFxRackPanel()));
    const auto fxItems = overlay.targetProvider();
    std::vector<TargetItem> sculptItems, rackItems;
    editor->getSculptPanel().collectMidiTargets (&overlay, sculptItems);
    editor->getFxRackPanel().collectMidiTargets (&overlay, rackItems);
    EXPECT_TRUE (containsRun (fxItems, sculptItems));
    EXPECT_TRUE (containsRun (fxItems, rackItems));
    // This target was in the other view's list as well, so it has to stay mappable in both.
    EXPECT_NE (itemFor (fxItems, makeMidiTarget (MidiTargetKind::MutateAll)), nullptr);
    for (auto kind :
         { MidiTargetKind::PadTrigger, MidiTargetKind::VoiceKnob, MidiTargetKind::GlobalKnob, MidiTargetKind::LaneMute })
        EXPECT_FALSE (listsKind (fxItems, kind)) << (int)kind;

    // A resize moves the overlay with the window and the outlines with the controls.
    editor->setSize (1500, 960);
    EXPECT_EQ (overlay.getBounds(), editor->getLocalBounds());
    // Fetched again because the items collected earlier still hold the bounds from before the
    // resize.
    const auto resizedItems = overlay.targetProvider();
    const auto* dry = itemFor (resizedItems, makeMidiTarget (MidiTargetKind::FxRackDryLevel));
    ASSERT_NE (dry, nullptr);
    EXPECT_TRUE (editor->getFxRackPanel().getBounds().toFloat().contains (dry->bounds.getCentre()));

    textButton ("MIDI MAP").triggerClick();
    runMessageLoop();
    EXPECT_FALSE (processor.getMidiMapper().mapMode.load());
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (EditorHosting, InspectorRoleAndModelChangesShowInTheLanesAndNodesAtOnce)
{
    const auto voice = processor.getVoiceParams (0);
    auto& roleBox = comboBox ("MASS");
    // The box is looked up by the name of the role's first model, so this has to happen before the
    // role changes and its items are renamed.
    auto& modelBox = comboBox (getModelName (voice.role, 0));
    auto& gridSpy = RepaintSpy::installOn (*editor->getStepMatrix().grid);
    auto& fieldSpy = RepaintSpy::installOn (editor->getSoundField());

    // No message loop runs in between: the timer cannot have done it.
    const int newModel = voice.model == 1 ? 2 : 1;
    modelBox.setSelectedId (newModel + 1, juce::sendNotificationSync);
    ASSERT_EQ (processor.getVoiceParams (0).model, newModel);
    EXPECT_TRUE (gridSpy.sawRepaint());
    EXPECT_TRUE (fieldSpy.sawRepaint());

    // Forgets the repaints caused by the model change, so that the checks below speak for the role
    // change alone.
    gridSpy.areas.clear();
    fieldSpy.areas.clear();
    // Wraps from the last role to the first, so the new role is valid and different whatever the
    // kit starts with.
    const int newRole = (voice.role + 1) % kNumRoles;
    roleBox.setSelectedId (newRole + 1, juce::sendNotificationSync);
    ASSERT_EQ (processor.getVoiceParams (0).role, newRole);
    // The model index goes back to 0 with a new role, and the box offers the names that belong to
    // that role.
    EXPECT_EQ (processor.getVoiceParams (0).model, 0);
    EXPECT_EQ (modelBox.getItemText (0), juce::String (getModelName (newRole, 0)));
    EXPECT_TRUE (gridSpy.sawRepaint());
    EXPECT_TRUE (fieldSpy.sawRepaint());
}

TEST_F (EditorHosting, TimerRepaintsTheLfoPreviewAndTheMapOverlayOnlyWhenMappingsMove)
{
    auto& lfo = editor->getKnobLfoPopover();
    auto& signal = knob ("SIGNAL");
    signal.onLfoRequested (signal);
    ASSERT_TRUE (lfo.isVisible());
    // Installed after the popover has opened, so the repaints seen here come from the ticks and
    // not from the opening.
    auto& previewSpy = RepaintSpy::installOn (lfo);
    runMessageLoop();
    EXPECT_TRUE (previewSpy.sawArea (lfo.previewBounds.expanded (2)));
    // The popover is closed and its LFO cleared before the overlay is watched, so neither can
    // cause repaints in the second half.
    lfo.setVisible (false);
    processor.setKnobLfoConfig (kSignalKnobIndex, {});

    auto& overlay = editor->getMidiMapOverlay();
    editor->toggleMidiMapMode (true);
    runMessageLoop(); // the first tick catches up with the revision
    auto& overlaySpy = RepaintSpy::installOn (overlay);
    runMessageLoop();
    EXPECT_FALSE (overlaySpy.sawRepaint()) << "nothing changed, nothing armed";

    processor.getMidiMapper().clearAll(); // a new revision
    runMessageLoop();
    EXPECT_TRUE (overlaySpy.sawRepaint());
}

TEST_F (EditorHosting, AnArmedLearnRepaintsOnlyItsOutlinesAndSettlesThemWhenItEnds)
{
    auto& overlay = editor->getMidiMapOverlay();
    const auto pad = makeMidiTarget (MidiTargetKind::PadTrigger, 0);
    editor->startDirectMidiLearn (pad);
    runMessageLoop();

    // The first pad shows twice: a node in the sound field and the key of its lane.
    std::vector<juce::Rectangle<int>> padAreas;
    // The outline reaches slightly past its control, so each area grows by 4 and is then rounded
    // outwards. A control from 10.5 to 30.5 becomes 6.5 to 34.5 and finally 6 to 35.
    for (const auto& item : overlay.targetProvider())
        if (item.target == pad)
            padAreas.push_back (item.bounds.expanded (4.0f).getSmallestIntegerContainer());
    ASSERT_EQ (padAreas.size(), 2u);
    // A repainted area must lie wholly inside one of the two pads. Repainting the entire overlay,
    // or one box around both, would fail.
    const auto nearAPad = [&padAreas] (juce::Rectangle<int> area)
    { return std::any_of (padAreas.begin(), padAreas.end(), [area] (auto pad) { return pad.contains (area); }); };
    const auto paintOverlay = [&] {
        return TindrelTest::paintAtSizes (overlay, { { editor->getWidth(), editor->getHeight() } });
    };

    // Taken while the learn is still armed, as the reference for finding the pixels that change
    // when it ends.
    const auto armed = paintOverlay();
    auto& spy = RepaintSpy::installOn (overlay);
    runMessageLoop();
    ASSERT_TRUE (spy.sawRepaint()) << "the outlines pulse";
    for (const auto& area : spy.areas)
        EXPECT_TRUE (nearAPad (area)) << area.toString();

    // A learn may end without a new mapping (a full table): its outlines still settle.
    processor.getMidiMapper().cancelLearn();
    spy.areas.clear();
    runMessageLoop();
    const auto settled = paintOverlay();
    int changedOutsideRepaints = 0;
    // Both images are painted in full, but a window refreshes only the areas marked for repaint. A
    // pixel that differs between them and lies in no such area would stay stale on screen, so none
    // may be counted.
    for (int y = 0; y < armed.getHeight(); ++y)
        for (int x = 0; x < armed.getWidth(); ++x)
            if (armed.getPixelAt (x, y) != settled.getPixelAt (x, y) &&
                std::none_of (spy.areas.begin(), spy.areas.end(), [x, y] (auto area) { return area.contains (x, y); }))
                ++changedOutsideRepaints;
    EXPECT_EQ (changedOutsideRepaints, 0);

    // The ticks above may still have repainted to settle the outlines; from here on the overlay
    // must be quiet.
    spy.areas.clear();
    runMessageLoop();
    EXPECT_FALSE (spy.sawRepaint()) << "settled, nothing pulses";
}

TEST_F (EditorHosting, LaysTheAboutAndUpdateCardsOverTheWholeEditorUnderAndAboveThePopovers)
{
    auto& about = editor->getAboutOverlay();
    auto& card = editor->getUpdateOverlay();
    for (auto* overlay : std::initializer_list<juce::Component*>{ &about, &card })
    {
        EXPECT_EQ (overlay->getParentComponent(), editor);
        EXPECT_FALSE (overlay->isVisible());
        EXPECT_EQ (overlay->getBounds(), editor->getLocalBounds());
    }
    EXPECT_FALSE (card.isStandalone); // a test program is no standalone application

    // The about card lies under the popovers and the browser, the update card above them all.
    const auto zOrder = [this] (juce::Component& child) { return editor->getIndexOfChildComponent (&child); };
    for (auto* popover : std::initializer_list<juce::Component*>{ &editor->getExportPopover(), &editor->getKnobLfoPopover(),
                                                                  &editor->getPresetBrowser() })
    {
        EXPECT_LT (zOrder (about), zOrder (*popover));
        EXPECT_GT (zOrder (card), zOrder (*popover));
    }
    EXPECT_GT (zOrder (about), zOrder (editor->getStepMatrix()));

    // Opened after the browser has been up, it lies above it, still under the tooltips.
    editor->getPresetBrowser().open();
    editor->getPresetBrowser().setVisible (false);
    about.openAbout();
    EXPECT_GT (zOrder (about), zOrder (editor->getPresetBrowser()));
    EXPECT_LT (zOrder (about), zOrder (*findChild<juce::TooltipWindow> (*editor)));
    about.setVisible (false);

    // Both cards are hidden at this point, so they have to follow a resize even while not shown,
    // ready to open at the right size.
    editor->setSize (1600, 1040);
    EXPECT_EQ (about.getBounds(), editor->getLocalBounds());
    EXPECT_EQ (card.getBounds(), editor->getLocalBounds());

    // Without a known update the badge stays hidden, and a click on it opens nothing.
    editor->getStatusBadgeButton().triggerClick();
    // Gives a posted click the chance to arrive; without it the card would be closed simply
    // because nothing had been delivered yet.
    runMessageLoop();
    EXPECT_FALSE (editor->getStatusBadgeButton().isVisible());
    EXPECT_FALSE (card.isVisible());
}

TEST_F (EditorUpdateHosting, TheBadgeOpensTheUpdateCardWhoseDownloadLaunchesTheVerifiedInstaller)
{
    const std::string installer (100000, 'i'); // above the smallest size an installer may have
    server.setReply ("/files/setup.pkg", HttpTestReply{ 200, {}, installer });
    // The release details are handed over directly as a parsed reply. The address points to the
    // local server and the hash is computed from the very bytes it serves, so the download can
    // pass verification.
    updates().updateVersionInfoFromResponse (juce::JSON::parse (
        R"({"latest_version": "1.0.1", "latest_build": 52, "installer_pkg_url_mac": ")" + server.url ("/files/setup.pkg") +
        R"(", "sha512_pkg_mac": ")" + orvan::crypto::computeSha512Hex (installer.data(), installer.size()) + "\"}"));
    ASSERT_TRUE (badgeShows ("UPDATE v1.0.1 (Build 52)"));

    auto& card = editor->getUpdateOverlay();
    editor->getStatusBadgeButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return card.isVisible(); }));
    EXPECT_EQ (card.state, TindrelUpdateOverlay::UpdateAvailable);

    card.handleButtonClick (0); // DOWNLOAD & INSTALL
    // Waits for the download to end in any way rather than for success, so a failure stops the
    // wait at once and its message is printed below.
    ASSERT_TRUE (pumpUntil ([&] { return card.state != TindrelUpdateOverlay::Downloading; }, 10000));
    EXPECT_EQ (card.state, TindrelUpdateOverlay::InstallerLaunched) << card.message;
    // Exactly one launch, and of the file the card itself names.
    ASSERT_EQ (launched.size(), 1u);
    EXPECT_EQ (launched[0], "file " + card.installerFile.getFullPathName());
    EXPECT_EQ (card.getButtonLabels(), (std::array<juce::String, 3>{ "DONE", "SHOW FILE", {} }));

    // Once the download is over the badge offers the release again.
    EXPECT_TRUE (badgeShows ("UPDATE v1.0.1 (Build 52)"));
    // The same button index now means DONE, as the labels have changed with the state.
    card.handleButtonClick (0);
    EXPECT_FALSE (card.isVisible());
}

TEST_F (EditorUpdateHosting, ADownloadEndingAfterTheWindowWasReopenedOffersTheInstallerOnTheNewCard)
{
    const std::string installer (100000, 'i');
    HttpTestReply reply{ 200, {}, installer };
    // The held reply keeps the download unfinished until it is released below, which leaves time
    // to replace the window in between.
    reply.delivery = HttpTestReply::Delivery::heldUntilReleased;
    reply.bytesBeforeFault = 1000;
    server.setReply ("/files/setup.pkg", reply);
    updates().updateVersionInfoFromResponse (juce::JSON::parse (
        R"({"latest_version": "1.0.1", "latest_build": 52, "installer_pkg_url_mac": ")" + server.url ("/files/setup.pkg") +
        R"(", "sha512_pkg_mac": ")" + orvan::crypto::computeSha512Hex (installer.data(), installer.size()) + "\"}"));

    editor->getUpdateOverlay().openInstallPrompt();
    editor->getUpdateOverlay().handleButtonClick (0); // DOWNLOAD & INSTALL
    // The download has to be running before the window closes, otherwise the reopened card would
    // have nothing to pick up.
    ASSERT_TRUE (pumpUntil ([&] { return updates().downloadInProgress.load(); }));

    openEditor(); // the window closes and opens again while the download runs
    // Fetched only now, since a reference to the card of the closed window would no longer be
    // valid.
    auto& card = editor->getUpdateOverlay();
    card.openInstallPrompt();
    // This card did not start the download, so it can know about it only from the update service,
    // which outlives the window.
    ASSERT_EQ (card.state, TindrelUpdateOverlay::Downloading);

    server.releaseHeldReplies();
    ASSERT_TRUE (pumpUntil ([&] { return card.state != TindrelUpdateOverlay::Downloading; }, 10000));
    EXPECT_EQ (card.state, TindrelUpdateOverlay::InstallerLaunched) << card.message;
    EXPECT_TRUE (card.isVisible());
    // The old card must not launch the installer as well, so the list holds one entry.
    ASSERT_EQ (launched.size(), 1u);
    EXPECT_EQ (launched[0], "file " + card.installerFile.getFullPathName());
}
} // namespace
