#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Tindrel::Theme
{
// The whole knob centred in `area`: live tick ring and pointer around a cached face.
// `proportion` is the normalised value 0..1; `alpha` fades everything (0.42 when disabled).
void drawRotaryKnob (juce::Graphics&, juce::Rectangle<float> area, float proportion, bool hovered, bool dragging, float alpha);

// The baked knob face for a diameter (24..140), hover state and display scale (2..4).
// The reference stays valid for the program's life. Message thread only.
const juce::Image& getBakedRotaryKnobSprite (int diameter, bool hover, int scale);

// Cache key of a face: (clamped diameter << 4) + (clamped scale << 1), hover in bit 0.
int rotaryKnobSpriteKey (int diameter, bool hover, int scale) noexcept;

// Number of ticks of the ring for a knob area whose smaller side is `size`, and the major-tick spacing.
int rotaryKnobTickCount (float size) noexcept;
int rotaryKnobMajorTickEvery (float size) noexcept;

// Whether tick i of `count` is lit at `proportion` (already clamped to 0..1).
bool isRotaryKnobTickLit (int tick, int count, float proportion) noexcept;
} // namespace Tindrel::Theme
