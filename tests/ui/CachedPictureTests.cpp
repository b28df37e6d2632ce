/*
 * Compares kept pictures with direct drawing, pixel by pixel. Each test paints the same content
 * both ways through paintedOn, on the same background and at the same scale, and bounds the
 * largest channel difference. Counters inside the painters show whether a kept picture was reused
 * or drawn again, which the pixels alone could not tell.
 */
#include "ThemeTestSupport.h"
#include "ui/theme/CachedLayer.h"
#include "ui/theme/HardwareSurfaces.h"
#include "ui/theme/PatchedFrame.h"
#include "ui/theme/TextStamp.h"
#include "ui/theme/ThemeFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>

// The pictures the window keeps between frames must look as the drawing they replace.
namespace
{
using namespace Tindrel;

// Callers draw in a 160 x 60 logical space whatever the scale; at 1.5 the image is 240 x 90 pixels
// and the transform stretches the drawing to fill it.
juce::Image paintedOn (juce::Colour background, const std::function<void (juce::Graphics&)>& paint, float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, (int)(160 * scale), (int)(60 * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.fillAll (background);
    paint (g);
    return image;
}

using ThemeTest::largestChannelDifference;

const juce::Colour kCardColour{ 0xff1d1e24 };

TEST (CachedLayer, CopiesWhatItsPainterDrawsAndPaintsAfreshOnlyForANewKeyOrScale)
{
    int paints = 0;
    const auto card = [&paints] (juce::Graphics& g)
    {
        ++paints;
        Theme::drawHardwareCard (g, { 10.0f, 8.0f, 130.0f, 40.0f }, 9.0f, true, false, juce::Colours::blue);
    };
    // Shared by all the copies below, so each call meets the picture left by the one before.
    Theme::CachedLayer layer;
    const auto copy = [&] (std::uint64_t key, float scale)
    {
        return paintedOn (
            kCardColour,
            [&] (juce::Graphics& g) {
                layer.draw (g, { 0, 0, 160, 60 }, key, card);
            },
            scale);
    };

    const auto direct = paintedOn (kCardColour, card);
    // The direct drawing ran the same counting painter, so its paint is taken off before the layer
    // is measured.
    paints = 0;
    // Copying a picture with soft edges rounds once more than drawing directly.
    EXPECT_LE (largestChannelDifference (copy (1, 1.0f), direct), 2);
    copy (1, 1.0f);
    EXPECT_EQ (paints, 1) << "the same key copies the picture";
    copy (2, 1.0f);
    EXPECT_EQ (paints, 2) << "a new key paints it afresh";
    // The key stays at 2, so only the scale can cause this third paint.
    const auto sharp = copy (2, 2.0f);
    EXPECT_EQ (paints, 3) << "a new display scale paints it afresh";
    EXPECT_EQ (sharp.getWidth(), 320);
}

// Three discs over a card; the first two overlap. Patching where the middle one changed
// draws it and its overlapping neighbour again, leaves the third alone, and looks exactly
// as a frame drawn afresh.
TEST (PatchedFrame, PatchesOnlyThePartsUnderAStaleAreaAndLooksAsAFreshFrame)
{
    // At 1.5 logical edges can fall between pixels, where a badly rounded patch would leave a
    // seam.
    for (const float scale : { 1.0f, 1.5f })
    {
        std::array<juce::Colour, 3> colours{ juce::Colours::red, juce::Colours::green.withAlpha (0.6f), juce::Colours::blue };
        // The first disc ends at x = 50.5 and the second starts at 40.3, so they overlap; the
        // third starts at 104.7, clear of the second's end at 84.3.
        const std::array<juce::Rectangle<float>, 3> discs{ juce::Rectangle<float> (8.5f, 10.2f, 42.0f, 40.0f),
                                                           { 40.3f, 12.0f, 44.0f, 38.5f },
                                                           { 104.7f, 9.0f, 40.0f, 40.0f } };
        int stills = 0;
        std::vector<int> painted;
        const auto still = [&stills] (juce::Graphics& g)
        {
            ++stills;
            g.fillAll (kCardColour);
            Theme::drawHardwareCard (g, { 4.0f, 4.0f, 152.0f, 52.0f }, 9.0f, true, false, juce::Colours::blue);
        };
        const auto parts = [&] (const Theme::PatchedFrame::PartSink& part)
        {
            for (size_t i = 0; i < discs.size(); ++i)
                part (discs[i].getSmallestIntegerContainer().expanded (1),
                      [&, i] (juce::Graphics& g)
                      {
                          painted.push_back ((int)i);
                          g.setColour (colours[i]);
                          g.fillEllipse (discs[i]);
                      });
        };
        const auto drawn = [&] (Theme::PatchedFrame& frame)
        {
            return paintedOn (
                kCardColour,
                [&] (juce::Graphics& g) {
                    frame.draw (g, { 0, 0, 160, 60 }, 0, still, parts);
                },
                scale);
        };

        Theme::PatchedFrame kept (true);
        drawn (kept);
        // The frame cannot see this change by itself: the key passed to draw stays 0, so markStale
        // is what tells it where to repaint.
        colours[1] = juce::Colours::yellow.withAlpha (0.7f);
        kept.markStale (discs[1].getSmallestIntegerContainer().expanded (1));
        // Forgets the discs painted by the first full draw, leaving only those of the patch.
        painted.clear();
        const auto patched = drawn (kept);
        // Disc 0 has to return as well, and first, because the translucent disc 1 blends with what
        // lies under it.
        EXPECT_EQ (painted, (std::vector<int>{ 0, 1 })) << "scale " << scale;
        // Checked before the fresh frame below, which runs the same counter again.
        EXPECT_EQ (stills, 1) << "the still picture is drawn once";

        Theme::PatchedFrame fresh (true);
        // No tolerance here: both pictures come from a PatchedFrame, so patching must not alter a
        // single channel.
        EXPECT_EQ (largestChannelDifference (patched, drawn (fresh)), 0) << "scale " << scale;
    }
}

TEST (TextStamp, LooksAsTheTextItReplaces)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        const auto font = Theme::makeFont (9.0f, true);
        // The alpha of 0xd9 makes the text translucent, so blending with the card colour is
        // compared along with the letter shapes.
        const auto colour = juce::Colour (0xd9c9ccd6);
        const auto direct = paintedOn (
            kCardColour,
            [&] (juce::Graphics& g)
            {
                g.setFont (font);
                g.setColour (colour);
                g.drawText ("RESONATOR", 12, 20, 84, 11, juce::Justification::centred, true);
            },
            scale);
        const auto stamped = paintedOn (
            kCardColour,
            [&] (juce::Graphics& g) {
                // Text, font, colour, area and justification match the direct call, leaving the
                // stamping as the only difference.
                Theme::drawTextStamp (g, "RESONATOR", font, colour, { 12, 20, 84, 11 }, juce::Justification::centred, true);
            },
            scale);
        EXPECT_LE (largestChannelDifference (stamped, direct), 2) << "scale " << scale;
    }
}
} // namespace
