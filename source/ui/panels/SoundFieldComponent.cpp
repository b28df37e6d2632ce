#include "SoundFieldComponent.h"

#include "StepMatrixVoiceStyle.h"
#include "ui/theme/EditorMenus.h"

namespace Tindrel
{
namespace
{
    // 95 px of drag move material or tension over their whole range.
    constexpr float kDragPixelsPerRange = 95.0f;

    enum VoiceMenuItem
    {
        randomizeSoundItem = 1,
        toggleLockItem,
        auditionHitItem
    };
} // namespace

ChamberFieldComponent::ChamberFieldComponent (TindrelAudioProcessor& processorToUse) : processor (processorToUse)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

SoundFieldGeometry ChamberFieldComponent::fieldGeometry() const
{
    return SoundFieldGeometry::make (getLocalBounds().toFloat(), processor.getActiveVoiceCount());
}

void ChamberFieldComponent::setBackdrop (std::function<void (juce::Graphics&)> paintBackdrop)
{
    backdrop = std::move (paintBackdrop);
    setOpaque (backdrop != nullptr);
    staticLayer = Theme::CachedLayer (isOpaque());
    repaint();
}

void ChamberFieldComponent::showTelemetry (const ChamberVisualTelemetry& newTelemetry)
{
    telemetry = newTelemetry;
    ShownInputs inputs;
    inputs.nodeCount = processor.getActiveVoiceCount();
    for (int i = 0; i < juce::jlimit (0, kNumVoices, inputs.nodeCount); ++i)
    {
        inputs.voices[(size_t)i] = processor.getVoiceParams (i);
        inputs.levels[(size_t)i] = Theme::displayStep (telemetry.voiceLevel[(size_t)i]);
    }
    inputs.signal = Theme::displayStep (telemetry.liveSignal);
    inputs.warp = Theme::displayStep (telemetry.liveAlien);
    inputs.selected = selectedVoice;
    inputs.hovered = hoverVoice;
    if (shownInputs.update (inputs))
        repaint();
}

void ChamberFieldComponent::mouseMove (const juce::MouseEvent& e)
{
    lastMousePos = e.position;
    const int previous = hoverVoice;
    hoverVoice = fieldGeometry().nodeAt (e.position);
    // A hovered node repaints on every move so its dice badge lights under the mouse.
    if (hoverVoice != previous || hoverVoice >= 0)
        repaint();
}

void ChamberFieldComponent::mouseExit (const juce::MouseEvent&)
{
    hoverVoice = -1;
    repaint();
}

void ChamberFieldComponent::mouseDown (const juce::MouseEvent& e)
{
    lastMousePos = e.position;
    if (processor.getActiveVoiceCount() < 1)
        return;

    const auto geometry = fieldGeometry();
    for (int node = 0; node < geometry.nodeCount; ++node)
    {
        const bool showsBadge = node == selectedVoice || node == hoverVoice;
        if (showsBadge && !processor.getVoiceParams (node).locked && geometry.hitsDiceBadge (node, e.position))
        {
            rerollVoice (node);
            repaint();
            return;
        }
    }

    const int node = geometry.nodeAt (e.position);
    if (node < 0)
        return;
    selectedVoice = node;

    if (e.mods.isRightButtonDown())
    {
        openVoiceMenu (node, e);
        return;
    }

    dragVoice = node;
    dragStartPos = e.position;
    dragStartParams = processor.getVoiceParams (node);
    processor.triggerAudition (node, 0.9f);
    if (onVoiceSelected)
        onVoiceSelected (node);
    repaint();
}

void ChamberFieldComponent::mouseDrag (const juce::MouseEvent& e)
{
    lastMousePos = e.position;
    if (dragVoice < 0)
        return;

    // Only material and tension move: anything else edited meanwhile (a mapped
    // controller, the inspector) is kept.
    auto voice = processor.getVoiceParams (dragVoice);
    voice.material = juce::jlimit (0.0f, 1.0f, dragStartParams.material + (e.position.x - dragStartPos.x) / kDragPixelsPerRange);
    voice.tension = juce::jlimit (0.0f, 1.0f, dragStartParams.tension + (dragStartPos.y - e.position.y) / kDragPixelsPerRange);
    processor.setVoiceParams (dragVoice, voice);
    if (onVoicesChanged)
        onVoicesChanged();
    repaint();
}

void ChamberFieldComponent::mouseUp (const juce::MouseEvent&)
{
    dragVoice = -1;
}

void ChamberFieldComponent::rerollVoice (int voice)
{
    selectedVoice = voice;
    processor.mutateSingleVoice (voice);
    notifyVoiceEdited (voice);
}

void ChamberFieldComponent::notifyVoiceEdited (int voice)
{
    if (onVoiceSelected)
        onVoiceSelected (voice);
    if (onVoicesChanged)
        onVoicesChanged();
}

juce::PopupMenu ChamberFieldComponent::buildVoiceMenu (const VoiceParams& voice)
{
    juce::PopupMenu menu;
    menu.addSectionHeader (roleCaption (voice.role) + " / " + modelCaption (voice.role, voice.model));
    menu.addItem (randomizeSoundItem, "Randomize Sound", !voice.locked);
    menu.addItem (toggleLockItem, voice.locked ? "Unlock from Mutation" : "Lock from Mutation", true, voice.locked);
    menu.addItem (auditionHitItem, "Audition Hit");
    return menu;
}

void ChamberFieldComponent::openVoiceMenu (int voice, const juce::MouseEvent& e)
{
    const auto screenPoint = e.getScreenPosition();
    const auto options = juce::PopupMenu::Options()
                             .withTargetScreenArea ({ screenPoint.x, screenPoint.y, 1, 1 })
                             .withParentComponent (findParentComponentOfClass<juce::AudioProcessorEditor>());
    Theme::showMenuInParent (buildVoiceMenu (processor.getVoiceParams (voice)), options,
                             [safeThis = juce::Component::SafePointer (this), voice] (int result)
                             {
                                 if (safeThis != nullptr)
                                     safeThis->applyVoiceMenuResult (voice, result);
                             });
}

void ChamberFieldComponent::applyVoiceMenuResult (int voice, int result)
{
    if (result == randomizeSoundItem)
    {
        processor.mutateSingleVoice (voice);
        notifyVoiceEdited (voice);
    }
    else if (result == toggleLockItem)
    {
        auto params = processor.getVoiceParams (voice);
        params.locked = !params.locked;
        processor.setVoiceParams (voice, params);
        notifyVoiceEdited (voice);
    }
    else
    {
        if (result == auditionHitItem)
            processor.triggerAudition (voice, 0.92f);
        // The right click lit this node; the inspector and the lanes follow it whatever was chosen.
        if (onVoiceSelected)
            onVoiceSelected (voice);
    }
    repaint();
}
} // namespace Tindrel
