/*
 * Computes the well and the node positions from the bounds and voice count, then answers hit tests
 * from those same numbers. make() must fill the fields first, as every other method derives its
 * result from them.
 */
#include "SoundFieldGeometry.h"

#include <cmath>

namespace Tindrel
{
namespace
{
    constexpr float kDiceBadgeSize = 18.0f;
    constexpr float kHitMargin = 8.0f;

    // Up to 6 nodes get 28 px, 7 and 8 get 24.5, and more get 22.
    float nodeRadiusFor (int nodeCount) noexcept
    {
        if (nodeCount < 7)
            return 28.0f;
        return nodeCount <= 8 ? 24.5f : 22.0f;
    }
} // namespace

SoundFieldGeometry SoundFieldGeometry::make (juce::Rectangle<float> bounds, int activeVoiceCount) noexcept
{
    SoundFieldGeometry geometry;
    // A 420 x 338 field gives a 400 x 300 well, 28 px from the top and 10 from the other edges.
    // Tiny bounds give zero, not a negative size.
    const float width = juce::jmax (bounds.getWidth() - 20.0f, 0.0f);
    const float height = juce::jmax (bounds.getHeight() - 38.0f, 0.0f);
    geometry.well = { bounds.getX() + 10.0f, bounds.getY() + 28.0f, width, height };
    geometry.centre = geometry.well.getCentre();
    // The lower limit keeps nodeCentre from dividing by zero.
    geometry.nodeCount = juce::jlimit (1, 10, activeVoiceCount);
    geometry.nodeRadius = nodeRadiusFor (geometry.nodeCount);
    return geometry;
}

juce::Point<float> SoundFieldGeometry::nodeCentre (int node) const noexcept
{
    // With four nodes, node 1 has angle 0 and lies 148 px right of centre in a 400 px well.
    const double angle = juce::MathConstants<double>::twoPi * node / nodeCount - juce::MathConstants<double>::halfPi;
    return { centre.x + 0.37f * well.getWidth() * (float)std::cos (angle),
             centre.y + 0.33f * well.getHeight() * (float)std::sin (angle) - 4.0f };
}

juce::Rectangle<float> SoundFieldGeometry::nodeSquare (int node) const noexcept
{
    const auto c = nodeCentre (node);
    return { c.x - nodeRadius, c.y - nodeRadius, 2.0f * nodeRadius, 2.0f * nodeRadius };
}

juce::Rectangle<float> SoundFieldGeometry::diceBadge (int node) const noexcept
{
    const auto c = nodeCentre (node);
    return { c.x + 0.55f * nodeRadius, c.y - 1.05f * nodeRadius, kDiceBadgeSize, kDiceBadgeSize };
}

bool SoundFieldGeometry::hitsNode (int node, juce::Point<float> point) const noexcept
{
    return point.getDistanceFrom (nodeCentre (node)) <= nodeRadius + kHitMargin;
}

bool SoundFieldGeometry::hitsDiceBadge (int node, juce::Point<float> point) const noexcept
{
    return diceBadge (node).contains (point);
}

int SoundFieldGeometry::nodeAt (juce::Point<float> point) const noexcept
{
    // Where hit areas overlap, the lowest index wins.
    for (int node = 0; node < nodeCount; ++node)
        if (hitsNode (node, point) || hitsDiceBadge (node, point))
            return node;
    return -1;
}
} // namespace Tindrel
