/*
 * Builds a scene from the processor's voices and the latest telemetry, redraws the parts whose
 * look has changed, and turns mouse gestures into voice edits. Telemetry updates and paints both
 * run currentScene and then showScene, which compares the result with `shown`, the scene last
 * taken over for drawing. Mouse handlers store selection, hover and pointer position for the next
 * scene to read, and write edits straight to the processor. A drag lasts from mouseDown to
 * mouseUp, and dragVoice is -1 outside it.
 */
#include "SoundFieldComponent.h"

#include "StepMatrixVoiceStyle.h"
#include "ui/theme/EditorMenus.h"
#include "ui/theme/PaintedInputs.h"

namespace Tindrel
{
namespace
{
    // 95 px of drag move material or tension over their whole range.
    constexpr float kDragPixelsPerRange = 95.0f;

    // Numbering starts at 1 because a popup menu returns 0 when it is dismissed.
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

// Built afresh on each call, so hit tests and drawing follow the current size and voice count
// without a cached copy to invalidate.
SoundFieldGeometry ChamberFieldComponent::fieldGeometry() const
{
    return SoundFieldGeometry::make (getLocalBounds().toFloat(), processor.getActiveVoiceCount());
}

void ChamberFieldComponent::setBackdrop (std::function<void (juce::Graphics&)> paintBackdrop)
{
    // The order matters: the test reads the member because the parameter has been moved from, and
    // the new frame takes its opacity from isOpaque(), so setOpaque must run first. An empty
    // function makes the field non-opaque again.
    backdrop = std::move (paintBackdrop);
    setOpaque (backdrop != nullptr);
    frame = Theme::PatchedFrame (isOpaque());
    repaint();
}

void ChamberFieldComponent::showTelemetry (const ChamberVisualTelemetry& newTelemetry)
{
    telemetry = newTelemetry;
    // No paint is running here, so the empty rectangle makes every changed area ask for a repaint.
    showScene (currentScene(), {});
}

SoundFieldScene ChamberFieldComponent::currentScene() const
{
    SoundFieldScene scene;
    scene.geometry = fieldGeometry();
    scene.core = SoundFieldScene::coreFor (telemetry.liveSignal, telemetry.liveAlien);
    for (int i = 0; i < scene.geometry.nodeCount; ++i)
    {
        const auto voice = processor.getVoiceParams (i);
        const float level = unitValueForDisplay (telemetry.voiceLevel[(size_t)i]);
        auto& spoke = scene.spokes[(size_t)i];
        spoke.colour = roleColourFor (voice.role);
        spoke.muted = voice.muted;
        spoke.level = level;
        spoke.levelStep = Theme::displayStep (level);

        auto& node = scene.nodes[(size_t)i];
        node.voice = voice;
        node.colour = spoke.colour;
        node.level = level;
        node.levelStep = spoke.levelStep;
        node.warp = scene.core.warp;
        node.warpStep = scene.core.warpStep;
        node.selected = i == selectedVoice;
        node.hovered = i == hoverVoice;
        node.diceLit = (node.selected || node.hovered) && scene.geometry.diceBadge (i).contains (lastMousePos);
    }
    return scene;
}

// During a paint, a changed area inside the clip is only marked stale, because that same paint is
// about to draw it; asking for a repaint as well would make each paint schedule another. An area
// reaching outside the clip still needs its own repaint.
void ChamberFieldComponent::showScene (const SoundFieldScene& now, juce::Rectangle<int> painting)
{
    const auto changed = [this, painting] (juce::Rectangle<int> area)
    {
        frame.markStale (area);
        if (!painting.contains (area))
            repaint (area);
    };
    // On the first scene, or after a resize or a change in voice count, the parts have moved, so
    // the whole field is replaced instead of compared part by part.
    if (!shown.has_value() || !(shown->geometry == now.geometry))
    {
        shown = now;
        changed (getLocalBounds());
        return;
    }

    // Parts that look the same keep the values they were drawn with, so that a patch
    // drawing them again matches what is already there.
    auto& before = *shown;
    if (!before.core.looksLike (now.core))
    {
        before.core = now.core;
        changed (now.coreArea());
    }
    for (size_t i = 0; i < (size_t)now.geometry.nodeCount; ++i)
    {
        if (!before.spokes[i].looksLike (now.spokes[i]))
        {
            before.spokes[i] = now.spokes[i];
            changed (now.spokeArea ((int)i));
        }
        if (!before.nodes[i].looksLike (now.nodes[i]))
        {
            before.nodes[i] = now.nodes[i];
            changed (now.nodeArea ((int)i));
        }
    }
}

void ChamberFieldComponent::paint (juce::Graphics& g)
{
    // Taking the scene over first guarantees that `shown` holds a value before the callbacks below
    // dereference it.
    showScene (currentScene(), g.getClipBounds());
    const auto bounds = getLocalBounds();
    frame.draw (
        g, bounds, 0,
        [&] (juce::Graphics& layer)
        {
            if (backdrop)
            {
                // Keeps colour, clip or transform changes made by the backdrop from leaking into
                // the still picture drawn over it.
                const juce::Graphics::ScopedSaveState saved (layer);
                backdrop (layer);
            }
            paintSoundFieldStill (layer, bounds.toFloat(), shown->geometry);
        },
        [&] (const Theme::PatchedFrame::PartSink& part) { paintSoundFieldParts (*shown, part); });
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
    // The geometry reports at least one node even with no voices, so without this check a click
    // could select and audition a voice that is not active.
    if (processor.getActiveVoiceCount() < 1)
        return;

    // Badges are tested before nodes because nodeAt counts a badge as part of its node, and a
    // press on the dice would otherwise audition and start a drag. Only the selected or hovered
    // node's badge reacts, with either mouse button; on a locked voice the press falls through to
    // the node itself.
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

    // A right click starts no drag and plays nothing; onVoiceSelected waits until the menu returns
    // a result.
    if (e.mods.isRightButtonDown())
    {
        openVoiceMenu (node, e);
        return;
    }

    // The starting point and parameters are kept for the whole drag, since mouseDrag measures from
    // them and not from the previous event.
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
    // Moving 19 px right adds 19 / 95 = 0.2, so a material of 0.4 becomes 0.6. Tension subtracts
    // the other way round because y grows downwards: dragging up raises it. Both stop at 0 and 1.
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

// Reports the selection before the edit; either callback may be unset, and calling an empty
// std::function would throw.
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
    // The result can arrive after the field has been deleted, for example when the editor closes
    // with the menu open, so the callback holds a SafePointer and not a bare `this`.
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
        // Read again at the moment of choice, so edits made while the menu was open survive and
        // only the lock flips.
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
