/*
 * Reports the panel's MIDI-learnable controls to a sink, first the toolbar and then the lanes,
 * with bounds converted to the overlay's coordinates. Lane rectangles come from the same geometry
 * helper the panel uses to size its grid, and are left out when scrolled out of view.
 */
#include "StepGridCanvas.h"
#include "StepMatrixComponent.h"
#include "StepMatrixVoiceStyle.h"

namespace Tindrel
{
void StepMatrixComponent::forEachMidiTarget (const juce::Component* overlay, const MidiTargetSink& sink) const
{
    // Without an overlay there are no coordinates to convert to, and a hidden panel offers no
    // targets; the sink is not called at all.
    if (overlay == nullptr || !isVisible())
        return;

    const auto toOverlay = [overlay] (const juce::Component& from, juce::Rectangle<int> area)
    { return overlay->getLocalArea (&from, area).toFloat(); };
    // A control's bounds are relative to this panel, so the conversion starts from the panel and
    // not from the control itself.
    const auto toolbarItem =
        [&] (const juce::Component& control, MidiTargetKind kind, int sub, const juce::String& label, bool compact)
    { sink (toOverlay (*this, control.getBounds()), makeMidiTarget (kind, sub), label, 6.0f, compact); };
    // Kinds without a sub carry their own caption.
    const auto captionedItem = [&] (const juce::Component& control, MidiTargetKind kind, bool compact)
    { toolbarItem (control, kind, 0, getMidiTargetKindCaption ((int)kind), compact); };

    for (int bank = 0; bank < kNumBanks; ++bank)
        toolbarItem (bankButtons[(size_t)bank], MidiTargetKind::BankSelect, bank,
                     "Bank " + bankButtons[(size_t)bank].getButtonText(), true);
    captionedItem (followButton, MidiTargetKind::AutoFollowBanks, false);
    captionedItem (chainBox, MidiTargetKind::ChainMode, false);
    captionedItem (fillButton, MidiTargetKind::FillVariations, true);
    captionedItem (bankDiceButton, MidiTargetKind::RandomizePatternBank, true);
    captionedItem (seqLockButton, MidiTargetKind::SequencerLock, true);

    // Lanes scrolled out of the viewport offer no target.
    const auto visibleArea = toOverlay (*this, viewport.getBounds());
    const auto geometry = laneGeometryFor (processor.getGlobalParams().activeVoiceCount);
    for (int lane = 0; lane < geometry.laneCount; ++lane)
    {
        const auto row = geometry.row (lane);
        // The number shown counts from 1, while the target's sub below is the lane index from 0.
        const auto name = roleShortCaption (processor.getVoiceParams (lane).role) + " " + juce::String (lane + 1);
        const auto laneItem = [&] (juce::Rectangle<float> canvasArea, MidiTargetKind kind, const juce::String& label,
                                   float cornerRadius, bool compact)
        {
            // Converting from the grid takes the scroll position into account, since scrolling
            // moves the grid inside the viewport.
            const auto bounds = toOverlay (*grid, canvasArea.toNearestInt());
            // Tested per control, not per lane, with 2 pixels of tolerance. With 38-pixel rows
            // scrolled by 5, lane 0's label key starts at -3 and is dropped, while its mute key
            // starts at 0 and stays.
            if (bounds.getY() >= visibleArea.getY() - 2.0f && bounds.getBottom() <= visibleArea.getBottom() + 2.0f)
                sink (bounds, makeMidiTarget (kind, lane), label, cornerRadius, compact);
        };
        laneItem (row.labelKey(), MidiTargetKind::PadTrigger, "Pad Trigger: " + name, 6.0f, false);
        laneItem (row.muteKey(), MidiTargetKind::LaneMute, "Mute " + name, 4.5f, true);
        laneItem (row.soloKey(), MidiTargetKind::LaneSolo, "Solo " + name, 4.5f, true);
        laneItem (row.lockKey(), MidiTargetKind::LaneLock, "Lock " + name, 4.5f, true);
        laneItem (row.laneDice(), MidiTargetKind::LaneRandomize, "Randomize Lane " + name, 4.5f, true);
        laneItem (row.sendBar(), MidiTargetKind::LaneFxSend, name + " FX Send", 4.5f, true);
        laneItem (row.lengthKey(), MidiTargetKind::LaneLength, name + " Step Length", 4.5f, true);
    }
}
} // namespace Tindrel
