/*
 * Drives the step grid with synthetic mouse events and checks what each gesture leaves in the
 * processor. The fixture gives every test its own processor and a 1000 x 420 panel, and its
 * helpers call the canvas handlers directly, so no window or message loop takes part. Positions
 * over the cells come from the panel's lane geometry, while the lane controls to their left are
 * hit at fixed x values. Cells, lengths and sends are then read back from the processor, so a
 * gesture counts only once its edit is stored.
 */
#include "StepMatrixTestSupport.h"

#include "plugin/PluginProcessor.h"
#include "ui/panels/StepGridCanvas.h"
#include "ui/panels/StepMatrixComponent.h"

#include <gtest/gtest.h>

#include <memory>

namespace Tindrel
{
namespace
{
    using namespace PanelTests;
    using GridZone = StepMatrixComponent::GridCanvas::GridZone;

    class StepGridCanvasTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            panel = std::make_unique<StepMatrixComponent> (*processor);
            panel->setBounds (0, 0, 1000, 420);
        }

        StepMatrixComponent::GridCanvas& canvas() { return *panel->grid; }
        // Worked out anew from the current voice count on each call, so positions stay right after
        // a test has removed lanes.
        StepMatrixLaneGeometry geometry() const { return panel->laneGeometryFor (processor->getActiveVoiceCount()); }

        // A point in the middle of a lane's row at canvas x.
        juce::Point<float> inLane (int lane, float x) const
        {
            const auto row = geometry().row (lane);
            return { x, row.controlTop + row.controlHeight / 2.0f };
        }
        float stepCentreX (int step) const { return geometry().stepX (step) + geometry().stepWidth / 2.0f; }

        // Press and release share one point with no drag between them, which is what separates a
        // click from a drag on the zones that know both.
        void click (juce::Point<float> at, juce::ModifierKeys mods = leftButton())
        {
            canvas().mouseDown (mouseEventAt (canvas(), at, mods));
            canvas().mouseUp (mouseEventAt (canvas(), at, mods));
        }
        // A single move jumps straight to the destination. The result must therefore follow from
        // the total distance, not from a series of small moves.
        void drag (juce::Point<float> from, juce::Point<float> to)
        {
            canvas().mouseDown (mouseEventAt (canvas(), from));
            canvas().mouseDrag (mouseEventAt (canvas(), to));
            canvas().mouseUp (mouseEventAt (canvas(), to));
        }
        void wheel (juce::Point<float> at, float deltaY)
        {
            // The braces zero the remaining fields, so the wheel event has no sideways movement
            // and no reversed or inertial flag.
            juce::MouseWheelDetails details{};
            details.deltaY = deltaY;
            canvas().mouseWheelMove (mouseEventAt (canvas(), at), details);
        }

        // Reads bank 0, the bank these tests edit, and returns a copy that later clicks don't
        // alter.
        StepCell cell (int lane, int step) const { return processor->getVoiceLane (0, lane).steps[(size_t)step]; }
        int laneLength (int lane) const { return processor->getVoiceLane (0, lane).length; }
        float fxSend (int lane) const { return processor->getVoiceParams (lane).fxSend; }

        // Declared before the panel so that it is destroyed after it: the panel is built on a
        // reference to this processor.
        std::unique_ptr<TindrelAudioProcessor> processor = std::make_unique<TindrelAudioProcessor>();
        std::unique_ptr<StepMatrixComponent> panel;
    };

    TEST_F (StepGridCanvasTest, LeftClicksCycleTheLevelAndLeavingAccentResetsTheRatchet)
    {
        // Starts off with a ratchet of 3. The levels 1, 2 and 3 keep that ratchet, and only the
        // step from 3 back to 0 sets it to 1.
        processor->setStepCell (0, 1, 2, { 0, 3, 1.0f, 0.0f });
        for (const int expectedLevel : { 1, 2, 3, 0 })
        {
            click (inLane (1, stepCentreX (2)));
            EXPECT_EQ (cell (1, 2).level, expectedLevel);
            EXPECT_EQ (cell (1, 2).ratchet, expectedLevel == 0 ? 1 : 3);
        }
    }

    TEST_F (StepGridCanvasTest, RightClicksWakeAnOffCellAndAdvanceTheRatchet)
    {
        // The first right click does two things, raising level 0 to 2 and ratchet 1 to 2. The
        // later ones leave the level alone and wrap the ratchet from 4 to 1.
        processor->setStepCell (0, 0, 4, { 0, 1, 1.0f, 0.0f });
        for (const int expectedRatchet : { 2, 3, 4, 1 })
        {
            click (inLane (0, stepCentreX (4)), rightButton());
            EXPECT_EQ (cell (0, 4).level, 2);
            EXPECT_EQ (cell (0, 4).ratchet, expectedRatchet);
        }

        // A control-click with the left button is a left click.
        click (inLane (0, stepCentreX (4)),
               juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
        EXPECT_EQ (cell (0, 4).level, 3);
    }

    TEST_F (StepGridCanvasTest, ClickBeyondTheLengthEndsTheLaneAtThatStep)
    {
        // Step index 11 lies outside a lane of 8 steps. The click makes it the last one, so the
        // length becomes 11 + 1 = 12.
        processor->setLaneLength (0, 2, 8);
        const auto before = processor->getVoiceLane (0, 2);
        click (inLane (2, stepCentreX (11)));
        EXPECT_EQ (laneLength (2), 12);
        // Only the length may change; the cell under the pointer must not be cycled by the same
        // click.
        EXPECT_EQ (processor->getVoiceLane (0, 2).steps, before.steps);
    }

    TEST_F (StepGridCanvasTest, ClickInTheGapLeftOfTheCellsEditsNoStep)
    {
        const auto before = processor->getPatternBank (0);
        // The first two points lie on either side of the remove cross, which other tests click at
        // 315. Comparing the whole bank covers lengths as well as cells.
        for (const float x : { 306.0f, 326.0f, 328.5f })
            click (inLane (0, x));
        EXPECT_EQ (processor->getPatternBank (0), before);
    }

    TEST_F (StepGridCanvasTest, FlagKeysToggleMuteSoloAndLock)
    {
        struct Case
        {
            float x;
            // A pointer to member lets one loop read three different flags through the same
            // expression.
            bool VoiceParams::*flag;
        };
        for (const auto& c :
             { Case{ 130.0f, &VoiceParams::muted }, Case{ 150.0f, &VoiceParams::soloed }, Case{ 170.0f, &VoiceParams::locked } })
        {
            const bool before = processor->getVoiceParams (3).*c.flag;
            click (inLane (3, c.x));
            EXPECT_EQ (processor->getVoiceParams (3).*c.flag, !before);
        }
    }

    TEST_F (StepGridCanvasTest, LabelKeySelectsTheLaneAndLaneDiceIsAnUndoStep)
    {
        int selected = -1;
        panel->onVoiceSelected = [&] (int voice) { selected = voice; };
        click (inLane (4, 60.0f));
        EXPECT_EQ (panel->selectedLane, 4);
        EXPECT_EQ (selected, 4);

        // Selecting a lane is no edit, so the undo history must still be empty before the dice is
        // clicked.
        EXPECT_FALSE (processor->canUndo());
        click (inLane (4, 196.0f));
        EXPECT_TRUE (processor->canUndo());
    }

    TEST_F (StepGridCanvasTest, SendBarFollowsClicksDragsRightClicksDoubleClicksAndTheWheel)
    {
        int sendChanges = 0;
        panel->onFxSendChanged = [&] { ++sendChanges; };

        // 27 px past 210 gives half send, so on a linear bar full send is reached 54 px in, at x =
        // 264. The drag below ends at 400, well past that, and must clamp to 1.
        click (inLane (0, 210.0f + 27.0f));
        EXPECT_FLOAT_EQ (fxSend (0), 0.5f);
        drag (inLane (0, 220.0f), inLane (0, 400.0f));
        EXPECT_FLOAT_EQ (fxSend (0), 1.0f);

        click (inLane (0, 230.0f), rightButton()); // above 0.05 toggles to dry
        EXPECT_FLOAT_EQ (fxSend (0), 0.0f);
        canvas().mouseDoubleClick (mouseEventAt (canvas(), inLane (0, 230.0f), leftButton(), 2));
        EXPECT_FLOAT_EQ (fxSend (0), 1.0f);

        // The send is already at 1, so turning up has to clamp. The turn down takes off 0.08,
        // giving 0.92, and a delta of zero must not count as a turn in either direction.
        wheel (inLane (0, 230.0f), 0.5f);
        EXPECT_FLOAT_EQ (fxSend (0), 1.0f);
        wheel (inLane (0, 230.0f), -0.5f);
        EXPECT_FLOAT_EQ (fxSend (0), 0.92f);
        wheel (inLane (0, 230.0f), 0.0f);
        EXPECT_FLOAT_EQ (fxSend (0), 0.92f);
        // A lower bound, so a gesture may notify more than once without failing the test.
        EXPECT_GE (sendChanges, 7);
    }

    TEST_F (StepGridCanvasTest, LengthKeyDragsByTenPixelsPerStepAndAClickOpensTheMenu)
    {
        processor->setLaneLength (0, 1, 8);
        // Upwards is negative y and lengthens the lane: 30 px at 10 px per step turns 8 into 11.
        drag (inLane (1, 280.0f), inLane (1, 280.0f) - juce::Point (0.0f, 30.0f));
        EXPECT_EQ (laneLength (1), 11);

        // Less than 4 px is a click (its menu opens at mouse up) and changes nothing.
        canvas().mouseDown (mouseEventAt (canvas(), inLane (1, 280.0f)));
        // No mouse up follows, because the release would open the menu. The next drag begins with
        // its own mouse down.
        canvas().mouseDrag (mouseEventAt (canvas(), inLane (1, 280.0f) - juce::Point (0.0f, 3.0f)));
        EXPECT_EQ (laneLength (1), 11);

        // 400 px down asks for 40 steps fewer than 11, which clamps to 1.
        drag (inLane (1, 280.0f), inLane (1, 280.0f) + juce::Point (0.0f, 400.0f));
        EXPECT_EQ (laneLength (1), 1);

        canvas().mouseDoubleClick (mouseEventAt (canvas(), inLane (1, 280.0f), leftButton(), 2));
        EXPECT_EQ (laneLength (1), 16);

        wheel (inLane (1, 280.0f), 1.0f);
        EXPECT_EQ (laneLength (1), 16);
        wheel (inLane (1, 280.0f), -1.0f);
        EXPECT_EQ (laneLength (1), 15);
    }

    TEST_F (StepGridCanvasTest, LengthEdgeDragClampsBetweenOneAndSixteen)
    {
        processor->setLaneLength (0, 2, 8);
        // The edge sits where step 8 would begin, just after the last step of the lane, index 7.
        // Grabbing it 3 px to the side must still work.
        const auto edge = inLane (2, geometry().stepX (8) + 3.0f);
        drag (edge, inLane (2, 2000.0f));
        EXPECT_EQ (laneLength (2), 16);
        // Each drag moves the edge, so the next one has to grab it at the new length. Index 16 is
        // one past the last step and gives the right end of the cells.
        drag (inLane (2, geometry().stepX (16)), inLane (2, 10.0f));
        EXPECT_EQ (laneLength (2), 1);
        drag (inLane (2, geometry().stepX (1)), inLane (2, geometry().stepX (5) + 2.0f));
        EXPECT_EQ (laneLength (2), 5);
    }

    TEST_F (StepGridCanvasTest, LengthMenuTicksTheCurrentLengthAndIgnoresOtherResults)
    {
        const auto entries = flattenMenu (StepMatrixComponent::GridCanvas::buildLengthMenu (12));
        ASSERT_EQ (entries.size(), 11u);
        EXPECT_EQ (entries[0].text, "16 steps (Full Bar)");
        EXPECT_EQ (entries[3].text, "12 steps");
        for (const auto& entry : entries)
            EXPECT_EQ (entry.ticked, entry.id == 12);

        // The result is handed over directly, so no menu is shown. Ids are the lengths themselves;
        // 0 is what JUCE reports for a dismissed menu, and 17 and -1 fall outside 1 to 16.
        canvas().applyLengthMenuResult (0, 3, 13);
        EXPECT_EQ (laneLength (3), 13);
        for (const int ignored : { 0, 17, -1 })
            canvas().applyLengthMenuResult (0, 3, ignored);
        EXPECT_EQ (laneLength (3), 13);
    }

    TEST_F (StepGridCanvasTest, RemoveCrossRemovesALaneButNeverTheLast)
    {
        int selected = -1, changes = 0;
        panel->onVoiceSelected = [&] (int voice) { selected = voice; };
        panel->onVoicesChanged = [&] { ++changes; };
        panel->selectedLane = 5;

        click (inLane (2, 315.0f));
        EXPECT_EQ (processor->getActiveVoiceCount(), 5);
        // Removing lane 2 moves the later voices up one row, so the selection goes from 5 to 4 and
        // stays on the same voice.
        EXPECT_EQ (panel->selectedLane, 4);
        EXPECT_EQ (selected, 4);
        EXPECT_EQ (changes, 1);

        while (processor->getActiveVoiceCount() > 1)
            click (inLane (0, 315.0f));
        // With one lane left the click must be ignored altogether, so the bank is compared as well
        // as the count.
        const auto before = processor->getPatternBank (0);
        click (inLane (0, 315.0f));
        EXPECT_EQ (processor->getActiveVoiceCount(), 1);
        EXPECT_EQ (processor->getPatternBank (0), before);
    }

    TEST_F (StepGridCanvasTest, ADoubleClickOnTheRemoveCrossRemovesOneVoice)
    {
        auto next = processor->getVoiceParams (3);
        // An unusual tone marks voice 3, so it can be recognised at index 2 after the removal.
        next.tone = 0.123f;
        processor->setVoiceParams (3, next);
        int changes = 0;
        panel->onVoicesChanged = [&] { ++changes; };

        // After the first press the next lane has moved up under the pointer. The second press
        // must not remove that one too, which would leave four voices.
        TindrelTest::deliverDoubleClick (canvas(), inLane (2, 315.0f));
        EXPECT_EQ (processor->getActiveVoiceCount(), 5);
        EXPECT_FLOAT_EQ (processor->getVoiceParams (2).tone, 0.123f) << "the voice that moved up is kept";
        EXPECT_EQ (changes, 1);

        // Step cells still take both presses of a double-click.
        processor->setLaneLength (0, 0, 16);
        const int before = cell (0, 1).level;
        TindrelTest::deliverDoubleClick (canvas(), inLane (0, stepCentreX (1)));
        // Two presses advance the level twice, wrapping at four: a cell at 3 ends at 1.
        EXPECT_EQ (cell (0, 1).level, (before + 2) % 4);
    }

    TEST_F (StepGridCanvasTest, HoverPicksTheZoneCursor)
    {
        struct Case
        {
            float x;
            juce::MouseCursor::StandardCursorType cursor;
        };
        processor->setLaneLength (0, 0, 8);
        // The resize arrows match the drag direction of each zone: sideways for the send bar and
        // the length edge, up and down for the length key.
        for (const auto& c :
             { Case{ 230.0f, juce::MouseCursor::LeftRightResizeCursor }, Case{ 280.0f, juce::MouseCursor::UpDownResizeCursor },
               Case{ geometry().stepX (8) + 2.0f, juce::MouseCursor::LeftRightResizeCursor },
               Case{ 60.0f, juce::MouseCursor::PointingHandCursor } })
        {
            canvas().updateHover (inLane (0, c.x));
            EXPECT_EQ (canvas().getMouseCursor(), juce::MouseCursor (c.cursor)) << c.x;
        }
    }

    TEST_F (StepGridCanvasTest, EventsOutsideTheLanesChangeNothing)
    {
        const auto before = processor->getPatternBank (0);
        // Lane 5 is the last row and so the nearest to these points; a hit test that clamped to it
        // would change this send. Sends are voice parameters, so the bank comparison alone would
        // not show it.
        const auto sendBefore = fxSend (5);
        const float below = (float)geometry().contentHeight() + 5.0f;
        click ({ stepCentreX (3), below });
        click ({ 230.0f, below });
        wheel ({ 280.0f, below }, 1.0f);
        EXPECT_EQ (processor->getPatternBank (0), before);
        EXPECT_FLOAT_EQ (fxSend (5), sendBefore);
    }
} // namespace
} // namespace Tindrel
