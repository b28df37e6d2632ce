#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Tindrel
{
// Columns of a lane row, in canvas x; shared by the grid's drawing, its hit
// testing and the MIDI-learn targets so the three can never disagree.
namespace LaneColumns
{
    constexpr float labelKeyX = 2.0f, labelKeyWidth = 118.0f, labelKeyHitEnd = 120.0f;
    constexpr float muteKeyX = 124.0f, soloKeyX = 144.0f, lockKeyX = 164.0f, flagKeyWidth = 18.0f;
    constexpr float flagKeyPitch = 20.0f, flagKeysEnd = 184.0f;
    constexpr float diceX = 186.0f, diceWidth = 21.0f, diceHitEnd = 208.0f;
    constexpr float sendX = 210.0f, sendWidth = 54.0f;
    constexpr float lengthX = 267.0f, lengthWidth = 38.0f;
    constexpr float removeHitX = 307.0f, removeHitEnd = 325.0f, removeCrossLeft = 312.0f, removeCrossRight = 318.0f;
    constexpr float stepsX = 329.0f, stepsRightMargin = 339.0f, minStepsWidth = 120.0f;
    constexpr float lengthEdgeReach = 7.0f;
} // namespace LaneColumns

// The rows of one lane: key height, control height and tops, all in canvas y.
struct LaneRow
{
    float rowY = 0.0f;
    float keyHeight = 0.0f;
    float controlHeight = 0.0f;
    float controlTop = 0.0f;

    juce::Rectangle<float> labelKey() const;
    // The voice's key letter on the label key, lit while the voice sounds.
    juce::Rectangle<float> keyCap() const;
    juce::Rectangle<float> control (float x, float width) const;
    juce::Rectangle<float> muteKey() const;
    juce::Rectangle<float> soloKey() const;
    juce::Rectangle<float> lockKey() const;
    juce::Rectangle<float> laneDice() const;
    juce::Rectangle<float> sendBar() const;
    juce::Rectangle<float> lengthKey() const;
};

// Row height and step width of the grid for a voice count and the viewport
// and canvas sizes.
struct StepMatrixLaneGeometry
{
    int laneCount = 1;
    int rowHeight = 38;
    float stepWidth = 7.5f;

    static StepMatrixLaneGeometry make (int activeVoiceCount, int viewportHeight, int canvasWidth) noexcept;

    // The viewport height the rows are fitted into: never below 120.
    static int fittedHeight (int viewportHeight) noexcept;

    int contentHeight() const noexcept { return laneCount * rowHeight; }

    // The lane under a canvas y, or -1 outside the lanes.
    int laneAt (float y) const noexcept;

    LaneRow row (int lane) const noexcept;

    float stepX (int step) const noexcept { return LaneColumns::stepsX + (float)step * stepWidth; }
    juce::Rectangle<float> stepCell (const LaneRow&, int step) const noexcept;

    // The step under a canvas x, or -1 left of the cells (may be 16 or more right of them).
    int stepAt (float x) const noexcept;

    bool isNearLengthEdge (float x, int length) const noexcept;
};
} // namespace Tindrel
