/*
 * Checks the application's look and feel and its rotary knob drawing without opening a window.
 * Helpers are called directly for sizes, tick counts and cache keys, while painting goes into
 * off-screen images whose alpha or brightness is sampled at chosen pixels. Those pixels follow
 * from the layout, so moving a marker, margin or tick ring means working them out again. The
 * sprite tests also compare addresses, since the cache has to hand out the same image for equal
 * keys.
 */
#include "ThemeTestSupport.h"

#include "plugin/PluginProcessor.h"
#include "ui/theme/RotaryKnobFace.h"
#include "ui/theme/ThemePalette.h"
#include "ui/theme/TindrelLookAndFeel.h"

#include <gtest/gtest.h>

using namespace Tindrel::Theme;
using ThemeTest::alphaAt;
using ThemeTest::render;

// Looks colours up by numeric id, as JUCE's widgets do. The id goes into the failure message in
// hexadecimal so that the wrong entry can be found in the table.
TEST (TindrelLookAndFeel, SetsThePaletteAsJuceColourIds)
{
    TindrelLookAndFeel lookAndFeel;
    const std::pair<int, juce::uint32> colours[] = {
        { 0x1005700, 0xff1b1b1e }, { 0x1005701, 0xfff3f3f6 }, { 0x1000700, 0x00000000 }, { 0x1000600, 0xffd2d3da },
        { 0x1000601, 0xff8a8c95 }, { 0x1000900, 0xff28282e }, { 0x1000800, 0xfff3f3f6 }, { 0x1001800, 0xff1e1e22 },
        { 0x1001810, 0xffd2d3da }, { 0x1001820, 0xff383940 }, { 0x1002800, 0xff0a0a0d }, { 0x1002810, 0xff292a30 },
        { 0x1000200, 0xff0a0a0d }, { 0x1000205, 0xff292a30 }, { 0x1000201, 0xfff3f3f6 }, { 0x1000281, 0xfff3f3f6 },
        { 0x1006501, 0xfff3f3f6 }, { 0x1006502, 0xff76a6f5 }, { 0x1006503, 0xff52545d }, { 0x1000b00, 0xff151519 },
        { 0x1000c00, 0xff292a30 }, { 0x1000a00, 0xfff3f3f6 }, { 0x1000e00, 0xff8a8c95 }, { 0x1000100, 0xff212227 },
        { 0x1000101, 0xff4d82e0 }, { 0x1000102, 0xffd2d3da }, { 0x1000103, 0xffffffff },
    };
    for (const auto& [id, argb] : colours)
        EXPECT_EQ (lookAndFeel.findColour (id).getARGB(), argb) << juce::String::toHexString (id);

    using Ui = juce::LookAndFeel_V4::ColourScheme::UIColour;
    // The colour scheme is a separate store from the ids above, so it has to be set to the same
    // palette on its own.
    auto scheme = lookAndFeel.getCurrentColourScheme();
    EXPECT_EQ (scheme.getUIColour (Ui::windowBackground), bgMain);
    EXPECT_EQ (scheme.getUIColour (Ui::defaultFill), bgCardTop);
    EXPECT_EQ (scheme.getUIColour (Ui::highlightedFill), accentSapphire);
    EXPECT_EQ (scheme.getUIColour (Ui::menuText), textRow);
}

// A standard height of 0 means none was given and yields 26, a height of 20 is raised to 25, and
// 30 is kept. A separator is 60 x 9 whatever the height. Short texts share the minimum width of
// 176, which the long label has to exceed.
TEST (TindrelLookAndFeel, SizesPopupMenuItems)
{
    TindrelLookAndFeel lookAndFeel;
    struct Case
    {
        const char* text;
        bool separator;
        int standardHeight, width, height;
    };
    for (const auto& c : { Case{ "Reset", false, 0, 176, 26 }, Case{ "Reset", false, 20, 176, 25 },
                           Case{ "Reset", false, 30, 176, 30 }, Case{ "", true, 30, 60, 9 } })
    {
        int width = 0, height = 0;
        lookAndFeel.getIdealPopupMenuItemSize (c.text, c.separator, c.standardHeight, width, height);
        EXPECT_EQ (width, c.width) << c.text << " " << c.standardHeight;
        EXPECT_EQ (height, c.height) << c.text << " " << c.standardHeight;
    }
    int width = 0, height = 0;
    lookAndFeel.getIdealPopupMenuItemSize (juce::String::repeatedString ("Long label ", 8), false, 0, width, height);
    EXPECT_GT (width, 176);
    EXPECT_EQ (lookAndFeel.getPopupMenuBorderSize(), 12);
}

// The menu border is 12 px, so a body needs at least 24 px in both directions. The two small menus
// miss that by one pixel in width and two in height; painting must then skip the body instead of
// using a negative size.
TEST (TindrelLookAndFeel, TinyPopupMenusPaintNoBody)
{
    TindrelLookAndFeel lookAndFeel;
    const auto paint = [&] (int w, int h)
    { return render (w, h, [&] (juce::Graphics& g) { lookAndFeel.drawPopupMenuBackground (g, w, h); }); };
    EXPECT_FALSE (ThemeTest::hasInkInside (paint (23, 40), { 0, 0, 23, 40 }));
    EXPECT_FALSE (ThemeTest::hasInkInside (paint (40, 22), { 0, 0, 40, 22 }));
    const auto menu = paint (200, 100);
    EXPECT_EQ (alphaAt (menu, 100, 50), 255);
    EXPECT_EQ (alphaAt (menu, 0, 0), 0); // see-through corner
}

TEST (TindrelLookAndFeel, InactiveTickedItemFadesAndIsNeverHighlighted)
{
    TindrelLookAndFeel lookAndFeel;
    const juce::Rectangle<int> area (0, 0, 200, 26);
    // The item is ticked and has no submenu, shortcut or icon, so the images differ only through
    // the active and highlighted flags.
    const auto item = [&] (bool active, bool highlighted)
    {
        return render (
            200, 26,
            [&] (juce::Graphics& g)
            { lookAndFeel.drawPopupMenuItem (g, area, false, active, highlighted, true, false, "Lock", "", nullptr, nullptr); });
    };
    // The marker's inner dot sits at (12 + 11.5, 13).
    EXPECT_EQ (item (false, true).getPixelAt (50, 3), item (false, false).getPixelAt (50, 3));
    // Pixel (23, 13) lies on the marker's dot, while (50, 3) in the other checks lies near the top
    // of the row and shows the background.
    EXPECT_GT (alphaAt (item (true, false), 23, 13), 200);
    EXPECT_LT (alphaAt (item (false, false), 23, 13), 140);
    EXPECT_GT (alphaAt (item (true, true), 50, 3), alphaAt (item (true, false), 50, 3)); // highlighted row is stronger
}

// A combo box menu is parented to the editor found above the box in the component tree, however
// deeply it is nested. Without an editor there is no parent, and the options must still be usable.
TEST (TindrelLookAndFeel, ComboBoxMenusOpenInsideTheEnclosingEditor)
{
    // The constructors of AudioProcessorEditor are protected, so a bare editor needs a subclass.
    struct PlainEditor : juce::AudioProcessorEditor
    {
        explicit PlainEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) {}
    };
    Tindrel::TindrelAudioProcessor processor;
    PlainEditor editor (processor);
    juce::Component panel;
    juce::ComboBox box;
    juce::Label label;
    TindrelLookAndFeel lookAndFeel;

    // The box has no parent yet, so the search for an editor ends empty.
    EXPECT_EQ (lookAndFeel.getOptionsForComboBoxPopupMenu (box, label).getParentComponent(), nullptr);
    editor.addAndMakeVisible (panel);
    panel.addAndMakeVisible (box);
    EXPECT_EQ (lookAndFeel.getOptionsForComboBoxPopupMenu (box, label).getParentComponent(), &editor);
    panel.removeChildComponent (&box);
    editor.removeChildComponent (&panel);
}

// The ring gets denser at a diameter of 56. Both versions have four major steps, 16 / 4 and 20 /
// 5, so the first and last ticks are major ones; changing a count without its divisor would break
// that.
TEST (RotaryKnobFace, TickRingDependsOnTheKnobSize)
{
    EXPECT_EQ (rotaryKnobTickCount (55.0f), 17);
    EXPECT_EQ (rotaryKnobMajorTickEvery (55.0f), 4);
    EXPECT_EQ (rotaryKnobTickCount (56.0f), 21);
    EXPECT_EQ (rotaryKnobMajorTickEvery (56.0f), 5);
}

// A tick is lit once the value reaches its share of the ring: at 0.5, tick 10 of 21 sits at 10 /
// 20 and tick 8 of 17 at 8 / 16. Tick 0 would be lit even at rest by that rule, so values up to
// 0.003 light none.
TEST (RotaryKnobFace, LightsTicksUpToTheValue)
{
    struct Case
    {
        float proportion;
        int count, lastLit; // -1: none lit
    };
    for (const auto& c : { Case{ 0.0f, 21, -1 }, Case{ 0.003f, 17, -1 }, Case{ 0.004f, 21, 0 }, Case{ 0.5f, 21, 10 },
                           Case{ 0.5f, 17, 8 }, Case{ 1.0f, 17, 16 }, Case{ 1.0f, 21, 20 } })
        for (int tick = 0; tick < c.count; ++tick)
            EXPECT_EQ (isRotaryKnobTickLit (tick, c.count, c.proportion), tick <= c.lastLit)
                << "proportion " << c.proportion << " tick " << tick << " of " << c.count;
}

TEST (RotaryKnobFace, SpritesAreCachedPerDiameterHoverAndClampedScale)
{
    // The diameter sits above four low bits, which hold the scale and the hover flag: 43 * 16 + 4
    // = 692, and 693 with hover. The scale is held to 2 to 4 and so never spills into the
    // diameter, which is held to 24 to 140.
    EXPECT_EQ (rotaryKnobSpriteKey (43, false, 2), (43 << 4) + (2 << 1));
    EXPECT_EQ (rotaryKnobSpriteKey (43, true, 2), (43 << 4) + (2 << 1) + 1);
    EXPECT_EQ (rotaryKnobSpriteKey (500, false, 9), rotaryKnobSpriteKey (140, false, 4));
    EXPECT_EQ (rotaryKnobSpriteKey (-3, false, 0), rotaryKnobSpriteKey (24, false, 2));

    // The reference is kept while further sprites are baked, so the cache must not move or drop
    // its entries when it grows.
    const auto& sprite = getBakedRotaryKnobSprite (43, false, 2);
    EXPECT_EQ (&sprite, &getBakedRotaryKnobSprite (43, false, 2));
    EXPECT_EQ (&sprite, &getBakedRotaryKnobSprite (43, false, 1));
    EXPECT_EQ (&getBakedRotaryKnobSprite (43, false, 5), &getBakedRotaryKnobSprite (43, false, 4));
    EXPECT_NE (&sprite, &getBakedRotaryKnobSprite (43, true, 2));
    EXPECT_EQ (sprite.getWidth(), 148); // face 86 px plus a 31 px shadow margin each side

    // The hover twin has a lighter body top.
    const auto& hover = getBakedRotaryKnobSprite (43, true, 2);
    // The face starts 31 px down, so (74, 34) is on the centre line, 3 px below its top edge.
    EXPECT_GT (hover.getPixelAt (74, 34).getBrightness(), sprite.getPixelAt (74, 34).getBrightness());
}

TEST (RotaryKnobFace, DisabledKnobDrawsAtReducedAlpha)
{
    const auto knob = [] (float alpha)
    {
        return render (60, 60,
                       [&] (juce::Graphics& g) {
                           drawRotaryKnob (g, { 0.0f, 0.0f, 60.0f, 60.0f }, 0.5f, false, false, alpha);
                       });
    };
    EXPECT_EQ (alphaAt (knob (1.0f), 30, 36), 255);
    EXPECT_NEAR (alphaAt (knob (0.42f), 30, 36), 0.42 * 255, 4);
}

TEST (RotaryKnobFace, LitTicksAreBrighterThanUnlitOnes)
{
    // The ring's radius is 0.44 of the size, so the last tick lies 18 px right of and below the
    // centre, at pixel (48, 48). At 1.0 it is lit and at 0.5 it is not, which makes the two images
    // comparable at one point.
    const auto lastTick = [] (float proportion)
    {
        // Tick 20 of 21 points to the lower right at 45 degrees below the horizontal.
        const auto image = render (60, 60,
                                   [&] (juce::Graphics& g) {
                                       drawRotaryKnob (g, { 0.0f, 0.0f, 60.0f, 60.0f }, proportion, false, false, 1.0f);
                                   });
        return image.getPixelAt (30 + (int)(0.44f * 60.0f * 0.7071f), 30 + (int)(0.44f * 60.0f * 0.7071f));
    };
    EXPECT_GT (lastTick (1.0f).getBrightness(), lastTick (0.5f).getBrightness() + 0.25f);
}
