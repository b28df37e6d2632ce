/*
 * Pins down the look of the theme by drawing its helpers into small images and reading single
 * pixels back. Most checks compare two pixels or two renderings, such as inside and outside a
 * shadow or hovered and idle, and a few work out the exact alpha from the drawing formula. Others
 * feed unusable numbers to the helpers and ask only that drawing comes to an end. The embedded
 * images and the icon button's painting are covered too.
 */
#include "ThemeTestSupport.h"

#include "TindrelBinaryData.h"
#include "ui/theme/HardwareIconButton.h"
#include "ui/theme/Theme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace Tindrel;
using namespace Tindrel::Theme;
using ThemeTest::alphaAt;
using ThemeTest::render;

TEST (ThemePalette, HoldsTheFixedHardwareColours)
{
    // The expected values are literals, not the theme's own constants, so a changed colour fails
    // here. Each includes its alpha byte, and all are opaque.
    const std::pair<juce::Colour, juce::uint32> palette[] = {
        { bgMain, 0xff1b1b1e },       { bgRackBay, 0xff141417 },   { bgWell, 0xff0a0a0d },         { bgCard, 0xff1e1e22 },
        { bgCardTop, 0xff222227 },    { bgCardBot, 0xff19191d },   { bgCardHover, 0xff28282e },    { borderSubtle, 0xff101013 },
        { bevelLight, 0xff383940 },   { hairline, 0xff292a30 },    { textPrimary, 0xfff3f3f6 },    { textRow, 0xffd2d3da },
        { textMuted, 0xff8a8c95 },    { textDim, 0xff52545d },     { accentSapphire, 0xff4d82e0 }, { accentGlacier, 0xff76a6f5 },
        { accentSilver, 0xffd8e2f0 }, { accentMint, 0xff6fbfa6 },  { accentIvory, 0xffdcc08e },    { accentRed, 0xffd9646a },
        { recRed, 0xffe54854 },       { accentAmber, 0xffe2b55a }, { midiViolet, 0xff8b74ff },     { midiMappedCyan, 0xff4deeea },
        { heartRed, 0xffe54854 },
    };
    for (const auto& [colour, argb] : palette)
        EXPECT_EQ (colour.getARGB(), argb) << juce::String::toHexString ((juce::int64)argb);
}

TEST (ThemeFont, MakesTheDefaultTypefaceAtTheGivenHeightAndWeight)
{
    const auto bold = makeFont (11.5f, true);
    const auto regular = makeFont (9.0f, false);
    EXPECT_FLOAT_EQ (bold.getHeight(), 11.5f);
    EXPECT_FLOAT_EQ (regular.getHeight(), 9.0f);
    EXPECT_EQ (bold.getTypefaceStyle(), "Bold");
    EXPECT_EQ (regular.getTypefaceStyle(), "Regular");
    EXPECT_EQ (bold.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
}

TEST (AnodizedNoise, IsOneSharedFaintTileFromTheSeededXorshift)
{
    const auto& tile = getAnodizedNoiseTile();
    // Comparing addresses shows that both calls return the same object, so the tile isn't built
    // again for each use.
    EXPECT_EQ (&tile, &getAnodizedNoiseTile());
    ASSERT_EQ (tile.getWidth(), 128);
    ASSERT_EQ (tile.getHeight(), 128);

    // Repeats the generator from the same seed to predict the first pixel. The seed must not be
    // zero, because xorshift would then return zero for ever.
    std::uint32_t state = 0x6C8E9CF5u;
    const auto next = [&state]
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    // Two separate statements fix the order of the draws; inside one expression the compiler could
    // choose either order.
    const auto a = next();
    const auto b = next();
    // Each draw gives 0 to 1 from its low 16 bits, so n runs from -0.5 to 0.5 with values near
    // zero the most common.
    const auto n = ((float)(a & 0xFFFFu) / 65535.0f + (float)(b & 0xFFFFu) / 65535.0f - 1.0f) * 0.5f;
    // The cast drops the fraction: n = 0.4 gives 1.2 and so alpha 1, while n = 0.2 gives 0.6 and
    // leaves the pixel clear.
    const auto expectedAlpha = n >= 0.0f ? (int)(3.0f * n) : (int)(-4.0f * n);
    EXPECT_EQ (alphaAt (tile, 0, 0), expectedAlpha);

    int maxAlpha = 0, paintedPixels = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
        {
            maxAlpha = std::max (maxAlpha, alphaAt (tile, x, y));
            paintedPixels += alphaAt (tile, x, y) > 0 ? 1 : 0;
        }
    // At n = -0.5 the formula reaches its peak of 2, and on the positive side it stays at 1.
    // Roughly 18 percent of the 16384 pixels come out above zero, so 1000 leaves plenty of room.
    EXPECT_LE (maxAlpha, 2);
    EXPECT_GT (paintedPixels, 1000);
}

// Every helper must accept whatever rectangle a layout hands it.
TEST (ThemeDrawing, HelpersSurviveDegenerateAndHugeAreas)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    // Covers an empty area, a negative size, less than a pixel, huge sizes, NaN and infinity, with
    // one ordinary fractional area at the end.
    const juce::Rectangle<float> areas[] = {
        { 0.0f, 0.0f, 0.0f, 0.0f },       { 10.0f, 10.0f, -20.0f, -5.0f }, { 3.0f, 3.0f, 0.5f, 0.5f },
        { -5.0f, -5.0f, 1.0e5f, 1.0e5f }, { 2.0f, 2.0f, 1.0e9f, 3.0f },    { nan, 0.0f, 10.0f, 10.0f },
        { 0.0f, 0.0f, inf, 10.0f },       { 7.3f, 4.1f, 33.7f, 21.9f },
    };
    for (const auto& area : areas)
    {
        const auto image = render (48, 48,
                                   [&] (juce::Graphics& g)
                                   {
                                       drawHardwareCard (g, area, 8.0f, true, false, accentSapphire);
                                       // The radius is made unusable as well: negative here and
                                       // far larger than the area in the well below.
                                       drawHardwareCard (g, area, -3.0f, false, true, accentAmber);
                                       drawHardwareButton (g, area, true, true, accentSapphire, 6.0f, false);
                                       drawRecessedWell (g, area, 1.0e6f, true, accentGlacier);
                                       drawPowerIcon (g, area, textPrimary);
                                       drawGearIcon (g, area, textPrimary);
                                       drawLockIcon (g, area, textPrimary, false);
                                       drawHeartIcon (g, area, heartRed, true);
                                       for (int shape = -1; shape <= 6; ++shape)
                                           drawWaveShapeGlyph (g, area, (LfoShape)shape, textPrimary, 1.2f);
                                       drawRotaryKnob (g, area, nan, true, true, 1.0f);
                                       drawTindrelLogoLockup (g, area.getX(), area.getY(), area.getHeight());
                                   });
        // The real check is that every call above returned.
        EXPECT_TRUE (image.isValid());
    }
}

TEST (ThemeShadows, DropShadowFallsBelowAndFadesWithDistance)
{
    juce::Path square;
    square.addRectangle (20.0f, 20.0f, 20.0f, 20.0f);
    const auto image = render (60, 70,
                               [&] (juce::Graphics& g) {
                                   // A layer holds colour, blur radius, offset and spread. The
                                   // square covers 20 to 40 on both axes, so an offset of 4 puts
                                   // the body of its shadow at y = 24 to 44.
                                   drawDropShadow (g, square, { { juce::Colours::black, 6.0f, { 0.0f, 4.0f }, 0.0f } });
                               });
    EXPECT_GT (alphaAt (image, 30, 30), 240);                          // under the shape
    // Row 43 is still within the shifted shadow, whereas row 17 lies about 6 px above its top.
    EXPECT_GT (alphaAt (image, 30, 43), alphaAt (image, 30, 17));      // offset downwards
    EXPECT_GT (alphaAt (image, 30, 43), alphaAt (image, 30, 48));      // fading outwards
    EXPECT_EQ (alphaAt (image, 30, 62), 0);                            // beyond the blur
    // Pixel centres 17.5 and 42.5 are both 2.5 px outside the square, so without a sideways offset
    // they should match.
    EXPECT_NEAR (alphaAt (image, 17, 30), alphaAt (image, 42, 30), 2); // symmetric sideways
}

TEST (ThemeShadows, UnusableLayersDrawNothingOrAClampedShadow)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    juce::Path square;
    square.addRectangle (20.0f, 20.0f, 20.0f, 20.0f);
    const auto image = render (60, 60,
                               [&] (juce::Graphics& g)
                               {
                                   // Tries NaN in each number, then a huge blur with a huge
                                   // negative spread, a negative blur and finally an empty path. A
                                   // layer that can't be drawn must not upset the ones after it.
                                   drawDropShadow (g, square,
                                                   { { juce::Colours::black, nan, { nan, 1.0e9f }, nan },
                                                     { juce::Colours::black, 1.0e9f, {}, -1.0e9f } });
                                   drawInnerShadow (g, square, { { juce::Colours::black, -5.0f, { nan, nan }, 1.0e9f } });
                                   drawDropShadow (g, juce::Path(), { { juce::Colours::black, 4.0f, {}, 0.0f } });
                               });
    EXPECT_TRUE (image.isValid());
}

TEST (ThemeShadows, SpreadGrowsTheShadow)
{
    juce::Path square;
    square.addRectangle (20.0f, 20.0f, 20.0f, 20.0f);
    const auto shadowAt = [&] (float spread)
    {
        const auto image = render (60, 60,
                                   [&] (juce::Graphics& g) {
                                       drawDropShadow (g, square, { { juce::Colours::black, 2.0f, {}, spread } });
                                   });
        // Row 44 is about 4.5 px below the square. A spread of 5 moves the shadow's edge to y = 45
        // and covers it, while a blur of 2 alone barely gets there.
        return alphaAt (image, 30, 44);
    };
    EXPECT_GT (shadowAt (5.0f), shadowAt (0.0f) + 100);
}

TEST (ThemeShadows, InnerShadowStaysInsideAndDarkensTheLitEdge)
{
    juce::Path square;
    square.addRectangle (10.0f, 10.0f, 40.0f, 30.0f);
    const auto image = render (60, 50,
                               [&] (juce::Graphics& g) {
                                   drawInnerShadow (g, square, { { juce::Colours::black, 6.0f, { 0.0f, 2.0f }, 0.0f } });
                               });
    EXPECT_FALSE (ThemeTest::hasInkOutside (image, { 10, 10, 40, 30 }));
    EXPECT_GT (alphaAt (image, 30, 10), 150);
    // Both rows are 1.5 px from their edge, top and bottom, so only the downward offset can make
    // the upper one darker.
    EXPECT_GT (alphaAt (image, 30, 11), alphaAt (image, 30, 38));
    EXPECT_LT (alphaAt (image, 30, 25), 10);
}

TEST (ThemeDrawing, CardCastsAShadowAndCarriesItsGradient)
{
    const auto image = render (80, 80,
                               [] (juce::Graphics& g) {
                                   drawHardwareCard (g, { 10.0f, 10.0f, 60.0f, 50.0f }, 8.0f, true, false, accentSapphire);
                               });
    EXPECT_EQ (alphaAt (image, 40, 35), 255);
    EXPECT_GT (alphaAt (image, 40, 63), 20); // the shadow under the bottom edge
    // The samples lie close to the top and bottom edges, where the gradient differs most.
    EXPECT_GT (image.getPixelAt (40, 14).getBrightness(), image.getPixelAt (40, 56).getBrightness());
}

TEST (ThemeDrawing, DisabledKeyDrawsAtReducedAlphaAndHoverBrightensTheFace)
{
    const juce::Rectangle<float> area (10.0f, 10.0f, 40.0f, 20.0f);
    const auto key = [&] (bool hovered, bool enabled)
    {
        return render (60, 40,
                       [&] (juce::Graphics& g) { drawHardwareButton (g, area, false, hovered, accentSapphire, 6.0f, enabled); });
    };
    const auto enabled = key (false, true);
    const auto disabled = key (false, false);
    EXPECT_EQ (alphaAt (enabled, 9, 20), 0xd8); // the rim, one pixel outside the face
    // The whole key fades to 0.42, so the rim drops from 216 to about 91.
    EXPECT_NEAR (alphaAt (disabled, 9, 20), 0xd8 * 0.42, 2);
    // Face and rim are faded one by one and then overlap. The rim covers 0.42 x 216 / 255 = 0.356
    // and the face 0.42, which together give 1 - 0.58 x 0.644 = 0.626, or an alpha of about 160.
    EXPECT_NEAR (alphaAt (disabled, 30, 20), 255 * (1.0 - 0.58 * (1.0 - 0.42 * 0xd8 / 255.0)), 3); // face over rim
    EXPECT_GT (key (true, true).getPixelAt (30, 20).getBrightness(), enabled.getPixelAt (30, 20).getBrightness());
    EXPECT_EQ (key (true, false).getPixelAt (30, 20), disabled.getPixelAt (30, 20)); // no hover face when disabled
}

TEST (ThemeDrawing, OnlyWellsLargerThan26By16GetTheInnerShadow)
{
    const auto topInsideBrightness = [] (float width, float height)
    {
        const auto image = render (60, 60,
                                   [&] (juce::Graphics& g) {
                                       drawRecessedWell (g, { 10.0f, 10.0f, width, height }, 2.0f, false, accentSapphire);
                                   });
        // Two pixels below the top edge in the middle column, where an inner shadow shows. Widths
        // 26 and 27 both halve to 13, so the same pixel is compared.
        return image.getPixelAt (10 + (int)width / 2, 12).getBrightness();
    };
    // 27 x 17 is the smallest whole size above both limits. Each comparison takes one side back to
    // its limit, which shows that both have to be exceeded.
    EXPECT_LT (topInsideBrightness (27.0f, 17.0f), topInsideBrightness (26.0f, 17.0f) - 0.01f);
    EXPECT_LT (topInsideBrightness (27.0f, 17.0f), topInsideBrightness (27.0f, 16.0f) - 0.01f);
}

TEST (ThemeIcons, OpenLockLiftsTheRightLegOfTheShackle)
{
    // 40 x 40 area: shackle radius 6.72 around x = 20, body top at y = 17.48.
    const auto rightLegInk = [] (bool closed)
    {
        const auto image = render (40, 40,
                                   [&] (juce::Graphics& g) {
                                       drawLockIcon (g, { 0.0f, 0.0f, 40.0f, 40.0f }, juce::Colours::white, closed);
                                   });
        // The right leg is centred at x = 20 + 6.72 = 26.72, inside pixel column 26, and row 15 is
        // just above the body. Lifting the leg leaves that pixel clear.
        return alphaAt (image, 26, 15);
    };
    EXPECT_GT (rightLegInk (true), 150);
    EXPECT_EQ (rightLegInk (false), 0);
}

TEST (ThemeBinaryData, LooksUpBothImagesByResourceName)
{
    // Starts at -1 so that a size written by the lookup can be told from one left untouched.
    int size = -1;
    EXPECT_EQ (TindrelBinaryData::getNamedResource ("LogoLockup_png", size), TindrelBinaryData::LogoLockup_png);
    EXPECT_EQ (size, 5964);
    EXPECT_EQ (TindrelBinaryData::getNamedResource ("AppIconSmall_png", size), TindrelBinaryData::AppIconSmall_png);
    EXPECT_EQ (size, 14806);
    // Names must match exactly: the file name with its dot and the lower-case spelling are both
    // unknown. A miss returns null and sets the size to 0.
    for (const char* unknown : { "", "LogoLockup.png", "logolockup_png", "Nothing" })
    {
        size = -1;
        EXPECT_EQ (TindrelBinaryData::getNamedResource (unknown, size), nullptr) << unknown;
        EXPECT_EQ (size, 0);
    }
    EXPECT_STREQ (TindrelBinaryData::getNamedResourceOriginalFilename ("LogoLockup_png"), "LogoLockup.png");
    EXPECT_STREQ (TindrelBinaryData::getNamedResourceOriginalFilename ("AppIconSmall_png"), "AppIconSmall.png");
    EXPECT_EQ (TindrelBinaryData::getNamedResourceOriginalFilename ("Other"), nullptr);

    const auto logo = juce::ImageCache::getFromMemory (TindrelBinaryData::LogoLockup_png, TindrelBinaryData::LogoLockup_pngSize);
    const auto icon =
        juce::ImageCache::getFromMemory (TindrelBinaryData::AppIconSmall_png, TindrelBinaryData::AppIconSmall_pngSize);
    // The logo test below relies on this size of 500 x 161 for its scaling.
    EXPECT_EQ (logo.getBounds(), juce::Rectangle<int> (500, 161));
    EXPECT_EQ (icon.getBounds(), juce::Rectangle<int> (128, 128));
    EXPECT_TRUE (logo.hasAlphaChannel());
}

TEST (ThemeDrawing, LogoIsScaledToHeightAndShiftedLeftByItsMargin)
{
    const auto image = render (140, 70, [] (juce::Graphics& g) { drawTindrelLogoLockup (g, 24.0f, 34.0f, 23.0f); });
    // The height of 23 stands for 145 of the 161 source rows, so the scale is about 0.159 and the
    // full image is drawn 25.5 px high.
    const auto scale = 23.0f / 145.0f;
    // The source is centred on y = 34, as 80.5 is half of 161, which puts its top near 21.2. The 8
    // px margin moves the left side from 24 to about 22.7.
    const juce::Rectangle<float> drawn (24.0f - 8.0f * scale, 34.0f - 80.5f * scale, 500.0f * scale, 161.0f * scale);
    // The enclosing whole-pixel rectangle is used so that smoothed edge pixels count as inside.
    EXPECT_FALSE (ThemeTest::hasInkOutside (image, drawn.getSmallestIntegerContainer()));
    EXPECT_TRUE (ThemeTest::hasInkInside (image, drawn.toNearestInt()));
}

class HardwareIconButtonPaint : public ::testing::Test
{
protected:
    // Calls paintButton with the hover and press flags given as arguments, so no real mouse state
    // is needed.
    static juce::Image paint (HardwareIconButton& button, bool highlighted, bool down)
    {
        button.setBounds (0, 0, 28, 28);
        return render (28, 28, [&] (juce::Graphics& g) { button.paintButton (g, highlighted, down); });
    }
};

TEST_F (HardwareIconButtonPaint, CloseCrossTurnsRedOnHover)
{
    HardwareIconButton close ("CloseModal", HardwareIconButton::IconKind::Close);
    // Pixel 13 is next to the middle of the 28 px button, where the two strokes of the cross meet.
    const auto idle = paint (close, false, false).getPixelAt (13, 13);
    const auto hovered = paint (close, true, false).getPixelAt (13, 13);
    EXPECT_GE (idle.getBlue(), idle.getRed());
    EXPECT_GT (hovered.getRed(), hovered.getBlue() + 40);
}

TEST_F (HardwareIconButtonPaint, ToggledLockKeyShowsAWhiteClosedPadlockOnAnAccentFace)
{
    HardwareIconButton lock ("VoiceLock", HardwareIconButton::IconKind::Lock);
    lock.accent = accentAmber;
    EXPECT_EQ (lock.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    // Icon area 18 x 18 at (5, 5): the closed shackle's right leg runs down x = 17.02 to the body top at y = 12.87.
    const auto pressed = paint (lock, false, true);
    // Set silently, so only the painted state changes and no click handler is involved.
    lock.setToggleState (true, juce::dontSendNotification);
    const auto toggled = paint (lock, false, false);
    const auto rightLeg = toggled.getPixelAt (17, 11);
    EXPECT_GT (rightLeg.getBrightness(), pressed.getPixelAt (17, 11).getBrightness() + 0.2f); // held down: open shackle
    EXPECT_NEAR (rightLeg.getRed(), rightLeg.getBlue(), 40);                                  // white over the amber face
    // This pixel is on the face, left of the padlock, so it shows the amber accent with much more
    // red than blue.
    EXPECT_GT (toggled.getPixelAt (5, 20).getRed(), toggled.getPixelAt (5, 20).getBlue() + 30);
}
