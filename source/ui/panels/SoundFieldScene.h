#pragma once

#include "SoundFieldGeometry.h"
#include "dsp/model/SessionModel.h"
#include "ui/theme/PatchedFrame.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace Tindrel
{
// What the sound field shows, part by part and in the order it is drawn: the core, a spoke
// per node, then the nodes. Each part knows the area it may cover and whether another
// looks the same (its live values compared in display steps), so a frame patches only the
// parts that changed and draws each from the values it was last shown with.
struct SoundFieldScene
{
    // The core's colour, size and caption follow the live shares of the foley, signal and warp layers.
    struct Core
    {
        float foley = 0.0f, signal = 0.0f, warp = 0.0f;
        int signalStep = 0, warpStep = 0;
        bool looksLike (const Core& other) const noexcept;
    };

    struct Spoke
    {
        juce::Colour colour;
        bool muted = false;
        float level = 0.0f;
        int levelStep = 0;
        bool looksLike (const Spoke& other) const noexcept;
    };

    struct Node
    {
        VoiceParams voice;
        juce::Colour colour;
        float level = 0.0f, warp = 0.0f;
        int levelStep = 0, warpStep = 0;
        bool selected = false, hovered = false, diceLit = false;
        bool looksLike (const Node& other) const noexcept;
    };

    // The morph shares from the live signal and warp values, in 0..1 each and summing to at most 1.
    static Core coreFor (float liveSignal, float liveWarp) noexcept;

    juce::Rectangle<int> coreArea() const noexcept;
    juce::Rectangle<int> spokeArea (int node) const noexcept;
    juce::Rectangle<int> nodeArea (int node) const noexcept;

    SoundFieldGeometry geometry;
    Core core;
    std::array<Spoke, kNumVoices> spokes{};
    std::array<Node, kNumVoices> nodes{};
};

// The caption, the well with its dot grid and rings: what depends on the size alone.
void paintSoundFieldStill (juce::Graphics&, juce::Rectangle<float> bounds, const SoundFieldGeometry&);

// Offers the core, the spokes and the nodes, in that order, each with its area.
void paintSoundFieldParts (const SoundFieldScene&, const Theme::PatchedFrame::PartSink&);
} // namespace Tindrel
