/*
 * Sends mouse events to a ChamberFieldComponent at points taken from its own geometry, then reads
 * the voice parameters back from the processor. The fixture keeps the last voice reported as
 * selected and counts reported changes, which separates selecting from editing. Drag and hover
 * state are read straight from the field. Painting is tried with extreme values and sizes, and a
 * partly repainted field is compared with the same scene drawn whole.
 */
#include "EditorTestSupport.h"
#include "StepMatrixTestSupport.h"
#include "ThemeTestSupport.h"

#include "plugin/PluginProcessor.h"
#include "ui/panels/SoundFieldComponent.h"

#include <gtest/gtest.h>

#include <memory>

namespace Tindrel
{
namespace
{
    using namespace PanelTests;

    class SoundFieldTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            field = std::make_unique<ChamberFieldComponent> (*processor);
            field->setBounds (0, 0, 640, 420);
            field->onVoiceSelected = [this] (int voice) { selected = voice; };
            field->onVoicesChanged = [this] { ++changes; };
        }

        // Asking the field for its current geometry keeps these points right at whatever size it
        // has.
        juce::Point<float> node (int i) const { return field->fieldGeometry().nodeCentre (i); }
        juce::Point<float> badge (int i) const { return field->fieldGeometry().diceBadge (i).getCentre(); }

        // Sends only the press, so a drag that it starts stays open until mouseUp.
        void press (juce::Point<float> at, juce::ModifierKeys mods = leftButton())
        {
            field->mouseDown (mouseEventAt (*field, at, mods));
        }
        // Writes the whole struct back with one field changed, so the voice's other settings are
        // kept.
        void setLocked (int voice, bool locked)
        {
            auto params = processor->getVoiceParams (voice);
            params.locked = locked;
            processor->setVoiceParams (voice, params);
        }

        // Declared before the field, which is built from it, so the field is destroyed first.
        std::unique_ptr<TindrelAudioProcessor> processor = std::make_unique<TindrelAudioProcessor>();
        std::unique_ptr<ChamberFieldComponent> field;
        // Voices count from 0, so -1 means that no selection was reported.
        int selected = -1;
        int changes = 0;
    };

    TEST_F (SoundFieldTest, NodeRadiusShrinksWithTheVoiceCountAndNodeZeroSitsOnTop)
    {
        // The radius drops between 6 and 7 voices and again between 8 and 9, so the cases stand on
        // both sides of each step.
        const std::pair<int, float> cases[] = { { 1, 28.0f }, { 6, 28.0f }, { 7, 24.5f },
                                                { 8, 24.5f }, { 9, 22.0f }, { 10, 22.0f } };
        for (const auto& [count, radius] : cases)
        {
            const auto geometry = SoundFieldGeometry::make ({ 0.0f, 0.0f, 640.0f, 420.0f }, count);
            EXPECT_FLOAT_EQ (geometry.nodeRadius, radius) << count;
            EXPECT_NEAR (geometry.nodeCentre (0).x, geometry.centre.x, 1.0e-3f);
            // y grows downwards, so a smaller y lies above the centre.
            EXPECT_LT (geometry.nodeCentre (0).y, geometry.centre.y);
        }
    }

    TEST_F (SoundFieldTest, ClickSelectsAndDragMovesMaterialAndTension)
    {
        const auto start = processor->getVoiceParams (2);
        press (node (2));
        EXPECT_EQ (field->selectedVoice, 2);
        EXPECT_EQ (selected, 2);

        // 95 pixels span the full range, so 19 pixels give 19 / 95 = 0.2. Moving right raises
        // material and moving up raises tension. Both must start at 0.8 or lower, or the limit
        // would cut the step short.
        field->mouseDrag (mouseEventAt (*field, node (2) + juce::Point (19.0f, -19.0f)));
        auto voice = processor->getVoiceParams (2);
        EXPECT_NEAR (voice.material, start.material + 0.2f, 1.0e-5f);
        EXPECT_NEAR (voice.tension, start.tension + 0.2f, 1.0e-5f);

        // Edits made elsewhere during the drag survive it.
        voice.pitch = 5.0f;
        processor->setVoiceParams (2, voice);
        // A full range to the right and down ends at the limits 1 and 0, wherever in the range the
        // values began.
        field->mouseDrag (mouseEventAt (*field, node (2) + juce::Point (95.0f, 95.0f)));
        voice = processor->getVoiceParams (2);
        EXPECT_FLOAT_EQ (voice.material, 1.0f);
        EXPECT_FLOAT_EQ (voice.tension, 0.0f);
        EXPECT_FLOAT_EQ (voice.pitch, 5.0f);
        // Each of the two drag moves counted once; the press counted nothing.
        EXPECT_EQ (changes, 2);

        field->mouseUp (mouseEventAt (*field, node (2)));
        EXPECT_EQ (field->dragVoice, -1);
        field->mouseDrag (mouseEventAt (*field, node (2)));
        EXPECT_EQ (changes, 2);
    }

    TEST_F (SoundFieldTest, DiceBadgeRerollsOnlyAnUnlockedVoice)
    {
        field->selectedVoice = 1;
        press (badge (1));
        EXPECT_TRUE (processor->canUndo());
        EXPECT_EQ (selected, 1);
        EXPECT_EQ (changes, 1);
        // A press that the badge takes must not also start a drag, or the next move would alter
        // the voice just rolled.
        EXPECT_EQ (field->dragVoice, -1);

        // The first processor already holds an undo step, so only a new one can show through
        // canUndo that the locked voice was not rolled.
        TindrelAudioProcessor fresh;
        field = std::make_unique<ChamberFieldComponent> (fresh);
        field->setBounds (0, 0, 640, 420);
        auto locked = fresh.getVoiceParams (1);
        locked.locked = true;
        fresh.setVoiceParams (1, locked);
        field->selectedVoice = 1;
        press (badge (1));
        EXPECT_FALSE (fresh.canUndo());
        EXPECT_EQ (field->dragVoice, 1); // a plain node hit
    }

    TEST_F (SoundFieldTest, VoiceMenuFollowsTheLockAndItsResultsEditTheVoice)
    {
        setLocked (0, true);
        auto entries = flattenMenu (ChamberFieldComponent::buildVoiceMenu (processor->getVoiceParams (0)));
        ASSERT_EQ (entries.size(), 3u);
        EXPECT_FALSE (entries[0].enabled);
        EXPECT_EQ (entries[1].text, "Unlock from Mutation");
        EXPECT_TRUE (entries[1].ticked);

        // Result 2 flips the lock. It reports the voice as selected and counts as a change, yet
        // leaves no undo step, as the canUndo check below shows.
        field->applyVoiceMenuResult (0, 2);
        EXPECT_FALSE (processor->getVoiceParams (0).locked);
        EXPECT_EQ (selected, 0);
        EXPECT_EQ (changes, 1);
        entries = flattenMenu (ChamberFieldComponent::buildVoiceMenu (processor->getVoiceParams (0)));
        EXPECT_EQ (entries[1].text, "Lock from Mutation");
        EXPECT_TRUE (entries[0].enabled && !entries[1].ticked);

        // JUCE returns 0 when a menu is closed without a choice. Neither that nor 3 may count as a
        // change here.
        field->applyVoiceMenuResult (0, 0);
        field->applyVoiceMenuResult (0, 3);
        EXPECT_EQ (changes, 1);
        EXPECT_FALSE (processor->canUndo());

        // Result 1 is the undoable edit. The voice was unlocked above, so its lock is not in the
        // way.
        field->applyVoiceMenuResult (0, 1);
        EXPECT_TRUE (processor->canUndo());
        EXPECT_EQ (changes, 2);
    }

    TEST_F (SoundFieldTest, HoverFindsNodesAndClicksElsewhereDoNothing)
    {
        // 30 pixels is more than the largest radius in the radius test, 28, so the hit area has to
        // reach past the node's radius.
        field->mouseMove (mouseEventAt (*field, node (4) + juce::Point (0.0f, 30.0f)));
        EXPECT_EQ (field->hoverVoice, 4);
        field->mouseExit (mouseEventAt (*field, { 0.0f, 0.0f }));
        EXPECT_EQ (field->hoverVoice, -1);

        const auto before = processor->getVoiceParams (0);
        // A press near the corner hits no node, so the selection stays at voice 0, no drag starts
        // and no callback runs.
        press ({ 2.0f, 2.0f });
        EXPECT_EQ (field->selectedVoice, 0);
        EXPECT_EQ (field->dragVoice, -1);
        EXPECT_EQ (selected, -1);
        EXPECT_EQ (processor->getVoiceParams (0), before);
    }

    TEST_F (SoundFieldTest, PaintsAtAnySize)
    {
        auto voice = processor->getVoiceParams (1);
        voice.muted = true;
        voice.role = -3;
        voice.material = std::numeric_limits<float>::infinity();
        processor->setVoiceParams (1, voice);
        setLocked (2, true);
        field->telemetry.voiceLevel.fill (0.7f);
        // Comparisons with NaN are false, so a simple range check can let it through to the
        // drawing code. Writing to the telemetry member directly also bypasses showTelemetry.
        field->telemetry.liveSignal = std::numeric_limits<float>::quiet_NaN();
        field->telemetry.liveAlien = 3.0f;

        // The first two sizes are narrower than a single node of the smallest tested radius, 2 x
        // 22 = 44 pixels.
        for (const auto size : { juce::Point (1, 1), juce::Point (15, 30), juce::Point (640, 420), juce::Point (1600, 900) })
        {
            field->setSize (size.x, size.y);
            EXPECT_EQ (renderComponent (*field).getWidth(), size.x);
        }
    }

    // Playing, a level that moves repaints its node and spoke only, and the field patched
    // there looks as its parts drawn whole over its still picture: a part's area missing
    // its ring, caption or spoke would cut it off or leave old pixels behind.
    TEST_F (SoundFieldTest, AMovingLevelRepaintsOnlyItsNodeAndSpokeAndLooksAsItsPartsDrawnWhole)
    {
        const auto backdrop = [] (juce::Graphics& g) { g.fillAll (juce::Colour (0xff202127)); };
        field->setBackdrop (backdrop);
        field->setVisible (true);
        ChamberVisualTelemetry telemetry;
        telemetry.voiceLevel = { 0.9f, 0.2f, 0.5f, 0.8f, 0.0f, 0.4f };
        field->showTelemetry (telemetry);
        renderComponent (*field);

        // Installed after a full first paint, so it records just the repaints caused by voice 2
        // going from 0.5 to 0.05.
        auto& spy = EditorTesting::RepaintSpy::installOn (*field);
        telemetry.voiceLevel[2] = 0.05f;
        field->showTelemetry (telemetry);
        ASSERT_TRUE (spy.sawRepaint());
        const auto geometry = field->fieldGeometry();
        bool nodeRepainted = false;
        for (const auto& area : spy.areas)
        {
            EXPECT_FALSE (area.intersects (geometry.nodeSquare (5).toNearestInt())) << area.toString();
            // One area has to hold the whole node; pieces spread over several areas don't count.
            nodeRepainted = nodeRepainted || area.contains (geometry.nodeSquare (2).toNearestInt());
        }
        EXPECT_TRUE (nodeRepainted);
        const auto patched = renderComponent (*field);

        juce::Image whole (juce::Image::ARGB, patched.getWidth(), patched.getHeight(), true);
        {
            juce::Graphics g (whole);
            g.fillAll (juce::Colour (0xff1b1b1e));
            backdrop (g);
            // Taken after the second telemetry, so both pictures show voice 2 at 0.05.
            const auto scene = field->currentScene();
            paintSoundFieldStill (g, field->getLocalBounds().toFloat(), scene.geometry);
            // The callback ignores the area it is given and paints each part unclipped. A part
            // that reaches outside its area then differs from the patched picture.
            paintSoundFieldParts (scene,
                                  [&g] (juce::Rectangle<int>, const std::function<void (juce::Graphics&)>& paint) { paint (g); });
        }
        // Where a patch's edge cuts through a soft edge, JUCE may round it once differently.
        EXPECT_LE (ThemeTest::largestChannelDifference (patched, whole), 1);
    }

    TEST_F (SoundFieldTest, RendersAScreenshot)
    {
        // Locked, muted, selected and hovered each fall on a different voice (4, 3, 1 and 2), so
        // one picture shows all four states.
        setLocked (4, true);
        auto voice = processor->getVoiceParams (3);
        voice.muted = true;
        processor->setVoiceParams (3, voice);
        field->telemetry.voiceLevel = { 0.9f, 0.2f, 0.5f, 0.8f, 0.0f, 0.4f };
        field->selectedVoice = 1;
        field->hoverVoice = 2;
        TindrelTest::saveScreenshotIfAsked (renderComponent (*field), "tindrel-sound-field.png");
    }
} // namespace
} // namespace Tindrel
