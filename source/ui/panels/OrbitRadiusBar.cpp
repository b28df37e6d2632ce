/*
 * Shows and edits the orbiter radius held in the processor's master effect parameters; the
 * component itself keeps only the hover flag. Presses and drags are turned into a radius from the
 * pointer's x, while the wheel and the double-click work out theirs directly. These edits all end
 * in storeRadius, which writes the parameters, repaints and then tells the owner. Painting reads
 * the parameters again, so the bar shows what the processor holds.
 */
#include "OrbitRadiusBar.h"

#include "plugin/PluginProcessor.h"
#include "ui/theme/Theme.h"

namespace Tindrel
{

namespace
{
    // A restored state may carry any float; a non-finite radius reads as the minimum.
    float finiteRadius (float radius)
    {
        return std::isfinite (radius) ? radius : SculptPanelComponent::OrbitRadiusBar::kMinRadius;
    }
} // namespace

SculptPanelComponent::OrbitRadiusBar::OrbitRadiusBar (TindrelAudioProcessor& p) : processor (p)
{
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    setWantsKeyboardFocus (false);
}

void SculptPanelComponent::OrbitRadiusBar::storeRadius (float radius, bool switchOrbiterOn)
{
    // The whole struct is written back, so it is fetched fresh to keep the other master settings
    // as they are.
    auto master = processor.getMasterFxParams();
    master.orbitRadius = radius;
    if (switchOrbiterOn)
        master.orbitOn = true;
    processor.setMasterFxParams (master);
    repaint();
    if (onChanged)
        onChanged();
}

void SculptPanelComponent::OrbitRadiusBar::setRadiusFromPointer (float x)
{
    // The 4-pixel margins are left out: a 108-pixel bar has 100 usable, so x = 54 gives n = 0.5
    // and a radius of 0.5. A drag past either end stays at that limit.
    const float n = juce::jlimit (0.0f, 1.0f, (x - 4.0f) / (float)juce::jmax (getWidth() - 8, 1));
    storeRadius (kMinRadius + (kMaxRadius - kMinRadius) * n, true);
}

void SculptPanelComponent::OrbitRadiusBar::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void SculptPanelComponent::OrbitRadiusBar::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void SculptPanelComponent::OrbitRadiusBar::mouseDown (const juce::MouseEvent& e)
{
    setRadiusFromPointer (e.position.x);
}

void SculptPanelComponent::OrbitRadiusBar::mouseDrag (const juce::MouseEvent& e)
{
    setRadiusFromPointer (e.position.x);
}

void SculptPanelComponent::OrbitRadiusBar::mouseDoubleClick (const juce::MouseEvent&)
{
    storeRadius (kDefaultRadius, false);
}

void SculptPanelComponent::OrbitRadiusBar::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // jlimit would let a NaN through, so the stored value is made finite before the step is added.
    const auto radius = finiteRadius (processor.getMasterFxParams().orbitRadius);
    storeRadius (juce::jlimit (kMinRadius, kMaxRadius, radius + 0.12f * wheel.deltaY), false);
}

void SculptPanelComponent::OrbitRadiusBar::paint (juce::Graphics& g)
{
    using namespace Theme;
    const auto master = processor.getMasterFxParams();
    const bool on = master.orbitOn;
    const auto b = getLocalBounds().toFloat();
    const juce::Rectangle<float> r (b.getX() + 0.5f, b.getY() + 0.5f, juce::jmax (b.getWidth() - 1.0f, 0.0f),
                                    juce::jmax (b.getHeight() - 1.0f, 0.0f));

    drawRecessedWell (g, r, 6.0f, false, accentGlacier);

    const float innerWidth = juce::jmax (r.getWidth() - 4.0f, 0.0f);
    const float innerHeight = juce::jmax (r.getHeight() - 4.0f, 0.0f);
    const float n = juce::jlimit (0.0f, 1.0f, (finiteRadius (master.orbitRadius) - kMinRadius) / (kMaxRadius - kMinRadius));
    const float fillWidth = juce::jmax (innerWidth * n, 4.0f);

    const auto fillColour =
        on ? accentSapphire.withAlpha (hovered ? 0.62f : 0.48f) : textMuted.withAlpha (hovered ? 0.28f : 0.18f);
    g.setColour (fillColour);
    g.fillRoundedRectangle (r.getX() + 2.0f, r.getY() + 2.0f, fillWidth, innerHeight, 4.5f);

    g.setColour (on ? accentGlacier.withAlpha (0.9f) : textMuted.withAlpha (0.5f));
    // The fill ends at r.getX() + 2 + fillWidth, so this marker covers its last two pixels.
    g.fillRoundedRectangle (r.getX() + fillWidth, r.getY() + 4.0f, 2.0f, juce::jmax (innerHeight - 4.0f, 0.0f), 1.0f);

    g.setColour (on ? textPrimary : textMuted);
    g.setFont (makeFont (9.0f, true));
    // The caption is the position within the range, not the radius: 0.46 gives 0.31 / 0.70 and
    // reads 44%.
    g.drawText ("RADIUS  " + juce::String (std::lround (100.0f * n)) + "%", r, juce::Justification::centred);
}

} // namespace Tindrel
