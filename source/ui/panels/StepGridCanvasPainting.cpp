/*
 * Paints the step grid from the session and the telemetry. The empty cells come first, from a
 * cached layer keyed by row sizes and lane lengths; then each row that meets the clip gathers its
 * values into one LanePaint and hands it to small painters, one per control. Those painters keep
 * no state and fetch no session data themselves, so paint alone decides what is read and when. The
 * order matters: hits and playheads go over the empty cells, and the length marker over both.
 */
#include "StepGridCanvas.h"

#include "StepMatrixVoiceStyle.h"
#include "ui/theme/HardwareSurfaces.h"
#include "ui/theme/ThemeFont.h"
#include "ui/theme/ThemePalette.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace Tindrel
{
namespace
{
    // What one row draws, read once per paint.
    struct LanePaint
    {
        LaneRow row;
        int lane = 0;
        VoiceParams voice;
        VoiceLane steps;
        // The lane's length held within 1 to kNumSteps; painters use this one, not the raw length
        // in steps.
        int length = kNumSteps;
        juce::Colour colour;
        bool muted = false;
        float activity = 0.0f;
        int playheadStep = -1; // -1 when this bank is not playing
    };

    void paintLabelKey (juce::Graphics& g, const LanePaint& p, bool selected)
    {
        const auto& row = p.row;
        Theme::drawHardwareButton (g, row.labelKey(), selected, false, p.colour, 6.0f, !p.muted);

        g.setColour (p.colour.withAlpha (p.muted ? 0.25f : 0.85f));
        g.fillRoundedRectangle (6.0f, row.rowY + 6.0f, 3.0f, row.keyHeight - 12.0f, 1.5f);

        // The role caption is 13 px high and the model caption 12, so the pair of 25 px starts
        // 12.5 px above the key's middle.
        const int captionTop = (int)(row.rowY + row.keyHeight / 2.0f - 12.5f);
        g.setFont (Theme::makeFont (9.5f, true));
        g.setColour (p.muted ? Theme::textDim : Theme::textPrimary);
        g.drawText (roleShortCaption (p.voice.role), 13, captionTop, 84, 13, juce::Justification::centredLeft, false);

        // The same test as in motionOf, which asks for the cap's repaint when its result flips.
        const bool active = p.activity > 0.16f && !p.muted;
        const auto cap = row.keyCap();
        g.setColour (active ? p.colour.withAlpha (0.28f) : juce::Colour (0x90101116));
        g.fillRoundedRectangle (cap, 3.0f);
        g.setColour (active ? p.colour.withAlpha (0.8f) : Theme::hairline.withAlpha (0.65f));
        g.drawRoundedRectangle (cap, 3.0f, 0.75f);
        g.setFont (Theme::makeFont (7.6f, true));
        g.setColour (active ? juce::Colours::white : Theme::textMuted.withAlpha (0.75f));
        g.drawText (voiceKeyCaption (p.lane), 101, juce::roundToInt (row.rowY + 4.0f), 15, 12, juce::Justification::centred);

        const int modelTop = (int)(row.rowY + row.keyHeight / 2.0f - 12.5f + 13.0f);
        g.setFont (Theme::makeFont (8.5f, false));
        g.setColour (Theme::textMuted.withAlpha (p.muted ? 0.4f : 0.9f));
        g.drawText (modelCaption (p.voice.role, p.voice.model), 13, modelTop, 102, 12, juce::Justification::centredLeft, true);
    }

    void paintFlagKey (juce::Graphics& g, juce::Rectangle<float> key, bool on, juce::Colour accent, const char* caption)
    {
        Theme::drawHardwareButton (g, key, on, false, accent, 4.5f, true);
        g.setFont (Theme::makeFont (8.5f, true));
        g.setColour (on ? Theme::textPrimary : Theme::textMuted);
        g.drawText (caption, key, juce::Justification::centred);
    }

    void paintLaneDice (juce::Graphics& g, const LaneRow& row)
    {
        Theme::drawHardwareButton (g, row.laneDice(), false, false, Theme::accentSapphire, 4.5f, true);
        // 3.5 px stay free above and below. A control 17 px high leaves room for 10, so the die is
        // 7.2 px wide and sits 3.4 px from the left of its 14 px slot; from 21 px up it stays at
        // 10.08.
        const float room = juce::jmax (row.controlHeight - 7.0f, 0.0f);
        const float side = juce::jmin (room, 14.0f) * 0.72f;
        const juce::Rectangle<float> square (189.5f + (14.0f - side) / 2.0f, row.controlTop + 3.5f + (room - side) / 2.0f, side,
                                             side);
        const DieFaceStyle style{ 0.22f * side, 1.25f, 2.0f * juce::jmax (0.095f * side, 1.0f), 0.24f * side };
        drawDieFace (g, square, style, Theme::textRow);
    }

    void paintSendBar (juce::Graphics& g, const LanePaint& p, bool lit)
    {
        const auto& row = p.row;
        const float top = row.controlTop;
        const float height = row.controlHeight;
        g.setColour (juce::Colour (0xff0e0f14));
        g.fillRoundedRectangle (row.sendBar(), 4.5f);

        const float send = unitValueForDisplay (p.voice.fxSend);
        if (send > 0.01f)
        {
            // 52 px stand for a full send, so 0.5 fills 26. Small sends still get 3 px: 0.02 would
            // be about 1 px, narrower than the 1.2 px line at the fill's end.
            const float fill = juce::jmax (52.0f * send, 3.0f);
            g.setGradientFill (juce::ColourGradient (Theme::accentSapphire.withAlpha (lit ? 0.62f : 0.45f), 211.0f, top + 1.0f,
                                                     Theme::accentGlacier.withAlpha (lit ? 0.42f : 0.28f), 211.0f + fill,
                                                     top + height - 1.0f, false));
            g.fillRoundedRectangle (211.0f, top + 1.0f, fill, height - 2.0f, 3.5f);
            g.setColour (Theme::accentGlacier.withAlpha (0.85f));
            g.fillRect (211.0f + fill - 1.2f, top + 3.0f, 1.2f, height - 6.0f);
        }

        g.setColour (lit ? Theme::accentGlacier.withAlpha (0.65f) : juce::Colour (0xff2b2d36));
        g.drawRoundedRectangle (210.4f, top + 0.4f, 53.2f, juce::jmax (height - 0.8f, 0.0f), 4.5f, 0.85f);

        // Rounded to whole percent: 0.004 becomes 0 and reads DRY, 0.254 reads FX 25%.
        const int percent = juce::roundToInt (100.0f * send);
        g.setFont (Theme::makeFont (8.5f, true));
        g.setColour (percent < 1 ? Theme::textDim : Theme::textPrimary);
        g.drawText (percent < 1 ? juce::String ("DRY") : "FX " + juce::String (percent) + "%", 210, juce::roundToInt (top), 54,
                    juce::roundToInt (height), juce::Justification::centred);
    }

    void paintLengthKey (juce::Graphics& g, const LanePaint& p, bool lit)
    {
        const auto key = p.row.lengthKey();
        const bool full = p.length == kNumSteps;
        // A lane shorter than the bar draws its key as on, just as hovering or dragging does, so
        // shortened lanes stand out among full ones.
        Theme::drawHardwareButton (g, key, !full || lit, lit, Theme::accentSapphire, 4.5f, true);
        g.setFont (Theme::makeFont (8.5f, true));
        g.setColour (full && !lit ? Theme::textRow : Theme::textPrimary);
        g.drawText (juce::String (p.length) + "st", key, juce::Justification::centred);
    }

    void paintRemoveCross (juce::Graphics& g, const LaneRow& row)
    {
        const float middle = row.controlTop + row.controlHeight / 2.0f;
        g.setColour (Theme::textDim);
        g.drawLine (LaneColumns::removeCrossLeft, middle - 3.0f, LaneColumns::removeCrossRight, middle + 3.0f, 1.2f);
        g.drawLine (LaneColumns::removeCrossRight, middle - 3.0f, LaneColumns::removeCrossLeft, middle + 3.0f, 1.2f);
    }

    juce::Colour stepCellFill (bool inLane, int step)
    {
        // The lane test comes first, so a step past the end is dark even where it would be a
        // lighter fourth one, such as step 12 in a lane of 10.
        return !inLane ? juce::Colour (0xff0d0e12) : (step % 4 == 0 ? juce::Colour (0xff191b22) : juce::Colour (0xff131419));
    }

    juce::Rectangle<float> stepCellOutline (const StepMatrixLaneGeometry& geometry, const LaneRow& row, int step)
    {
        const auto cell = geometry.stepCell (row, step);
        // The outline shares the middle of the hit bar: with x the cell's left, both centre on x +
        // (stepWidth - 4) / 2. Very narrow cells and low rows give an empty rectangle, never a
        // negative size.
        return { cell.getX() + 0.4f, row.rowY + 1.4f, juce::jmax (geometry.stepWidth - 4.8f, 0.0f),
                 juce::jmax (row.keyHeight - 2.8f, 0.0f) };
    }

    // A cell with nothing on it: the picture the grid keeps between frames.
    void paintEmptyStepCell (juce::Graphics& g, const StepMatrixLaneGeometry& geometry, const LaneRow& row, int length, int step)
    {
        const bool inLane = step < length;
        g.setColour (stepCellFill (inLane, step));
        g.fillRoundedRectangle (geometry.stepCell (row, step), 5.0f);
        g.setColour (inLane ? juce::Colour (0xff282a33) : juce::Colour (0xff15161b));
        g.drawRoundedRectangle (stepCellOutline (geometry, row, step), 5.0f, 0.75f);
    }

    // What a step shows over its empty cell: the hit's bar and ratchet dots, and the playhead.
    void paintStepCell (juce::Graphics& g, const StepMatrixLaneGeometry& geometry, const LanePaint& p, int step)
    {
        const auto& row = p.row;
        // Levels stored past the lane's length are not shown, nor is a playhead there, so callers
        // may pass any step from 0 to kNumSteps - 1.
        if (step >= p.length)
            return;
        const float width = geometry.stepWidth;
        const auto cell = geometry.stepCell (row, step);
        const float x = cell.getX();
        const auto& data = p.steps.steps[(size_t)step];
        const bool playhead = step == p.playheadStep;

        // The playhead's outline replaces the empty cell's, which the face covers again.
        if (playhead)
        {
            g.setColour (stepCellFill (true, step));
            g.fillRoundedRectangle (cell, 5.0f);
        }

        if (data.level > 0)
        {
            // Bar height and alpha of ghost, normal and accent.
            constexpr float kHeights[] = { 0.36f, 0.66f, 0.94f };
            constexpr float kAlphas[] = { 0.45f, 0.72f, 0.92f };
            // Level 0 never gets here, so 1 to 3 become the indices 0 to 2; a larger level is read
            // as 3, which keeps the tables in bounds.
            const int level = juce::jmin ((int)data.level, 3) - 1;
            const float barHeight = kHeights[level] * (row.keyHeight - 6.0f);
            g.setColour (p.colour.withAlpha (p.muted ? 0.22f : kAlphas[level]));
            // The bar grows from 3 px above the key's bottom. In a key 46 px high it has 40 px to
            // fill: a normal hit takes 0.66 of them, 26.4 px.
            g.fillRoundedRectangle (x + 2.0f, row.rowY + row.keyHeight - 3.0f - barHeight, width - 8.0f, barHeight, 3.5f);

            if (data.ratchet > 1)
            {
                const int count = juce::jmin ((int)data.ratchet, 4);
                // Dots stand 4.2 px apart, and the row is centred by stepping back half a gap per
                // extra dot: three dots lie at -4.2, 0 and +4.2 px from the bar's middle. The 1.3
                // taken off later turns each centre into a left edge.
                const float firstCentre = x + (width - 4.0f) / 2.0f - 2.1f * (float)(count - 1);
                g.setColour (juce::Colour (0xee0a0a0d));
                for (int dot = 0; dot < count; ++dot)
                    g.fillEllipse (firstCentre + 4.2f * (float)dot - 1.3f, row.rowY + 5.5f, 2.6f, 2.6f);
            }
        }

        if (playhead)
        {
            g.setColour (Theme::textPrimary.withAlpha (0.85f));
            g.drawRoundedRectangle (stepCellOutline (geometry, row, step), 5.0f, 1.45f);
        }
    }

    // Same rows, sizes and lane lengths give the same empty cells.
    std::uint64_t emptyCellsKey (const StepMatrixLaneGeometry& geometry, const std::array<int, kNumVoices>& lengths)
    {
        // Whatever paintEmptyStepCell draws from must be mixed in here, or the kept picture would
        // stay after it changed. The bounds go to the layer separately.
        std::uint64_t key = 0xcbf29ce484222325ull;
        const auto mix = [&key] (std::uint64_t value) { key = (key ^ value) * 0x100000001b3ull; };
        mix ((std::uint64_t)geometry.laneCount);
        mix ((std::uint64_t)geometry.rowHeight);
        // The width is mixed in as a whole number of 1024ths of a pixel, so small resizes still
        // change the key: 40.5 becomes 41472.
        mix ((std::uint64_t)std::lround (geometry.stepWidth * 1024.0f));
        for (const int length : lengths)
            mix ((std::uint64_t)length);
        return key;
    }

    void paintLengthMarker (juce::Graphics& g, const StepMatrixLaneGeometry& geometry, const LanePaint& p, bool lit)
    {
        // The start of the first step past the lane, so a full lane's marker stands at the right
        // end of the steps.
        const float edge = geometry.stepX (p.length);
        const float rowHeight = (float)geometry.rowHeight;
        const float top = p.row.rowY + 3.0f;
        if (lit)
            g.setColour (Theme::accentGlacier);
        else
            g.setColour (p.length == kNumSteps ? Theme::textDim.withAlpha (0.65f) : Theme::accentSapphire.withAlpha (0.85f));
        // Bar and ticks form a bracket open to the left, towards the steps that play. The bar
        // starts 3 px down and is rowHeight - 11 high, so it ends at rowHeight - 8, just where the
        // lower tick ends.
        g.fillRoundedRectangle (edge - 1.5f, top, 3.0f, rowHeight - 11.0f, 1.5f);
        g.fillRoundedRectangle (edge - 4.5f, top, 5.0f, 2.0f, 1.0f);
        g.fillRoundedRectangle (edge - 4.5f, p.row.rowY + rowHeight - 10.0f, 5.0f, 2.0f, 1.0f);
    }
} // namespace

void StepMatrixComponent::GridCanvas::paint (juce::Graphics& g)
{
    const auto context = readContext();
    const auto& geometry = context.geometry;
    const auto& telemetry = owner.telemetry;
    const bool bankPlaying = owner.processor.isPlaying() && telemetry.playingBank == context.bank;

    const int laneCount = juce::jlimit (0, kNumVoices, geometry.laneCount);
    // Lanes past the count stay 0, so the key below is the same whatever those lanes hold.
    std::array<int, kNumVoices> lengths{};
    for (int lane = 0; lane < laneCount; ++lane)
        lengths[(size_t)lane] = juce::jlimit (1, kNumSteps, owner.processor.getVoiceLane (context.bank, lane).length);
    emptyCells.draw (g, getLocalBounds(), emptyCellsKey (geometry, lengths),
                     [&] (juce::Graphics& layer)
                     {
                         for (int lane = 0; lane < laneCount; ++lane)
                             for (int step = 0; step < kNumSteps; ++step)
                                 paintEmptyStepCell (layer, geometry, geometry.row (lane), lengths[(size_t)lane], step);
                     });

    // The timer repaints single cells and key caps: rows and cells outside the clip are skipped.
    for (int lane = 0; lane < geometry.laneCount; ++lane)
    {
        LanePaint p;
        p.row = geometry.row (lane);
        const auto rowArea = juce::Rectangle<float> (0.0f, p.row.rowY - 2.0f, (float)getWidth(), (float)geometry.rowHeight + 4.0f)
                                 .getSmallestIntegerContainer();
        // Tested before the voice and lane are read, so a repaint of one cell doesn't fetch rows
        // it can't reach.
        if (!g.clipRegionIntersects (rowArea))
            continue;
        p.lane = lane;
        p.voice = owner.processor.getVoiceParams (lane);
        p.steps = owner.processor.getVoiceLane (context.bank, lane);
        p.length = juce::jlimit (1, kNumSteps, p.steps.length);
        p.colour = roleColourFor (p.voice.role);
        p.muted = p.voice.muted;
        p.activity = telemetry.voiceLevel[(size_t)lane];
        // A step beyond the lane's length needs no test here, as paintStepCell leaves before it
        // compares.
        p.playheadStep = bankPlaying ? telemetry.laneStep[(size_t)lane] : -1;

        // Each control only where the clip reaches it: another bank repaints the length keys, not the voice keys.
        const auto column = [&] (float left, float right)
        { return g.clipRegionIntersects (rowArea.withX ((int)left - 2).withRight ((int)right + 3)); };
        if (column (0.0f, LaneColumns::labelKeyHitEnd))
            paintLabelKey (g, p, lane == owner.selectedLane);
        if (column (LaneColumns::muteKeyX, LaneColumns::flagKeysEnd))
        {
            paintFlagKey (g, p.row.muteKey(), p.voice.muted, Theme::accentRed, "M");
            paintFlagKey (g, p.row.soloKey(), p.voice.soloed, Theme::accentIvory, "S");
            paintFlagKey (g, p.row.lockKey(), p.voice.locked, Theme::accentAmber, "L");
        }
        if (column (LaneColumns::diceX, LaneColumns::diceHitEnd))
            paintLaneDice (g, p.row);
        if (column (LaneColumns::sendX, LaneColumns::sendX + LaneColumns::sendWidth))
            paintSendBar (g, p, isZoneLit (GridZone::Send, lane));
        if (column (LaneColumns::lengthX, LaneColumns::lengthX + LaneColumns::lengthWidth))
            paintLengthKey (g, p, isZoneLit (GridZone::Length, lane));
        // The same voice count as in mouseDown, so the cross shows only where a click can remove:
        // a sole voice has none.
        if (context.activeVoiceCount >= 2 && column (LaneColumns::removeCrossLeft, LaneColumns::removeCrossRight))
            paintRemoveCross (g, p.row);
        for (int step = 0; step < kNumSteps; ++step)
            if (g.clipRegionIntersects (geometry.stepCell (p.row, step).expanded (2.0f).getSmallestIntegerContainer()))
                paintStepCell (g, geometry, p, step);
        // Last and without a clip test of its own, so it lies over the cells on either side of the
        // edge.
        paintLengthMarker (g, geometry, p, isZoneLit (GridZone::LengthEdge, lane));
    }
}
} // namespace Tindrel
