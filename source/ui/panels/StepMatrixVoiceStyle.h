#pragma once

#include "dsp/model/SessionModel.h"

#include <juce_graphics/juce_graphics.h>

// How a voice looks wherever the editor lists it: its role colour, its key cap
// caption and its captions, guarded against out-of-range roles and models.
namespace Tindrel
{
extern const juce::Colour kRoleColours[kNumRoles];
extern const char* const kVoiceQwertyLabels[kNumVoices];

// The role's colour; a role outside 0..5 takes accentGlacier.
juce::Colour roleColourFor (int role) noexcept;

// kRoleShortNames / kRoleNames; empty for a role outside 0..5.
juce::String roleShortCaption (int role);
juce::String roleCaption (int role);

// The model caption with the model clamped to the role's models.
juce::String modelCaption (int role, int model);

// The key cap caption of a voice slot; empty outside 0..9.
juce::String voiceKeyCaption (int voice);

// A die showing five: outline square with its five pips.
struct DieFaceStyle
{
    float cornerRadius = 0.0f;
    float strokeWidth = 1.25f;
    float pipDiameter = 2.0f;
    float pipOffset = 0.0f; // from the centre, in both axes
};
void drawDieFace (juce::Graphics&, juce::Rectangle<float> square, const DieFaceStyle& style, juce::Colour colour);
} // namespace Tindrel

namespace Tindrel
{
// A stored 0..1 value ready to draw: clamped, and 0 when not a number.
float unitValueForDisplay (float value) noexcept;
} // namespace Tindrel
