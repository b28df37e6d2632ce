/*
 * Turns live levels into what the sound field draws, decides when two snapshots of a part look
 * alike, and bounds the pixels each part may touch. The bounds follow from the geometry and the
 * fixed largest reaches, never from the current levels, so a glow or ring that shrinks still lies
 * inside the area it filled before. Comparisons use the display steps, which must be filled in
 * along with the raw values.
 */
#include "SoundFieldScene.h"

#include "StepMatrixVoiceStyle.h"
#include "ui/theme/PaintedInputs.h"

namespace Tindrel
{
namespace
{
    // The widest the core's glow grows (all warp), and the widest spoke.
    constexpr float kCoreReach = 1.4f * 28.0f;
    constexpr float kSpokeHalfWidth = 0.5f * (0.85f + 1.4f);
    // The level ring's largest radius past the node's, with its stroke.
    constexpr float kRingReach = 18.0f + 1.3f;

    // Soft edges reach a pixel past a shape's outline.
    juce::Rectangle<int> pixelsCovering (juce::Rectangle<float> area)
    {
        return area.getSmallestIntegerContainer().expanded (2);
    }
} // namespace

bool SoundFieldScene::Core::looksLike (const Core& other) const noexcept
{
    // Foley follows from the other two, so it needs no test.
    return signalStep == other.signalStep && warpStep == other.warpStep;
}

bool SoundFieldScene::Spoke::looksLike (const Spoke& other) const noexcept
{
    return colour == other.colour && muted == other.muted && levelStep == other.levelStep;
}

bool SoundFieldScene::Node::looksLike (const Node& other) const noexcept
{
    return voice == other.voice && colour == other.colour && levelStep == other.levelStep && warpStep == other.warpStep &&
           selected == other.selected && hovered == other.hovered && diceLit == other.diceLit;
}

SoundFieldScene::Core SoundFieldScene::coreFor (float liveSignal, float liveWarp) noexcept
{
    Core core;
    core.signal = unitValueForDisplay (liveSignal);
    core.warp = unitValueForDisplay (liveWarp);
    const float sum = core.signal + core.warp;
    // Too much is scaled down in proportion and leaves no foley: 0.9 and 0.6 sum to 1.5 and become
    // 0.6 and 0.4. Otherwise foley takes the rest, 0.5 for 0.3 and 0.2.
    if (sum > 1.0f)
    {
        core.signal /= sum;
        core.warp /= sum;
    }
    else
    {
        core.foley = 1.0f - sum;
    }
    // Taken after the scaling, so that looksLike compares the shares drawn.
    core.signalStep = Theme::displayStep (core.signal);
    core.warpStep = Theme::displayStep (core.warp);
    return core;
}

juce::Rectangle<int> SoundFieldScene::coreArea() const noexcept
{
    const auto glow = juce::Rectangle<float> (2.0f * kCoreReach, 2.0f * kCoreReach).withCentre (geometry.centre);
    const auto caption = juce::Rectangle<float> (56.0f, 12.0f).withCentre (geometry.centre);
    return pixelsCovering (glow.getUnion (caption));
}

juce::Rectangle<int> SoundFieldScene::spokeArea (int node) const noexcept
{
    // A level or upright spoke gives a rectangle without height or width, so the stroke's half
    // width is added on every side.
    return pixelsCovering (juce::Rectangle<float> (geometry.centre, geometry.nodeCentre (node)).expanded (kSpokeHalfWidth));
}

juce::Rectangle<int> SoundFieldScene::nodeArea (int node) const noexcept
{
    const auto c = geometry.nodeCentre (node);
    const float r = geometry.nodeRadius;
    const auto ring = juce::Rectangle<float> (2.0f * (r + kRingReach), 2.0f * (r + kRingReach)).withCentre (c);
    // The role and model captions under the node, as wide as the model's.
    const juce::Rectangle<float> captions (c.x - 49.0f, c.y + r + 2.0f, 98.0f, 21.0f);
    const juce::Rectangle<float> keyCap (c.x + r - 14.0f, c.y + r - 13.0f, 17.0f, 15.0f);
    const auto badges = geometry.diceBadge (node).expanded (1.0f);
    return pixelsCovering (ring.getUnion (captions).getUnion (keyCap).getUnion (badges));
}
} // namespace Tindrel
