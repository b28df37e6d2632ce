/*
 * Drives the export popover against a real processor, with no native save dialog involved. The
 * tests open it under a pretend export button, press its buttons, pass mouse and key events
 * straight to its handlers, and read the outcome from the processor, the layout or the disk.
 * Length and scope live in the processor, and the popover reads them again on opening. Saved files
 * go to a temporary folder of the test's own, while dragged files come from the handle's provider.
 */
#include "plugin/PluginProcessor.h"
#include "support/OverlayTestSupport.h"
#include "ui/overlays/ExportPopoverOverlay.h"
#include "ui/theme/TindrelLookAndFeel.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace Tindrel;
using namespace TindrelTest;
using ExportKind = ExportPopoverOverlay::ExportKind;

namespace
{
class ExportPopover : public ::testing::Test
{
protected:
    void SetUp() override
    {
        popover.setSize (1240, 780);
        popover.onClose = [this] { ++closes; };
        // A fatal failure here makes GoogleTest skip the test body, so nothing is exported into a
        // folder that does not exist.
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    void open() { popover.openAnchoredTo (exportButton); }

    // Counts renders and keeps the file the real provider returned.
    void countRendersOf (ExportPopoverOverlay::DragHandle& handle)
    {
        // The init capture copies the current provider before the assignment replaces it, so the
        // new lambda calls the real one and not itself.
        handle.fileProvider = [this, realProvider = handle.fileProvider]
        {
            ++renders;
            lastRendered = realProvider();
            return lastRendered;
        };
    }

    static void dragBy (ExportPopoverOverlay::DragHandle& handle, float distance)
    {
        const juce::Point<float> start{ 20.0f, 10.0f };
        // The start point goes in as the press position too, so a distance of 6 means a press at
        // (20, 10) dragged to (26, 10). No release is sent; a test that needs one calls mouseUp.
        handle.mouseDrag (mouseEventAt (handle, start + juce::Point<float> (distance, 0.0f), {}, start));
    }

    // Must stay above the popover, which takes it at construction: members are built in this order
    // and destroyed in reverse.
    TindrelAudioProcessor processor;
    ExportPopoverOverlay popover{ processor };
    const juce::Rectangle<int> exportButton{ 1100, 10, 80, 28 };
    // The random suffix keeps test processes running side by side out of each other's folder,
    // which TearDown deletes with its contents.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("tindrel-export-popover-" + juce::String::toHexString (juce::Random().nextInt64()));
    int closes = 0;
    int renders = 0;
    juce::File lastRendered;
};

TEST_F (ExportPopover, CardHangsUnderTheExportButtonOrPinsToTheCorner)
{
    open();
    // The right edges line up, 804 + 376 = 1100 + 80, and the card starts 8 px below the button:
    // 10 + 28 + 8 = 46.
    EXPECT_EQ (popover.cardBounds, juce::Rectangle<int> (804, 46, 376, 316));
    EXPECT_EQ (popover.closeButton->getBounds(), juce::Rectangle<int> (804 + 342, 46 + 11, 22, 22));
    EXPECT_EQ (popover.barButtons[3].getBounds(), juce::Rectangle<int> (804 + 18 + 86 * 3, 46 + 68, 81, 26));
    EXPECT_EQ (popover.midiSaveButton.getBounds(), juce::Rectangle<int> (804 + 284, 46 + 240, 74, 34));

    // The card no longer fits with a margin, so its corner is held at 14, 14. The popover is not
    // reopened, so the resize itself has to move the card.
    popover.setSize (380, 300);
    EXPECT_EQ (popover.cardBounds.getTopLeft(), juce::Point<int> (14, 14));

    popover.setSize (1000, 700);
    popover.openAnchoredTo ({});
    // (1000 - 376) / 2 = 312 and (700 - 316) / 2 = 192.
    EXPECT_EQ (popover.cardBounds.getTopLeft(), juce::Point<int> (312, 192)) << "no anchor: centred";
}

TEST_F (ExportPopover, LengthAndScopeButtonsStoreIntoTheProcessorAndShowOnlyTheChoice)
{
    open();
    clickButton (popover.barButtons[1]);
    EXPECT_EQ (processor.getExportBars(), 2);
    for (size_t i = 0; i < popover.barButtons.size(); ++i)
        EXPECT_EQ (popover.barButtons[i].getToggleState(), i == 1) << popover.barButtons[i].getButtonText();

    clickButton (popover.barButtons[1]);
    EXPECT_TRUE (popover.barButtons[1].getToggleState()) << "a second click does not toggle it off";

    EXPECT_TRUE (processor.getExportChain());
    clickButton (popover.currentBankButton);
    EXPECT_FALSE (processor.getExportChain());
    EXPECT_TRUE (popover.currentBankButton.getToggleState());
    EXPECT_FALSE (popover.chainButton.getToggleState());

    // A change made elsewhere (the settings menu) shows at the next open.
    processor.setExportBars (8);
    processor.setExportChain (true);
    open();
    EXPECT_TRUE (popover.barButtons[3].getToggleState());
    EXPECT_FALSE (popover.barButtons[1].getToggleState());
    EXPECT_TRUE (popover.chainButton.getToggleState());
}

TEST_F (ExportPopover, ADragRendersOnceAfterFivePixelsWithTheLengthChosenThen)
{
    open();
    auto& handle = *popover.midiHandle;
    countRendersOf (handle);
    // The length is picked after the provider was wrapped and before the drag, so a two-bar file
    // name proves the length is read at render time.
    clickButton (popover.barButtons[1]);

    dragBy (handle, 4.0f);
    EXPECT_EQ (renders, 0);
    EXPECT_FALSE (handle.dragStarted);

    // 6 px crosses the threshold that 4 px did not. From then on dragStarted keeps the 30 px move
    // of the same press from rendering again.
    dragBy (handle, 6.0f);
    dragBy (handle, 30.0f);
    EXPECT_EQ (renders, 1) << "moving on while the button is held starts no second render";
    EXPECT_TRUE (handle.dragStarted);
    EXPECT_TRUE (lastRendered.existsAsFile());
    EXPECT_TRUE (lastRendered.getFileName().contains ("_2bar_")) << lastRendered.getFileName();
    EXPECT_TRUE (popover.isVisible()) << "dragging does not close the popover";

    handle.mouseUp (mouseEventAt (handle, { 50.0f, 10.0f }));
    EXPECT_FALSE (handle.dragStarted);
    dragBy (handle, 8.0f);
    EXPECT_EQ (renders, 2) << "the next press starts a new drag";
}

TEST_F (ExportPopover, AHandleWithoutAFileStartsNothing)
{
    open();
    auto& handle = *popover.wavHandle;
    handle.fileProvider = [this]
    {
        ++renders;
        return folder.getChildFile ("missing.wav");
    };
    dragBy (handle, 10.0f);
    EXPECT_EQ (renders, 1);

    // Clears the flag left by the first drag, so the true value checked below can only come from
    // the second one.
    handle.mouseUp (mouseEventAt (handle, {}));
    // Calling an empty std::function would throw, so the handle has to cope with having no
    // provider at all.
    handle.fileProvider = nullptr;
    dragBy (handle, 10.0f);
    EXPECT_TRUE (handle.dragStarted);
}

TEST_F (ExportPopover, SaveDialogStartsInTheRecordingsFolderUnderTheStemAndLength)
{
    const auto stem = processor.getSuggestedExportStemName();
    // With an empty stem the names would shrink to "_4bars.wav" and the comparisons would still
    // pass.
    ASSERT_TRUE (stem.isNotEmpty());
    const auto recordings = TindrelAudioProcessor::getRecordingsDirectory();
    EXPECT_EQ (popover.getSuggestedSaveFile (ExportKind::Wav, 4), recordings.getChildFile (stem + "_4bars.wav"));
    EXPECT_EQ (popover.getSuggestedSaveFile (ExportKind::Midi, 1), recordings.getChildFile (stem + "_1bars.mid"));
}

TEST_F (ExportPopover, ChosenFilesGetTheirKindsExtensionAndCancelWritesNothing)
{
    struct Case
    {
        ExportKind kind;
        const char* chosenName;
        const char* writtenName;
    };
    // A bare name gains the extension of its kind, and a name that already has it stays as typed,
    // so take.wav does not become take.wav.wav.
    const Case cases[] = {
        { ExportKind::Wav, "groove", "groove.wav" },
        { ExportKind::Wav, "take.wav", "take.wav" },
        { ExportKind::Midi, "pattern", "pattern.mid" },
        { ExportKind::Midi, "pattern.mid", "pattern.mid" },
    };
    for (const auto& testCase : cases)
    {
        EXPECT_TRUE (popover.exportToChosenFile (testCase.kind, folder.getChildFile (testCase.chosenName), 1))
            << testCase.chosenName;
        EXPECT_GT (folder.getChildFile (testCase.writtenName).getSize(), 0) << testCase.writtenName;
    }
    EXPECT_FALSE (folder.getChildFile ("groove").exists());

    // The dialog warned only about the name as typed: a file that the added
    // extension would land on is kept and the export goes beside it.
    for (const auto& [kind, chosenName, keptName, writtenName] :
         { std::tuple (ExportKind::Wav, "mine", "mine.wav", "mine(2).wav"),
           std::tuple (ExportKind::Midi, "riff.final", "riff.mid", "riff(2).mid") })
    {
        // "mine" gains .wav and would land on the kept file, so the export moves to mine(2).wav.
        // "riff.final" has its ending replaced, not extended, and so meets riff.mid.
        folder.getChildFile (keptName).replaceWithText ("my own file");
        EXPECT_TRUE (popover.exportToChosenFile (kind, folder.getChildFile (chosenName), 1)) << chosenName;
        EXPECT_EQ (folder.getChildFile (keptName).loadFileAsString(), "my own file") << keptName;
        // The kept text is 11 bytes long, so a size above 16 cannot be a copy of it.
        EXPECT_GT (folder.getChildFile (writtenName).getSize(), 16) << writtenName;
    }

    const auto before = folder.getNumberOfChildFiles (juce::File::findFiles);
    // An empty juce::File stands for a cancelled dialog.
    EXPECT_FALSE (popover.exportToChosenFile (ExportKind::Wav, juce::File(), 1));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), before);
}

TEST_F (ExportPopover, EscapeCloseKeyAndOutsideClicksCloseWhileOtherKeysPassThrough)
{
    open();
    // Returning false tells JUCE the key was not used, so a shortcut such as command+Z can still
    // reach other components.
    EXPECT_FALSE (popover.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_FALSE (popover.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (popover.isVisible());
    EXPECT_TRUE (popover.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (popover.isVisible());

    open();
    // The card covers 804 to 1180 across and 46 to 362 down, so its centre counts as inside and
    // (5, 700) as outside.
    popover.mouseDown (mouseEventAt (popover, popover.cardBounds.getCentre().toFloat()));
    EXPECT_TRUE (popover.isVisible());
    popover.mouseDown (mouseEventAt (popover, { 5.0f, 700.0f }));
    EXPECT_FALSE (popover.isVisible());

    open();
    clickButton (*popover.closeButton);
    EXPECT_FALSE (popover.isVisible());
    // One call each for Escape, the outside click and the close button; the ignored events add
    // none.
    EXPECT_EQ (closes, 3);
}

TEST_F (ExportPopover, PaintsAtOddSizesAndRendersAScreenshot)
{
    Theme::TindrelLookAndFeel lookAndFeel;
    popover.setLookAndFeel (&lookAndFeel);
    open();
    popover.wavHandle->mouseEnter (mouseEventAt (*popover.wavHandle, {}));
    const auto image = paintAtSizes (popover, { { 0, 0 }, { 7, 900 }, { 390, 330 }, { 820, 420 } });
    saveScreenshotIfAsked (image, "tindrel_export_popover.png");
    // The popover is a fixture member and outlives this local look and feel, so it has to let go
    // of it before the test returns.
    popover.setLookAndFeel (nullptr);
}
} // namespace
