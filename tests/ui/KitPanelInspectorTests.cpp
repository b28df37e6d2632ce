/*
 * Follows a change from the lane grid and the sound field through the shared editor to the voice
 * inspector. The tests act on one panel, then read the processor, the editor's selection and the
 * inspector's controls, with no wait or manual refresh in between.
 */
#include "EditorTestSupport.h"
#include "StepMatrixTestSupport.h"

#include "ui/panels/StepGridCanvas.h"

// What the KIT & GROOVE panels change reaches the voice inspector at once.
using namespace EditorTesting;

namespace
{
using KitPanelInspector = EditorFixture;

TEST_F (KitPanelInspector, LaneLockKeyShowsInTheInspectorsLockKey)
{
    auto& grid = *editor->getStepMatrix().grid;
    const auto row = editor->getStepMatrix().laneGeometryFor (processor.getActiveVoiceCount()).row (0);
    const auto lockKey = row.lockKey().getCentre();
    // The press and the release land on the same point, so together they make a full click on the
    // lock key.
    const auto click = [&]
    {
        grid.mouseDown (PanelTests::mouseEventAt (grid, lockKey));
        grid.mouseUp (PanelTests::mouseEventAt (grid, lockKey));
    };
    // The inspector shows the selected voice, so lane 0 has to be the selected one for its lock to
    // appear there.
    ASSERT_EQ (editor->getSelectedVoiceIndex(), 0);
    ASSERT_FALSE (processor.getVoiceParams (0).locked);

    click();
    EXPECT_TRUE (processor.getVoiceParams (0).locked);
    EXPECT_TRUE (namedButton ("VoiceLock").getToggleState());
    EXPECT_FALSE (namedButton ("VoiceDice").isEnabled());

    click();
    EXPECT_FALSE (namedButton ("VoiceLock").getToggleState());
    EXPECT_TRUE (namedButton ("VoiceDice").isEnabled());
}

// A right click lights its node before the voice menu opens (the menu itself cannot open here).
TEST_F (KitPanelInspector, VoiceMenuOfANodeLeavesTheInspectorOnThatNode)
{
    auto& field = editor->getSoundField();
    struct Case
    {
        int result, voice;
    };
    for (const auto& c : { Case{ 3, 2 }, Case{ 0, 4 } }) // Audition Hit, dismissed
    {
        // Sets only the field's own selection, as the right click would; applying the menu result
        // has to bring the rest of the editor along, even for result 0.
        field.selectedVoice = c.voice;
        field.applyVoiceMenuResult (c.voice, c.result);
        EXPECT_EQ (editor->getSelectedVoiceIndex(), c.voice) << c.result;
        EXPECT_EQ (editor->getStepMatrix().selectedLane, c.voice) << c.result;
        // Combo box ids start at 1, so role 0 is shown as id 1.
        EXPECT_EQ (comboBox ("MASS").getSelectedId(), processor.getVoiceParams (c.voice).role + 1) << c.result;
    }
}
} // namespace
