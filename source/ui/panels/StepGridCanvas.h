#pragma once

#include "StepMatrixComponent.h"
#include "ui/theme/CachedLayer.h"
#include "ui/theme/PaintedInputs.h"

namespace Tindrel
{
// The scrolled rows of the step matrix: draws the edited bank's lanes and turns
// gestures on them into processor edits. Reads every voice and lane afresh at
// each event and paint.
class StepMatrixComponent::GridCanvas : public juce::Component
{
public:
    enum class GridZone
    {
        None = 0,
        Send,
        Length,
        LengthEdge
    };

    explicit GridCanvas (StepMatrixComponent& owner);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    void updateHover (juce::Point<float> position);
    // Editor timer: repaints the whole grid when a lane or a voice changed, else only
    // the cells the playhead left and entered and the key caps that lit or went dark.
    void repaintChangedParts();
    void openLengthPopupMenu (int bank, int lane, int currentLength);

    // The length menu's items, and what choosing `result` does (0 is a dismissal).
    static juce::PopupMenu buildLengthMenu (int currentLength);
    void applyLengthMenuResult (int bank, int lane, int result);

private:
    // What every handler reads first: the edited bank and the lane rows.
    struct EventContext
    {
        int bank = 0;
        int activeVoiceCount = 1;
        StepMatrixLaneGeometry geometry;
    };
    EventContext readContext() const;

    // What the rows show from the session: the voices on their keys, and the edited
    // bank's steps and lengths; then what moves while a bank plays.
    struct ShownVoices
    {
        int activeVoiceCount = 0;
        int selectedLane = 0;
        juce::Rectangle<int> size;
        std::array<VoiceParams, kNumVoices> voices{};
        friend bool operator== (const ShownVoices&, const ShownVoices&) = default;
    };
    struct ShownLanes
    {
        int bank = 0;
        std::array<VoiceLane, kNumVoices> lanes{};
        friend bool operator== (const ShownLanes&, const ShownLanes&) = default;
    };
    struct LaneMotion
    {
        int playheadStep = -1;
        bool keyCapLit = false;
    };
    LaneMotion motionOf (const ShownVoices&, const ShownLanes&, int lane) const;

    bool isZoneLit (GridZone zone, int lane) const noexcept;
    void editStepCell (int bank, int lane, int step, bool rightButton);
    void removeLane (int lane);
    void setFxSend (int lane, float send);
    void toggleFxSend (int lane);
    void setLaneLength (int bank, int lane, int length);

    StepMatrixComponent& owner;
    GridZone hoverZone = GridZone::None;
    int hoverLane = -1;
    GridZone dragZone = GridZone::None;
    int dragLane = -1;
    juce::Point<float> mouseDownPos;
    int dragStartLength = 16;
    bool dragMoved = false;
    Theme::PaintedInputs<ShownVoices> shownVoices;
    Theme::PaintedInputs<ShownLanes> shownLanes;
    Theme::CachedLayer emptyCells;
    std::array<LaneMotion, kNumVoices> shownMotion{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GridCanvas)
};
} // namespace Tindrel
