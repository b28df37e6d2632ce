#pragma once

#include "ui/theme/ShadowLayer.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace Tindrel
{
// How a floating overlay card is dressed: its corner, its drop shadows, the
// bottom of its body gradient and the weight of its dark outline.
struct OverlayCardStyle
{
    float cornerRadius = 14.0f;
    std::vector<Theme::ShadowLayer> shadows;
    juce::Colour bodyBottom{ 0xff16161b };
    float outlineThickness = 1.0f;
};

// Shadowed, graded and grained card body with its outline and inner highlight;
// the popovers and modal cards all share this surface.
void paintOverlayCard (juce::Graphics&, juce::Rectangle<float> card, const OverlayCardStyle&);
} // namespace Tindrel
