#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Tindrel
{
// Where the sound field's well and voice nodes lie; shared by hit testing,
// painting and the MIDI-learn targets.
struct SoundFieldGeometry
{
    juce::Rectangle<float> well;
    juce::Point<float> centre;
    int nodeCount = 1;
    float nodeRadius = 28.0f;

    static SoundFieldGeometry make (juce::Rectangle<float> bounds, int activeVoiceCount) noexcept;

    // Node 0 at the top, then clockwise.
    juce::Point<float> nodeCentre (int node) const noexcept;
    juce::Rectangle<float> nodeSquare (int node) const noexcept;
    juce::Rectangle<float> diceBadge (int node) const noexcept;

    bool hitsNode (int node, juce::Point<float>) const noexcept;
    bool hitsDiceBadge (int node, juce::Point<float>) const noexcept;

    // The first node whose hit circle or dice badge holds the point, or -1.
    int nodeAt (juce::Point<float>) const noexcept;

    friend bool operator== (const SoundFieldGeometry&, const SoundFieldGeometry&) = default;
};
} // namespace Tindrel
