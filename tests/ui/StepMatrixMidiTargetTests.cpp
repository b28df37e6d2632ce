/*
 * Checks which MIDI learn targets the step matrix and the sound field offer, and where they place
 * them. Both panels sit at different offsets inside one plain component that is passed as the
 * overlay, so their bounds have to be converted to its coordinates. Each call appends to a list
 * owned by the test, which is then searched by kind and sub-index and compared with the panels'
 * own geometry.
 */
#include "StepMatrixTestSupport.h"

#include "plugin/PluginProcessor.h"
#include "ui/panels/SoundFieldComponent.h"
#include "ui/panels/StepGridCanvas.h"
#include "ui/panels/StepMatrixComponent.h"

#include <gtest/gtest.h>

#include <memory>

namespace Tindrel
{
namespace
{
    using namespace PanelTests;

    // The panels inside a stand-in editor, which is also the overlay's frame.
    class PanelMidiTargetTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            editor.setBounds (0, 0, 1200, 800);
            editor.addAndMakeVisible (matrix);
            editor.addAndMakeVisible (field);
            matrix.setBounds (100, 300, 1000, 200);
            field.setBounds (50, 20, 640, 260);
        }

        // Returns the first match or null. The pointer leads into the vector, so it is valid only
        // until items are added again.
        const LearnTarget* find (const std::vector<LearnTarget>& items, MidiTargetKind kind, int sub) const
        {
            for (const auto& item : items)
                if (item.target == makeMidiTarget (kind, sub))
                    return &item;
            return nullptr;
        }

        std::unique_ptr<TindrelAudioProcessor> processor = std::make_unique<TindrelAudioProcessor>();
        juce::Component editor;
        // The panels come after the processor and the editor, so they are destroyed first, while
        // their processor reference and their parent still exist.
        StepMatrixComponent matrix{ *processor };
        ChamberFieldComponent field{ *processor };
    };

    TEST_F (PanelMidiTargetTest, StepMatrixListsToolbarAndVisibleLaneTargetsInOverlayCoordinates)
    {
        std::vector<LearnTarget> items;
        matrix.collectMidiTargets (&editor, items);

        const auto* bankC = find (items, MidiTargetKind::BankSelect, 2);
        ASSERT_NE (bankC, nullptr);
        EXPECT_EQ (bankC->label, "Bank C");
        // Button bounds are relative to the matrix, so its position (100, 300) is added to reach
        // overlay coordinates.
        EXPECT_EQ (bankC->bounds, (matrix.bankButtons[2].getBounds() + matrix.getPosition()).toFloat());
        EXPECT_TRUE (bankC->compact);

        struct ToolbarCase
        {
            MidiTargetKind kind;
            const char* label;
            bool compact;
        };
        for (const auto& c : { ToolbarCase{ MidiTargetKind::AutoFollowBanks, "Auto-Follow Banks", false },
                               ToolbarCase{ MidiTargetKind::ChainMode, "Pattern Chain Mode", false },
                               ToolbarCase{ MidiTargetKind::FillVariations, "Fill B-D Variations", true },
                               ToolbarCase{ MidiTargetKind::RandomizePatternBank, "Randomize Pattern Bank", true },
                               ToolbarCase{ MidiTargetKind::SequencerLock, "Lock Sequencer", true } })
        {
            const auto* item = find (items, c.kind, 0);
            ASSERT_NE (item, nullptr) << c.label;
            EXPECT_EQ (item->label, c.label);
            EXPECT_EQ (item->compact, c.compact) << c.label;
        }

        const auto* mute = find (items, MidiTargetKind::LaneMute, 0);
        ASSERT_NE (mute, nullptr);
        // Labels count lanes from one, while the target's sub-index counts from zero.
        EXPECT_EQ (mute->label, "Mute " + juce::String (kRoleShortNames[processor->getVoiceParams (0).role]) + " 1");
        EXPECT_FLOAT_EQ (mute->cornerRadius, 4.5f);
        const auto row = matrix.laneGeometryFor (6).row (0);
        // The row geometry is in grid coordinates. Converting from the grid also takes in the
        // viewport's scroll offset and the matrix position; rounding comes first because the
        // bounds are compared exactly.
        EXPECT_EQ (mute->bounds, editor.getLocalArea (matrix.grid.get(), row.muteKey().toNearestInt()).toFloat());

        // Six voices in a 200 px panel: the last rows are scrolled out of view.
        const auto viewportBottom = (float)(matrix.getY() + matrix.viewport.getBottom());
        for (const auto& item : items)
            EXPECT_LE (item.bounds.getBottom(), viewportBottom + 2.0f) << item.label;
        // Lane 5 lies below the visible part and is left out entirely rather than clipped, while
        // lane 0 is listed.
        EXPECT_EQ (find (items, MidiTargetKind::LaneLength, 5), nullptr);
        EXPECT_NE (find (items, MidiTargetKind::LaneLength, 0), nullptr);
    }

    TEST_F (PanelMidiTargetTest, SoundFieldListsOnePadPerNode)
    {
        std::vector<LearnTarget> items;
        field.collectMidiTargets (&editor, items);
        ASSERT_EQ (items.size(), 6u);
        const auto voice = processor->getVoiceParams (3);
        // Items come in voice order, so index 3 is voice 3, captioned as pad 4.
        EXPECT_EQ (items[3].target, makeMidiTarget (MidiTargetKind::PadTrigger, 3));
        EXPECT_EQ (items[3].label,
                   "Pad 4: " + juce::String (kRoleShortNames[voice.role]) + " (" + getModelName (voice.role, voice.model) + ")");
        EXPECT_FLOAT_EQ (items[3].cornerRadius, 28.0f);
        EXPECT_EQ (items[3].bounds, (field.fieldGeometry().nodeSquare (3).toNearestInt() + field.getPosition()).toFloat());
    }

    TEST_F (PanelMidiTargetTest, HiddenPanelsOrAMissingOverlayOfferNothing)
    {
        // One list collects all four calls, so a single stray item fails the test. The null
        // overlay is tried while the panels are visible and hiding is tried with a valid overlay,
        // so each condition is tested alone.
        std::vector<LearnTarget> items;
        matrix.collectMidiTargets (nullptr, items);
        field.collectMidiTargets (nullptr, items);
        matrix.setVisible (false);
        field.setVisible (false);
        matrix.collectMidiTargets (&editor, items);
        field.collectMidiTargets (&editor, items);
        EXPECT_TRUE (items.empty());
    }
} // namespace
} // namespace Tindrel
