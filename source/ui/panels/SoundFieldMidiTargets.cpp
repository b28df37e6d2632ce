/*
 * Walks the geometry that painting and clicking use and hands the sink one pad-trigger target per
 * node, so the learn targets line up with the drawn discs.
 */
#include "SoundFieldComponent.h"
#include "StepMatrixVoiceStyle.h"

namespace Tindrel
{
void ChamberFieldComponent::forEachMidiTarget (const juce::Component* overlay, const MidiTargetSink& sink) const
{
    if (overlay == nullptr || !isVisible())
        return;

    const auto geometry = fieldGeometry();
    for (int node = 0; node < geometry.nodeCount; ++node)
    {
        const auto voice = processor.getVoiceParams (node);
        const auto label = "Pad " + juce::String (node + 1) + ": " + roleShortCaption (voice.role) + " (" +
                           modelCaption (voice.role, voice.model) + ")";
        const auto bounds = overlay->getLocalArea (this, geometry.nodeSquare (node).toNearestInt()).toFloat();
        // The corner radius is half the square's side, which rounds the target into a circle.
        sink (bounds, makeMidiTarget (MidiTargetKind::PadTrigger, node), label, geometry.nodeRadius, true);
    }
}
} // namespace Tindrel
