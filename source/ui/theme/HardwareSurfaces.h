#pragma once

#include <juce_graphics/juce_graphics.h>

// Cards, keys, wells and the logo: the raised and sunken surfaces every panel is drawn from.
namespace Tindrel::Theme
{
// A raised card with a soft drop shadow and grain; `raised` false draws a switched-off unit.
void drawHardwareCard (juce::Graphics&, juce::Rectangle<float> area, float cornerRadius, bool raised, bool accented,
                       juce::Colour accent);

// A key face with a dark rim and gradient; `on` mixes `accent` into the face.
void drawHardwareButton (juce::Graphics&, juce::Rectangle<float> area, bool on, bool hovered, juce::Colour accent,
                         float cornerRadius, bool enabled);

// A sunken well with an inner shadow; `focused` tints the outline with `accent`.
void drawRecessedWell (juce::Graphics&, juce::Rectangle<float> area, float cornerRadius, bool focused, juce::Colour accent);

// The logo image, left edge at `x`, vertically centred on `centreY`, scaled to `height`.
void drawTindrelLogoLockup (juce::Graphics&, float x, float centreY, float height);
} // namespace Tindrel::Theme
