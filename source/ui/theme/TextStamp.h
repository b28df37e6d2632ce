#pragma once

#include <juce_graphics/juce_graphics.h>

// Captions a window repaints many times a second without their changing (a node's
// role and model, a readout's label): drawn once into a small picture at the
// display's pixel scale and copied on later frames.
namespace Tindrel::Theme
{
void drawTextStamp (juce::Graphics&, const juce::String& text, const juce::Font&, juce::Colour, juce::Rectangle<int> area,
                    juce::Justification, bool useEllipsesIfTooBig);
} // namespace Tindrel::Theme
