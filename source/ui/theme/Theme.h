#pragma once

// The shared drawing kit: palette, font, surfaces, icons, grain, shadows and knob faces.
#include "AnodizedNoise.h"
#include "HardwareSurfaces.h"
#include "RotaryKnobFace.h"
#include "ShadowLayer.h"
#include "ThemeFont.h"
#include "ThemeIcons.h"
#include "ThemePalette.h"
