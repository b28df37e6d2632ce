/*
 * Maps pointer positions in the step grid to edits of voices and lanes, and repaints what they
 * change. A press finds its lane from y and its control from x; on the send bar, the length key
 * and the length edge it also arms a drag, which mouseDrag follows and mouseUp ends. Edits go to
 * the processor at once, even during a drag. A separate timer call compares the session with the
 * last snapshots, to catch changes made elsewhere and to move the playheads.
 */
#include "StepGridCanvas.h"

#include "ui/theme/EditorMenus.h"

#include <cmath>

namespace Tindrel
{
namespace
{
    // Each length is also its menu item's ID, so 0 must stay out: it stands for a dismissed menu.
    constexpr int kQuick[] = { 16, 15, 13, 12, 11, 9, 8, 7, 6, 5, 4 };

    // One step of the length key per 10 px of vertical drag; 4 px or more is a drag, not a click.
    constexpr float kLengthDragPixelsPerStep = 10.0f;
    constexpr float kLengthDragThreshold = 4.0f;
    constexpr float kSendWheelStep = 0.08f;
    constexpr float kSendToggleThreshold = 0.05f;

    bool inRange (float x, float start, float end) noexcept
    {
        return x >= start && x < end;
    }
    bool onSendBar (float x) noexcept
    {
        return inRange (x, LaneColumns::sendX, LaneColumns::sendX + LaneColumns::sendWidth);
    }
    bool onLengthKey (float x) noexcept
    {
        return inRange (x, LaneColumns::lengthX, LaneColumns::lengthX + LaneColumns::lengthWidth);
    }

    int clampLength (int length) noexcept
    {
        return juce::jlimit (1, kNumSteps, length);
    }

    // A pointer past either end of the bar gives 0 or 1, so a drag can overshoot and still reach
    // dry or full.
    float sendFromX (float x) noexcept
    {
        return juce::jlimit (0.0f, 1.0f, (x - LaneColumns::sendX) / LaneColumns::sendWidth);
    }
} // namespace

StepMatrixComponent::GridCanvas::GridCanvas (StepMatrixComponent& ownerToUse) : owner (ownerToUse)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

// Takes the globals once, so the bank, the voice count and the row geometry of one event agree.
// The edited bank is clamped because it picks the lanes to read and write.
StepMatrixComponent::GridCanvas::EventContext StepMatrixComponent::GridCanvas::readContext() const
{
    const auto globals = owner.processor.getGlobalParams();
    EventContext context;
    context.bank = juce::jlimit (0, kNumBanks - 1, globals.editPattern);
    context.activeVoiceCount = globals.activeVoiceCount;
    context.geometry = owner.laneGeometryFor (globals.activeVoiceCount);
    return context;
}

// The playhead is -1 unless the shown bank is the one playing and the step lies within the lane,
// so a step outside it asks for no repaint. The 0.16 level must match the one in paintLabelKey, or
// a key cap would change its look without a repaint.
StepMatrixComponent::GridCanvas::LaneMotion StepMatrixComponent::GridCanvas::motionOf (const ShownVoices& voices,
                                                                                       const ShownLanes& lanes, int lane) const
{
    const auto& telemetry = owner.telemetry;
    const int length = juce::jlimit (1, kNumSteps, lanes.lanes[(size_t)lane].length);
    const int step = telemetry.laneStep[(size_t)lane];
    const bool bankPlaying = owner.processor.isPlaying() && telemetry.playingBank == lanes.bank;
    return { bankPlaying && step >= 0 && step < length ? step : -1,
             telemetry.voiceLevel[(size_t)lane] > 0.16f && !voices.voices[(size_t)lane].muted };
}

void StepMatrixComponent::GridCanvas::repaintChangedParts()
{
    const auto context = readContext();
    const int laneCount = juce::jlimit (0, kNumVoices, context.geometry.laneCount);
    ShownVoices voices;
    voices.activeVoiceCount = context.activeVoiceCount;
    voices.selectedLane = owner.selectedLane;
    voices.size = getLocalBounds();
    ShownLanes lanes;
    lanes.bank = context.bank;
    for (int lane = 0; lane < laneCount; ++lane)
    {
        voices.voices[(size_t)lane] = owner.processor.getVoiceParams (lane);
        lanes.lanes[(size_t)lane] = owner.processor.getVoiceLane (context.bank, lane);
    }

    // Another bank (a following chain) changes only the lengths and the steps, right of the voice keys.
    const bool voicesChanged = shownVoices.update (voices);
    // Both snapshots are updated before either result is tested, so a voice change doesn't leave a
    // lane change to be found again at the next tick.
    const bool lanesChanged = shownLanes.update (lanes);
    if (voicesChanged)
        repaint();
    else if (lanesChanged)
        repaint (getLocalBounds().withLeft ((int)LaneColumns::lengthX - 2));

    const auto& geometry = context.geometry;
    for (int lane = 0; lane < laneCount; ++lane)
    {
        const auto motion = motionOf (voices, lanes, lane);
        auto& before = shownMotion[(size_t)lane];
        const auto row = geometry.row (lane);
        // Skipped when the wider repaint above already covers the cells. A playhead that wraps
        // from 15 to 0 repaints cells 15 and 0, and one that stops only the cell it left.
        if (!voicesChanged && !lanesChanged && motion.playheadStep != before.playheadStep)
            for (const int step : { before.playheadStep, motion.playheadStep })
                if (step >= 0)
                    repaint (geometry.stepCell (row, step).expanded (2.0f).getSmallestIntegerContainer());
        if (!voicesChanged && motion.keyCapLit != before.keyCapLit)
            repaint (row.keyCap().expanded (1.0f).getSmallestIntegerContainer());
        before = motion;
    }
}

bool StepMatrixComponent::GridCanvas::isZoneLit (GridZone zone, int lane) const noexcept
{
    return (hoverZone == zone && hoverLane == lane) || (dragZone == zone && dragLane == lane);
}

void StepMatrixComponent::GridCanvas::updateHover (juce::Point<float> position)
{
    const auto context = readContext();
    const int lane = context.geometry.laneAt (position.y);
    auto zone = GridZone::None;
    auto cursorType = juce::MouseCursor::PointingHandCursor;

    if (lane >= 0)
    {
        const int length = clampLength (owner.processor.getVoiceLane (context.bank, lane).length);
        if (onSendBar (position.x))
        {
            zone = GridZone::Send;
            cursorType = juce::MouseCursor::LeftRightResizeCursor;
        }
        else if (onLengthKey (position.x))
        {
            zone = GridZone::Length;
            cursorType = juce::MouseCursor::UpDownResizeCursor;
        }
        else if (context.geometry.isNearLengthEdge (position.x, length))
        {
            zone = GridZone::LengthEdge;
            cursorType = juce::MouseCursor::LeftRightResizeCursor;
        }
    }

    // Plain cells store no lane, so moving from row to row over them changes nothing and costs no
    // repaint.
    const int zoneLane = zone == GridZone::None ? -1 : lane;
    setMouseCursor (cursorType);
    if (zone != hoverZone || zoneLane != hoverLane)
    {
        hoverZone = zone;
        hoverLane = zoneLane;
        repaint();
    }
}

void StepMatrixComponent::GridCanvas::mouseMove (const juce::MouseEvent& e)
{
    updateHover (e.position);
}

void StepMatrixComponent::GridCanvas::mouseExit (const juce::MouseEvent&)
{
    // A drag may leave the canvas; the hover state is kept, so highlight and cursor hold while the
    // button is down.
    if (dragZone != GridZone::None)
        return;
    hoverZone = GridZone::None;
    hoverLane = -1;
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    repaint();
}

void StepMatrixComponent::GridCanvas::mouseDown (const juce::MouseEvent& e)
{
    const auto context = readContext();
    const int lane = context.geometry.laneAt (e.position.y);
    if (lane < 0)
        return;

    dragZone = GridZone::None;
    dragLane = lane;
    mouseDownPos = e.position;

    const float x = e.position.x;
    const bool rightButton = e.mods.isRightButtonDown();
    auto& processor = owner.processor;

    if (x <= LaneColumns::labelKeyHitEnd)
    {
        owner.selectedLane = lane;
        processor.triggerAudition (lane, 0.9f);
        if (owner.onVoiceSelected)
            owner.onVoiceSelected (lane);
        repaint();
    }
    else if (inRange (x, LaneColumns::muteKeyX, LaneColumns::flagKeysEnd))
    {
        auto voice = processor.getVoiceParams (lane);
        // Whole pitches from the first key: 0 is mute, 1 solo, and anything further lock.
        const int key = (int)((x - LaneColumns::muteKeyX) / LaneColumns::flagKeyPitch);
        bool& flag = key == 0 ? voice.muted : (key == 1 ? voice.soloed : voice.locked);
        flag = !flag;
        processor.setVoiceParams (lane, voice);
        // The inspector's lock key and voice dice show the lock too.
        if (owner.onVoicesChanged)
            owner.onVoicesChanged();
        repaint();
    }
    else if (inRange (x, LaneColumns::diceX, LaneColumns::diceHitEnd))
    {
        processor.mutateSingleLane (context.bank, lane, true);
        repaint();
    }
    else if (onSendBar (x))
    {
        if (rightButton)
        {
            toggleFxSend (lane);
            return;
        }
        dragZone = GridZone::Send;
        setFxSend (lane, sendFromX (x));
    }
    else if (onLengthKey (x))
    {
        const int length = clampLength (processor.getVoiceLane (context.bank, lane).length);
        if (rightButton)
        {
            openLengthPopupMenu (context.bank, lane, length);
            return;
        }
        // The menu opens at mouse up unless the key was dragged.
        dragZone = GridZone::Length;
        dragStartLength = length;
        dragMoved = false;
    }
    else if (context.activeVoiceCount >= 2 && inRange (x, LaneColumns::removeHitX, LaneColumns::removeHitEnd))
    {
        // The next voice has moved under the pointer, and a removal cannot be undone.
        if (e.getNumberOfClicks() == 1)
            removeLane (lane);
    }
    else
    {
        const int length = clampLength (processor.getVoiceLane (context.bank, lane).length);
        // Tested before the cell, because the handle's reach lies over cells that a click would
        // otherwise edit.
        if (context.geometry.isNearLengthEdge (x, length))
        {
            dragZone = GridZone::LengthEdge;
            dragStartLength = length;
            return;
        }
        const int step = context.geometry.stepAt (x);
        if (step < 0 || step >= kNumSteps)
            return;
        // A click past the end only lengthens the lane to take in that step: step 11 in a lane of
        // 8 makes it 12 long, and no cell is edited.
        if (step < length)
            editStepCell (context.bank, lane, step, rightButton);
        else
            processor.setLaneLength (context.bank, lane, step + 1);
        repaint();
    }
}

void StepMatrixComponent::GridCanvas::editStepCell (int bank, int lane, int step, bool rightButton)
{
    auto cell = owner.processor.getVoiceLane (bank, lane).steps[(size_t)step];
    // A right click steps the ratchet 1, 2, 3, 4 and back to 1. A silent cell is switched on
    // first, since a ratchet without a hit would not show; coming from 1 it ends up at Normal with
    // a ratchet of 2.
    if (rightButton)
    {
        if (cell.level == static_cast<std::uint8_t> (StepLevel::Off))
            cell.level = static_cast<std::uint8_t> (StepLevel::Normal);
        cell.ratchet = static_cast<std::uint8_t> ((cell.ratchet % 4) + 1);
    }
    else
    {
        // The level runs through four values and wraps from 3 to 0. A hit switched off loses its
        // ratchet, so it comes back as a single hit.
        cell.level = static_cast<std::uint8_t> ((cell.level + 1) % 4);
        if (cell.level == static_cast<std::uint8_t> (StepLevel::Off))
            cell.ratchet = 1;
    }
    owner.processor.setStepCell (bank, lane, step, cell);
}

void StepMatrixComponent::GridCanvas::removeLane (int lane)
{
    if (!owner.processor.removeVoice (lane))
        return;
    // Must come before the callbacks, which pass the selection on: with the last of six voices
    // selected, any removal leaves five and moves the selection from 5 to 4.
    owner.selectedLane = juce::jlimit (0, owner.processor.getActiveVoiceCount() - 1, owner.selectedLane);
    owner.syncFromProcessor();
    if (owner.onVoiceSelected)
        owner.onVoiceSelected (owner.selectedLane);
    if (owner.onVoicesChanged)
        owner.onVoicesChanged();
}

void StepMatrixComponent::GridCanvas::setFxSend (int lane, float send)
{
    auto voice = owner.processor.getVoiceParams (lane);
    voice.fxSend = send;
    owner.processor.setVoiceParams (lane, voice);
    if (owner.onFxSendChanged)
        owner.onFxSendChanged();
    repaint();
}

void StepMatrixComponent::GridCanvas::toggleFxSend (int lane)
{
    // A send at or below 0.05 counts as dry and jumps to full; anything above goes to 0.
    setFxSend (lane, owner.processor.getVoiceParams (lane).fxSend > kSendToggleThreshold ? 0.0f : 1.0f);
}

void StepMatrixComponent::GridCanvas::setLaneLength (int bank, int lane, int length)
{
    // Clamped here, so drags and the wheel may pass lengths below 1 or past the last step.
    owner.processor.setLaneLength (bank, lane, clampLength (length));
    repaint();
}

void StepMatrixComponent::GridCanvas::mouseDrag (const juce::MouseEvent& e)
{
    if (dragZone == GridZone::None || dragLane < 0)
        return;

    const auto context = readContext();
    if (dragZone == GridZone::Send)
    {
        setFxSend (dragLane, sendFromX (e.position.x));
        return;
    }

    int newLength = dragStartLength;
    if (dragZone == GridZone::Length)
    {
        // Screen y grows downwards, so dragging up is positive and lengthens: 24 px up from length
        // 8 is 2.4 steps, rounded to 2, and gives 10. Below the 4 px threshold the rounding gives
        // 0, so a click with a slight tremble changes nothing.
        const float rise = mouseDownPos.y - e.position.y;
        // Stays set for the rest of the gesture, so returning to the start doesn't open the menu.
        if (std::abs (rise) >= kLengthDragThreshold)
            dragMoved = true;
        newLength = (int)std::round (rise / kLengthDragPixelsPerStep) + dragStartLength;
    }
    else
    {
        // The edge follows the pointer itself, snapping to the nearest cell border: 3.4 widths
        // from the first step gives 3, 3.6 gives 4.
        newLength = (int)std::round ((e.position.x - LaneColumns::stepsX) / context.geometry.stepWidth);
    }
    setLaneLength (context.bank, dragLane, newLength);
}

void StepMatrixComponent::GridCanvas::mouseUp (const juce::MouseEvent&)
{
    if (dragZone == GridZone::Length && !dragMoved && dragLane >= 0)
    {
        const int bank = readContext().bank;
        openLengthPopupMenu (bank, dragLane, clampLength (owner.processor.getVoiceLane (bank, dragLane).length));
    }
    dragZone = GridZone::None;
    dragLane = -1;
    repaint();
}

void StepMatrixComponent::GridCanvas::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto context = readContext();
    const int lane = context.geometry.laneAt (e.position.y);
    if (lane < 0)
        return;
    // The second press has already set the send to the spot under the pointer, so a left double
    // click ends dry, except on the bar's first twentieth, where it ends full.
    if (onSendBar (e.position.x))
        toggleFxSend (lane);
    else if (onLengthKey (e.position.x))
        setLaneLength (context.bank, lane, kNumSteps);
}

void StepMatrixComponent::GridCanvas::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto context = readContext();
    const int lane = context.geometry.laneAt (e.position.y);
    const float x = e.position.x;
    // Sideways scrolling has no vertical amount, and without this test it would count as a step
    // down.
    if (lane >= 0 && juce::exactlyEqual (wheel.deltaY, 0.0f))
        return;
    if (lane < 0 || !(onSendBar (x) || onLengthKey (x)))
    {
        // Elsewhere the viewport scrolls.
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }

    // Only the sign counts: one wheel event moves the length by 1 step or the send by 0.08,
    // however large its delta.
    const int direction = wheel.deltaY > 0.0f ? 1 : -1;
    if (onLengthKey (x))
        setLaneLength (context.bank, lane, owner.processor.getVoiceLane (context.bank, lane).length + direction);
    else
        setFxSend (lane,
                   juce::jlimit (0.0f, 1.0f, owner.processor.getVoiceParams (lane).fxSend + kSendWheelStep * (float)direction));
}

juce::PopupMenu StepMatrixComponent::GridCanvas::buildLengthMenu (int currentLength)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Polyrhythmic Lane Length");
    for (const int length : kQuick)
    {
        auto caption = juce::String (length) + " steps";
        if (length == kNumSteps)
            caption << " (Full Bar)";
        // A current length missing from the list, such as 14, ticks no item.
        menu.addItem (length, caption, true, length == currentLength);
    }
    return menu;
}

void StepMatrixComponent::GridCanvas::openLengthPopupMenu (int bank, int lane, int currentLength)
{
    const auto options =
        juce::PopupMenu::Options().withParentComponent (findParentComponentOfClass<juce::AudioProcessorEditor>());
    // The choice arrives later, when the canvas may be gone, hence the safe pointer. Bank and lane
    // are held from the opening, so switching banks meanwhile doesn't redirect the edit.
    Theme::showMenuInParent (buildLengthMenu (currentLength), options,
                             [safeThis = juce::Component::SafePointer (this), bank, lane] (int result)
                             {
                                 if (safeThis != nullptr)
                                     safeThis->applyLengthMenuResult (bank, lane, result);
                             });
}

void StepMatrixComponent::GridCanvas::applyLengthMenuResult (int bank, int lane, int result)
{
    // Dropped, not clamped: the clamp in setLaneLength would turn a dismissal into a length of 1.
    if (result < 1 || result > kNumSteps)
        return;
    setLaneLength (bank, lane, result);
}
} // namespace Tindrel
