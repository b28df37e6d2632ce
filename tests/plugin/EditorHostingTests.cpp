#include "plugin/EditorTestSupport.h"

using namespace EditorTesting;

namespace
{
using EditorHosting = EditorFixture;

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
    EXPECT_EQ (matrix.getBounds(), juce::Rectangle<int> (12, 419, 1216, 369));
    EXPECT_EQ (field.getBounds(), juce::Rectangle<int> (12, 100, 589, 309));
    EXPECT_EQ (browser.getBounds(), editor->getLocalBounds());

    textButton ("MASTER & FX").triggerClick();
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
    ASSERT_TRUE (signal.onLfoRequested != nullptr);
    signal.onLfoRequested (signal);
    EXPECT_TRUE (lfo.isVisible());
    EXPECT_EQ (lfo.knobIndex, 80);

    // Switching to MASTER & FX closes it.
    textButton ("MASTER & FX").triggerClick();
    runMessageLoop();
    EXPECT_FALSE (lfo.isVisible());
    processor.setKnobLfoConfig (80, {}); // leave no LFO running
}
} // namespace
