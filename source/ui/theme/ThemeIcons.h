#pragma once

#include "dsp/model/SessionModel.h"

#include <juce_graphics/juce_graphics.h>

// Vector icons centred in their rectangle and sized from its smaller side.
namespace Tindrel::Theme
{
void drawPowerIcon (juce::Graphics&, juce::Rectangle<float> area, juce::Colour colour);
void drawGearIcon (juce::Graphics&, juce::Rectangle<float> area, juce::Colour colour);
void drawLockIcon (juce::Graphics&, juce::Rectangle<float> area, juce::Colour colour, bool closed);
void drawHeartIcon (juce::Graphics&, juce::Rectangle<float> area, juce::Colour colour, bool filled);

// One cycle of an LFO shape; values above SmoothDrift draw the smooth drift.
void drawWaveShapeGlyph (juce::Graphics&, juce::Rectangle<float> area, LfoShape shape, juce::Colour colour, float thickness);
} // namespace Tindrel::Theme
