#include "EditorTestSupport.h"
#include "ui/panels/StepGridCanvas.h"

using namespace EditorTesting;

// The editor's tick repaints only what changed: an open window with nothing
// changing asks for no painting at all, and a playing one only for its moving parts.
namespace
{
// The parameter base first: behind the fixture, whose processor is held by value, its
// offset would be large enough for UBSan to take its vtable pointer for a bad one.
struct EditorRepaint : ::testing::WithParamInterface<int>, EditorFixture
{
    // Shown, as in a host's window, so that every repaint request reaches the editor.
    void SetUp() override
    {
        EditorFixture::SetUp();
        editor->setVisible (true);
    }

    // The message loop for `milliseconds`, with the processor running a block every
    // 10 ms as an audio device would, playing or not.
    void runWithAudio (int milliseconds)
    {
        for (int waited = 0; waited < milliseconds; waited += 10)
        {
            runBlocks (1);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }
    }

    // The session's LFOs (master and knob) run even while the transport stands: stopped, nothing moves.
    void stopEveryLfo()
    {
        auto master = processor.getMasterFxParams();
        for (auto& lfo : master.lfos)
            lfo.enabled = false;
        processor.setMasterFxParams (master);
        for (int knob = 0; knob < kNumKnobLfos; ++knob)
            processor.setKnobLfoConfig (knob, {});
    }

    static juce::String describe (const std::vector<juce::Rectangle<int>>& areas)
    {
        juce::StringArray lines;
        for (const auto& area : areas)
            lines.add (area.toString());
        return lines.joinIntoString ("; ");
    }
};

TEST_P (EditorRepaint, ASettledWindowWithNothingChangingPaintsNothing)
{
    stopEveryLfo();
    editor->setWorkspaceView (GetParam());
    runWithAudio (500);

    const auto& spy = RepaintSpy::installOn (*editor);
    runWithAudio (1000);
    EXPECT_TRUE (spy.areas.empty()) << describe (spy.areas).toStdString();
}

TEST_P (EditorRepaint, APlayingWindowRepaintsOnlyItsMovingParts)
{
    editor->setWorkspaceView (GetParam());
    processor.setPlaying (true);
    runWithAudio (500);

    const auto& spy = RepaintSpy::installOn (*editor);
    runWithAudio (1000);
    EXPECT_TRUE (spy.sawRepaint()) << "the meters move while the session plays";
    // Nothing in the header moves while nothing records.
    const auto header = juce::Rectangle<int> (0, 0, editor->getWidth(), 60);
    for (const auto& area : spy.areas)
    {
        EXPECT_LT (area.getWidth() * area.getHeight(), editor->getWidth() * editor->getHeight() / 4) << area.toString();
        EXPECT_FALSE (area.intersects (header)) << area.toString();
    }
}

INSTANTIATE_TEST_SUITE_P (BothViews, EditorRepaint,
                          ::testing::Values ((int)TindrelAudioProcessorEditor::KitGroove,
                                             (int)TindrelAudioProcessorEditor::MasterFx));

using EditorMovingParts = EditorRepaint;

// The playhead leaving one step and entering the next repaints those cells, not the grid.
TEST_F (EditorMovingParts, ThePlayingStepRepaintsOnlyItsCells)
{
    processor.setPlaying (true);
    runWithAudio (500);

    auto& grid = *editor->getStepMatrix().grid;
    const auto& spy = RepaintSpy::installOn (grid);
    runWithAudio (1000);
    ASSERT_TRUE (spy.sawRepaint());
    const auto geometry = editor->getStepMatrix().laneGeometryFor (processor.getActiveVoiceCount());
    const int cellArea = (int)((geometry.stepWidth + 4.0f) * (float)(geometry.rowHeight + 4));
    int cellSized = 0;
    for (const auto& area : spy.areas)
        cellSized += area.getWidth() * area.getHeight() <= cellArea ? 1 : 0;
    EXPECT_GT (cellSized, (int)spy.areas.size() / 2) << describe (spy.areas).toStdString();
}
} // namespace
