#pragma once

// The shared drawing kit: palette, font, surfaces, icons, grain, shadows and knob faces.
#include "ui/theme/AnodizedNoise.h"
#include "ui/theme/HardwareSurfaces.h"
#include "ui/theme/RotaryKnobFace.h"
#include "ui/theme/ShadowLayer.h"
#include "ui/theme/ThemeFont.h"
#include "ui/theme/ThemeIcons.h"
#include "ui/theme/ThemePalette.h"
