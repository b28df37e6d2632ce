/*
 * Looks up a voice's colour, captions and key label in constant tables, and adds two small display
 * helpers; nothing here keeps state between calls. The colour and caption lookups by role share
 * one range check and give a fallback instead of indexing past a table.
 */
#include "StepMatrixVoiceStyle.h"

#include "ui/theme/ThemePalette.h"

#include <cmath>

namespace Tindrel
{
const juce::Colour kRoleColours[kNumRoles] = {
    juce::Colour (0xffdcc08e), juce::Colour (0xffcf8a88), juce::Colour (0xff8bb2f2),
    juce::Colour (0xff6fbfa6), juce::Colour (0xffa799d6), juce::Colour (0xff76a6f5),
};

const char* const kVoiceQwertyLabels[kNumVoices] = { "A", "S", "D", "F", "G", "H", "J", "K", "L", ";" };

namespace
{
    bool isValidRole (int role) noexcept
    {
        return role >= 0 && role < kNumRoles;
    }
} // namespace

juce::Colour roleColourFor (int role) noexcept
{
    return isValidRole (role) ? kRoleColours[role] : Theme::accentGlacier;
}

juce::String roleShortCaption (int role)
{
    return isValidRole (role) ? kRoleShortNames[role] : "";
}

juce::String roleCaption (int role)
{
    return isValidRole (role) ? kRoleNames[role] : "";
}

juce::String modelCaption (int role, int model)
{
    // Clamps the model and leaves the role as given: for a role with three models, 7 gives the
    // caption of model 2 and -1 that of model 0.
    return getModelName (role, juce::jlimit (0, getModelCount (role) - 1, model));
}

juce::String voiceKeyCaption (int voice)
{
    return voice >= 0 && voice < kNumVoices ? kVoiceQwertyLabels[voice] : "";
}

void drawDieFace (juce::Graphics& g, juce::Rectangle<float> square, const DieFaceStyle& style, juce::Colour colour)
{
    g.setColour (colour);
    g.drawRoundedRectangle (square, style.cornerRadius, style.strokeWidth);

    const auto centre = square.getCentre();
    const float d = style.pipOffset;
    // One pip sits in the centre and four sit pipOffset away on both axes. With the default offset
    // of 0 all five land on one spot, so a style has to set it.
    const juce::Point<float> pips[] = { centre, centre + juce::Point (-d, -d), centre + juce::Point (d, -d),
                                        centre + juce::Point (-d, d), centre + juce::Point (d, d) };
    for (const auto pip : pips)
        g.fillEllipse (juce::Rectangle<float> (style.pipDiameter, style.pipDiameter).withCentre (pip));
}
} // namespace Tindrel

namespace Tindrel
{
float unitValueForDisplay (float value) noexcept
{
    // Tests for finite first because NaN fails both comparisons of a clamp and would come through.
    // Infinity also gives 0 here, not 1.
    return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f;
}
} // namespace Tindrel
