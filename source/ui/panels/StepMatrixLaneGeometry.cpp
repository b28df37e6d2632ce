/*
 * Computes where the lanes, their controls and their step cells lie on the grid canvas, and which
 * lane or step a point falls on. make fits the row height and step width to the given sizes, row
 * derives one lane's vertical measures from them, and LaneRow combines these with the fixed
 * columns into rectangles. Hit tests use the full row and step pitch, so the gaps around the drawn
 * keys and cells also count.
 */
#include "StepMatrixLaneGeometry.h"

#include <cmath>

namespace Tindrel
{
juce::Rectangle<float> LaneRow::labelKey() const
{
    return { LaneColumns::labelKeyX, rowY, LaneColumns::labelKeyWidth, keyHeight };
}

juce::Rectangle<float> LaneRow::keyCap() const
{
    return { 101.0f, rowY + 4.0f, 15.0f, 12.5f };
}

// The smaller controls share this vertical band, centred on the label key, and differ only in x
// and width.
juce::Rectangle<float> LaneRow::control (float x, float width) const
{
    return { x, controlTop, width, controlHeight };
}
juce::Rectangle<float> LaneRow::muteKey() const
{
    return control (LaneColumns::muteKeyX, LaneColumns::flagKeyWidth);
}
juce::Rectangle<float> LaneRow::soloKey() const
{
    return control (LaneColumns::soloKeyX, LaneColumns::flagKeyWidth);
}
juce::Rectangle<float> LaneRow::lockKey() const
{
    return control (LaneColumns::lockKeyX, LaneColumns::flagKeyWidth);
}
juce::Rectangle<float> LaneRow::laneDice() const
{
    return control (LaneColumns::diceX, LaneColumns::diceWidth);
}
juce::Rectangle<float> LaneRow::sendBar() const
{
    return control (LaneColumns::sendX, LaneColumns::sendWidth);
}
juce::Rectangle<float> LaneRow::lengthKey() const
{
    return control (LaneColumns::lengthX, LaneColumns::lengthWidth);
}

StepMatrixLaneGeometry StepMatrixLaneGeometry::make (int activeVoiceCount, int viewportHeight, int canvasWidth) noexcept
{
    StepMatrixLaneGeometry geometry;
    // At least one lane, so the division below cannot be by zero.
    geometry.laneCount = juce::jlimit (1, 10, activeVoiceCount);
    const int height = fittedHeight (viewportHeight);
    // At viewport height 400, 8 voices get 398 / 8 = 49; 6 voices would get 66 and are held at 64.
    geometry.rowHeight = juce::jlimit (38, 64, (height - 2) / geometry.laneCount);
    const float stepsWidth = juce::jmax ((float)canvasWidth - LaneColumns::stepsRightMargin, LaneColumns::minStepsWidth);
    geometry.stepWidth = stepsWidth / 16.0f;
    return geometry;
}

int StepMatrixLaneGeometry::fittedHeight (int viewportHeight) noexcept
{
    return juce::jmax (viewportHeight, 120);
}

int StepMatrixLaneGeometry::laneAt (float y) const noexcept
{
    // floor, not truncation: a point just above the canvas is no lane, not lane 0
    const float lane = std::floor (y / (float)rowHeight);
    // The range is checked as a float, before the cast, so a far-off y cannot overflow the int.
    return lane >= 0.0f && lane < (float)laneCount ? (int)lane : -1;
}

LaneRow StepMatrixLaneGeometry::row (int lane) const noexcept
{
    LaneRow row;
    row.rowY = (float)(lane * rowHeight + 2);
    row.keyHeight = (float)(rowHeight - 5);
    // A 38-pixel row has a 33-pixel key and 27-pixel controls set 3 lower; from a row height of 39
    // up, controls stay at 28.
    row.controlHeight = (float)juce::jmin (28, rowHeight - 11);
    row.controlTop = row.rowY + (row.keyHeight - row.controlHeight) / 2.0f;
    return row;
}

juce::Rectangle<float> StepMatrixLaneGeometry::stepCell (const LaneRow& laneRow, int step) const noexcept
{
    return { stepX (step) + 2.0f, laneRow.rowY + 1.0f, stepWidth - 4.0f, laneRow.keyHeight - 2.0f };
}

int StepMatrixLaneGeometry::stepAt (float x) const noexcept
{
    // floor, not truncation: the gap left of the first cell belongs to no step
    const float step = std::floor ((x - LaneColumns::stepsX) / stepWidth);
    // The cap keeps the cast in range for a huge x. Results of 16 and more remain possible, so
    // callers must check the upper end.
    return step < 0.0f ? -1 : (int)juce::jmin (step, 1000.0f);
}

bool StepMatrixLaneGeometry::isNearLengthEdge (float x, int length) const noexcept
{
    // The edge is the right end of the last step in the length: with steps 40 wide and length 12
    // it lies at 329 + 480 = 809, and x from 802 to 816 counts as near.
    return std::abs (x - stepX (length)) <= LaneColumns::lengthEdgeReach;
}
} // namespace Tindrel
