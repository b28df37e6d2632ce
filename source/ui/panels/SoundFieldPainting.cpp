/*
 * Draws the sound field in two layers: a still picture that depends only on bounds and geometry,
 * and the parts that follow voices, telemetry and pointer. Each part is handed to a sink as an
 * area plus a closure that paints it, so the sink can redraw one without the rest. The helpers
 * read everything from the scene and keep no state. What a helper paints has to stay within the
 * area its part declares, or a patch would leave remains outside it.
 */
#include "SoundFieldScene.h"

#include "StepMatrixVoiceStyle.h"
#include "ui/theme/HardwareSurfaces.h"
#include "ui/theme/TextStamp.h"
#include "ui/theme/ThemeFont.h"
#include "ui/theme/ThemeIcons.h"
#include "ui/theme/ThemePalette.h"

#include <cmath>

namespace Tindrel
{
namespace
{
    juce::String headerText()
    {
        // The separator is a multi-byte UTF-8 sequence, so it goes through CharPointer_UTF8; a
        // plain char string would be read as single-byte characters.
        const juce::String separator = juce::String (" ") + juce::String (juce::CharPointer_UTF8 ("\xc2\xb7")) + " ";
        return juce::String ("KINETIC SOUND FIELD") + separator + "CLICK / KEYS A-; : PLAY" + separator + "DRAG X/Y: MORPH" +
               separator + "R-CLICK: RANDOMIZE";
    }

    void paintDotGrid (juce::Graphics& g, juce::Rectangle<float> well)
    {
        g.setColour (juce::Colour (0xff1d1e25));
        // Dots stop 10 px short of the right and bottom edges: a 400 px wide well gets 17 columns,
        // the last 370 px in.
        for (float y = well.getY() + 16.0f; y < well.getBottom() - 10.0f; y += 22.0f)
            for (float x = well.getX() + 18.0f; x < well.getRight() - 10.0f; x += 22.0f)
                g.fillEllipse (x - 0.8f, y - 0.8f, 1.6f, 1.6f);
    }

    void paintRings (juce::Graphics& g, juce::Rectangle<float> well)
    {
        g.setColour (juce::Colour (0xff20222a));
        // reduced() trims both sides, so the rings span 72% and 40% of the well.
        g.drawEllipse (well.reduced (0.14f * well.getWidth(), 0.14f * well.getHeight()), 0.9f);
        g.setColour (juce::Colour (0xff191b22));
        g.drawEllipse (well.reduced (0.3f * well.getWidth(), 0.3f * well.getHeight()), 0.8f);
    }

    void paintCore (juce::Graphics& g, const SoundFieldGeometry& geometry, const SoundFieldScene::Core& mix)
    {
        const float s = mix.signal, a = mix.warp, f = mix.foley;
        juce::Colour core = Theme::accentIvory;
        // The largest share picks the colour, and ties go to signal, then warp, then foley.
        if (s >= f && s >= a)
            core = Theme::accentGlacier;
        else if (a >= f)
            core = juce::Colour (0xffa799d6);

        const auto c = geometry.centre;
        // Full signal alone gives a radius of 23 and a glow of 32.2; full warp alone gives 28 and
        // 39.2.
        const float radius = 4.0f * s + 9.0f * a + 19.0f;
        const float glow = 1.4f * radius;
        g.setColour (core.withAlpha (0.08f + 0.08f * juce::jmax (a, s)));
        g.fillEllipse (c.x - glow, c.y - glow, 2.0f * glow, 2.0f * glow);
        g.setColour (core.withAlpha (0.32f));
        g.drawEllipse (c.x - radius, c.y - radius, 2.0f * radius, 2.0f * radius, 0.95f);

        // The caption has its own thresholds, apart from the colour's choice: shares of 0.4
        // signal, 0.3 warp and 0.3 foley draw the signal colour but read HYBRID.
        const char* label = "HYBRID";
        if (s > 0.48f)
            label = "SIGNAL";
        else if (a > 0.48f)
            label = "WARP";
        else if (f > 0.52f)
            label = "FOLEY";
        Theme::drawTextStamp (g, label, Theme::makeFont (8.0f, true), Theme::textRow.withAlpha (0.75f),
                              { (int)(c.x - 28.0f), (int)(c.y - 6.0f), 56, 12 }, juce::Justification::centred, true);
    }

    // One node as drawn: where it sits, its voice, the telemetry level and the pointer state.
    struct NodePaint
    {
        juce::Point<float> centre;
        float radius = 28.0f;
        int index = 0;
        // A reference into the scene, so a NodePaint must not outlive the scene it was made from.
        const SoundFieldScene::Node& look;
    };

    // Draws a closed 24-step outline whose radius swells with level and ripples in five lobes with
    // warp, while tension shifts the ripple's phase. At radius 28, level 0.5 and warp 1 the base
    // is 15.68 px and the edge swings between about 12.9 and 18.5. With level and warp at most 1
    // it reaches 0.76 of the node radius, so it stays inside the disc.
    void paintBlob (juce::Graphics& g, const NodePaint& n)
    {
        const auto& look = n.look;
        const float warp = look.warp;
        const float baseRadius = (0.48f + 0.16f * look.level) * n.radius;
        const float tension = unitValueForDisplay (look.voice.tension);
        juce::Path blob;
        for (int q = 0; q <= 24; ++q)
        {
            const float phi = juce::MathConstants<float>::twoPi * (float)q / 24.0f;
            const float radius = baseRadius * (1.0f + 0.18f * warp * std::sin (5.0f * phi + 6.0f * tension));
            const juce::Point<float> point (n.centre.x + radius * std::cos (phi), n.centre.y + radius * std::sin (phi));
            if (q == 0)
                blob.startNewSubPath (point);
            else
                blob.lineTo (point);
        }
        blob.closeSubPath();
        g.setColour (look.colour.withAlpha (0.14f + 0.25f * look.level));
        g.fillPath (blob);
        g.setColour (look.colour.withAlpha (0.32f + 0.48f * look.level));
        g.strokePath (blob, juce::PathStrokeType (1.0f));
    }

    void paintKeyCap (juce::Graphics& g, const NodePaint& n)
    {
        const auto& look = n.look;
        // A muted voice never lights its key, whatever its level.
        const bool active = look.level > 0.16f && !look.voice.muted;
        const juce::Rectangle<float> cap (n.centre.x + n.radius - 13.0f, n.centre.y + n.radius - 12.0f, 15.0f, 13.0f);
        g.setColour (active ? look.colour.withAlpha (0.28f) : juce::Colour (0xe0121318));
        g.fillRoundedRectangle (cap, 3.5f);
        g.setColour ((active ? look.colour : Theme::hairline).withAlpha (0.85f));
        g.drawRoundedRectangle (cap, 3.5f, 0.8f);
        g.setFont (Theme::makeFont (8.0f, true));
        g.setColour (active ? juce::Colours::white : Theme::textMuted.withAlpha (0.85f));
        g.drawText (voiceKeyCaption (n.index), cap, juce::Justification::centred);
    }

    void paintDiceBadge (juce::Graphics& g, juce::Rectangle<float> badge, bool highlighted)
    {
        Theme::drawHardwareButton (g, badge, false, highlighted, Theme::accentSapphire, 5.0f, true);
        // The 9.36 px face plus 4.32 px on either side makes 18 px, the badge size from the
        // geometry, so a change there must be matched here.
        const juce::Rectangle<float> face (badge.getX() + 4.32f, badge.getY() + 4.32f, 9.36f, 9.36f);
        drawDieFace (g, face, { 2.0592f, 1.25f, 2.0f, 2.2464f }, highlighted ? Theme::textPrimary : Theme::textRow);
    }

    // Paints from back to front: halo, dark rim, disc, blob, outline, dot, captions, key cap, and
    // last the lock or dice badge.
    void paintNode (juce::Graphics& g, const NodePaint& n, juce::Rectangle<float> diceBadge)
    {
        const auto& look = n.look;
        const auto& voice = look.voice;
        const bool muted = voice.muted;
        const float v = look.level;
        const float r = n.radius;
        const auto c = n.centre;
        const auto disc = [c] (float radius) { return juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (c); };

        // The halo spreads with level, 9 px beyond the disc at 0.5 and 18 px at 1, so the node's
        // area has to leave room for it.
        if (v > 0.03f && !muted)
        {
            g.setColour (look.colour.withAlpha (0.34f * v));
            g.drawEllipse (disc (r + 18.0f * v), 1.3f);
        }

        g.setColour (juce::Colour (0xff070709));
        g.fillEllipse (disc (r + 1.5f));

        const auto top =
            look.selected ? juce::Colour (0xff282b36) : (look.hovered ? juce::Colour (0xff23252e) : juce::Colour (0xff1b1c22));
        g.setGradientFill (juce::ColourGradient::vertical (top, c.y - r, juce::Colour (0xff111216), c.y + r));
        g.fillEllipse (disc (r));

        if (!muted)
            paintBlob (g, n);

        // Muted outranks selected, and selected outranks hovered, for the outline's colour. Its
        // width looks at selection alone, so a muted node that is selected still gets the thicker
        // line.
        if (muted)
            g.setColour (juce::Colour (0xff2c2d35));
        else if (look.selected)
            g.setColour (Theme::accentGlacier.withAlpha (0.88f));
        else if (look.hovered)
            g.setColour (Theme::textRow.withAlpha (0.5f));
        else
            g.setColour (look.colour.withAlpha (0.35f + 0.45f * v));
        g.drawEllipse (disc (r), look.selected ? 1.8f : 1.15f);

        // The dot uses the same axes as dragging: material to the right, tension upwards, with 0.5
        // for both at the centre. At radius 28 a full material sits 16.1 px right of centre, and
        // even both extremes together stay inside the disc.
        const juce::Point<float> dot (c.x + (unitValueForDisplay (voice.material) - 0.5f) * 1.15f * r,
                                      c.y + (0.5f - unitValueForDisplay (voice.tension)) * 1.15f * r);
        g.setColour (muted ? Theme::textDim : (look.selected ? juce::Colours::white : look.colour.withAlpha (0.92f)));
        g.fillEllipse (juce::Rectangle<float> (5.2f, 5.2f).withCentre (dot));

        Theme::drawTextStamp (g, roleShortCaption (voice.role), Theme::makeFont (9.0f, true),
                              muted ? Theme::textDim : (look.selected ? Theme::textPrimary : Theme::textRow),
                              { (int)(c.x - 42.0f), (int)(c.y + r + 2.0f), 84, 11 }, juce::Justification::centred, true);
        Theme::drawTextStamp (g, modelCaption (voice.role, voice.model), Theme::makeFont (8.0f, false),
                              Theme::textMuted.withAlpha (muted ? 0.45f : 0.85f),
                              { (int)(c.x - 48.0f), (int)(c.y + r + 12.0f), 96, 10 }, juce::Justification::centred, true);

        paintKeyCap (g, n);

        // The lock replaces the dice badge, matching mouseDown, which ignores the dice on a locked
        // voice.
        if (voice.locked)
        {
            const juce::Rectangle<float> badge (c.x - r + 2.0f, c.y - r + 2.0f, 16.0f, 16.0f);
            Theme::drawHardwareButton (g, badge, true, false, Theme::accentAmber, 4.5f, true);
            Theme::drawLockIcon (g, badge.reduced (2.5f), juce::Colours::white, true);
        }
        else if (look.selected || look.hovered)
        {
            paintDiceBadge (g, diceBadge, look.diceLit);
        }
    }
} // namespace

// Reads no voice, level or pointer state, so the picture stays valid until the bounds or geometry
// change.
void paintSoundFieldStill (juce::Graphics& g, juce::Rectangle<float> bounds, const SoundFieldGeometry& geometry)
{
    g.setFont (Theme::makeFont (9.5f, true));
    g.setColour (Theme::textMuted);
    g.drawText (headerText(),
                juce::Rectangle<float> (bounds.getX() + 14.0f, bounds.getY() + 8.0f, bounds.getWidth() - 28.0f, 14.0f),
                juce::Justification::centredLeft);
    Theme::drawRecessedWell (g, geometry.well, 10.0f, false, Theme::accentGlacier);
    paintDotGrid (g, geometry.well);
    paintRings (g, geometry.well);
}

// The order sets the stacking: spokes run right to the node centres, and the discs painted
// afterwards cover their ends. The closures capture the scene and the loop index by reference, so
// the sink has to run them before it returns.
void paintSoundFieldParts (const SoundFieldScene& scene, const Theme::PatchedFrame::PartSink& part)
{
    const auto& geometry = scene.geometry;
    part (scene.coreArea(), [&] (juce::Graphics& g) { paintCore (g, geometry, scene.core); });

    for (int i = 0; i < geometry.nodeCount; ++i)
    {
        const auto& spoke = scene.spokes[(size_t)i];
        part (scene.spokeArea (i),
              [&] (juce::Graphics& g)
              {
                  // Level raises an unmuted spoke's opacity from 0.08 to 0.46 and its width from
                  // 0.85 to 2.25 px. A muted spoke keeps a flat colour, though its width still
                  // follows the level.
                  g.setColour (spoke.muted ? juce::Colour (0xff191a20) : spoke.colour.withAlpha (0.08f + 0.38f * spoke.level));
                  g.drawLine ({ geometry.centre, geometry.nodeCentre (i) }, 0.85f + 1.4f * spoke.level);
              });
    }

    for (int i = 0; i < geometry.nodeCount; ++i)
        part (scene.nodeArea (i),
              [&] (juce::Graphics& g) {
                  paintNode (g, { geometry.nodeCentre (i), geometry.nodeRadius, i, scene.nodes[(size_t)i] },
                             geometry.diceBadge (i));
              });
}
} // namespace Tindrel
