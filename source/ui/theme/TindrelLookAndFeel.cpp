/*
 * Gives JUCE's stock buttons, combo boxes, knobs and popup menus the kit's look. The constructor
 * loads the palette into JUCE's colour ids, and the draw overrides mostly translate widget state
 * into calls to the shared painters or into direct drawing. For menus, the size, border and paint
 * methods depend on each other's margins, so their numbers must change together. One piece of
 * state, menuTargetArea, carries a menu's target from getParentComponentForMenuOptions to
 * preparePopupMenuWindow.
 */
#include "TindrelLookAndFeel.h"

#include "EditorMenus.h"
#include "EnclosingEditor.h"
#include "HardwareSurfaces.h"
#include "RotaryKnobFace.h"
#include "ShadowLayer.h"
#include "ThemeFont.h"
#include "ThemeGeometry.h"
#include "ThemePalette.h"

namespace Tindrel::Theme
{
namespace
{
    constexpr float kMenuCornerRadius = 11.0f;

    // The nine colours are matched by position to JUCE's scheme: window, widget and menu
    // background, outline, default text and fill, highlighted text and fill, menu text. Reordering
    // them compiles but recolours the widgets.
    juce::LookAndFeel_V4::ColourScheme makeColourScheme()
    {
        return { bgMain, bgCard, bgCard, hairline, textPrimary, bgCardTop, textPrimary, accentSapphire, textRow };
    }

    float textWidth (const juce::Font& font, const juce::String& text)
    {
        return juce::GlyphArrangement::getStringWidth (font, text);
    }
} // namespace

TindrelLookAndFeel::TindrelLookAndFeel() : juce::LookAndFeel_V4 (makeColourScheme())
{
    // These entries override what the base class derived from the scheme. The popup background is
    // transparent because drawPopupMenuBackground paints its own rounded body and leaves the
    // margin around it to the shadow.
    const std::initializer_list<std::pair<int, juce::Colour>> paletteIds{
        { juce::ResizableWindow::backgroundColourId, bgMain },
        { juce::DocumentWindow::textColourId, textPrimary },
        { juce::PopupMenu::backgroundColourId, juce::Colours::transparentBlack },
        { juce::PopupMenu::textColourId, textRow },
        { juce::PopupMenu::headerTextColourId, textMuted },
        { juce::PopupMenu::highlightedBackgroundColourId, bgCardHover },
        { juce::PopupMenu::highlightedTextColourId, textPrimary },
        { juce::AlertWindow::backgroundColourId, bgCard },
        { juce::AlertWindow::textColourId, textRow },
        { juce::AlertWindow::outlineColourId, bevelLight },
        { juce::ListBox::backgroundColourId, bgWell },
        { juce::ListBox::outlineColourId, hairline },
        { juce::TextEditor::backgroundColourId, bgWell },
        { juce::TextEditor::outlineColourId, hairline },
        { juce::TextEditor::textColourId, textPrimary },
        { juce::Label::textColourId, textPrimary },
        { juce::ToggleButton::textColourId, textPrimary },
        { juce::ToggleButton::tickColourId, accentGlacier },
        { juce::ToggleButton::tickDisabledColourId, textDim },
        { juce::ComboBox::backgroundColourId, juce::Colour (0xff151519) },
        { juce::ComboBox::outlineColourId, hairline },
        { juce::ComboBox::textColourId, textPrimary },
        { juce::ComboBox::arrowColourId, textMuted },
        { juce::TextButton::buttonColourId, juce::Colour (0xff212227) },
        { juce::TextButton::buttonOnColourId, accentSapphire },
        { juce::TextButton::textColourOffId, textRow },
        { juce::TextButton::textColourOnId, juce::Colours::white },
    };
    for (const auto& [id, colour] : paletteIds)
        setColour (id, colour);
}

TindrelLookAndFeel::~TindrelLookAndFeel() = default;

void TindrelLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The colour JUCE passes in is ignored. A button or one of its parents can choose its own
    // accent through buttonOnColourId, and a fully transparent one falls back to sapphire.
    auto accent = button.findColour (juce::TextButton::buttonOnColourId, true);
    if (accent.isTransparent())
        accent = accentSapphire;
    // A held button looks the same as a toggled one. The one pixel inset keeps the frame off the
    // component's edge.
    drawHardwareButton (g, button.getLocalBounds().toFloat().reduced (1.0f), button.getToggleState() || shouldDrawButtonAsDown,
                        shouldDrawButtonAsHighlighted, accent, 6.5f, button.isEnabled());
}

void TindrelLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                                         bool shouldDrawButtonAsDown)
{
    g.setFont (makeFont (10.0f, true).withExtraKerningFactor (0.05f));
    // The order matters: disabled wins over toggled, and toggled or pressed wins over hover.
    if (!button.isEnabled())
        g.setColour (textDim);
    else if (button.getToggleState() || shouldDrawButtonAsDown)
        g.setColour (juce::Colours::white);
    else if (shouldDrawButtonAsHighlighted)
        g.setColour (textPrimary);
    else
        g.setColour (textMuted.brighter (0.18f));
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, false);
}

// Owners paint a recessed well behind their text editors.
void TindrelLookAndFeel::fillTextEditorBackground (juce::Graphics&, int, int, juce::TextEditor&) {}

// Empty as well, so the outline colour set for text editors in the constructor isn't painted here.
void TindrelLookAndFeel::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) {}

void TindrelLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // Leaves 7 pixels on the left and right, 5 above and 8 below for the shadow, which falls
    // downwards. A 200 by 150 window gets a body of 186 by 137 at (7, 5).
    const juce::Rectangle<float> body (7.0f, 5.0f, (float)(width - 14), (float)(height - 13));
    if (body.getWidth() < 10.0f || body.getHeight() < 10.0f)
        return;

    juce::Path path;
    path.addRoundedRectangle (body, kMenuCornerRadius);
    // Has to come before the fill, as the shadow is painted only outside the path and the body
    // then covers its inner edge.
    drawDropShadow (
        g, path,
        { { juce::Colour (0xd8000000), 8.0f, { 0.0f, 4.0f }, 0.0f }, { juce::Colour (0x88000000), 2.0f, { 0.0f, 1.0f }, 0.0f } });
    // Both ends share the same x, so the gradient runs straight down the body.
    g.setGradientFill (
        { juce::Colour (0xff212227), 7.0f, 5.0f, juce::Colour (0xff17171b), 7.0f, 5.0f + body.getHeight(), false });
    g.fillPath (path);

    g.setColour (juce::Colour (0xee08080a));
    g.drawRoundedRectangle ({ 7.2f, 5.2f, body.getWidth() - 0.4f, body.getHeight() - 0.4f }, kMenuCornerRadius, 1.0f);
    g.setColour (juce::Colour (0x26ffffff));
    // A faint light line one pixel inside the body; the radius shrinks from 11 to 10.2 so the
    // corners follow the outer ones.
    g.drawRoundedRectangle ({ 8.0f, 6.0f, (float)std::max (0, width - 16), (float)std::max (0, height - 15) }, 10.2f, 0.9f);
}

// The options aren't used, so the panel looks the same whichever of the two forms is called.
void TindrelLookAndFeel::drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height,
                                                             const juce::PopupMenu::Options&)
{
    drawPopupMenuBackground (g, width, height);
}

// Paints one row in layers: background, marker, then the right-hand parts from the edge inwards,
// and last the label in what is left. The geometry starts from row, which is 12 pixels narrower
// than the area on both sides.
void TindrelLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                            const juce::Colour* textColour)
{
    // A separator is just a thin line at mid height, and the remaining arguments are ignored.
    if (isSeparator)
    {
        const auto y = (float)(area.getY() + area.getHeight() / 2);
        g.setColour (juce::Colour (0x18ffffff));
        g.drawLine ((float)area.getX() + 18.0f, y, (float)area.getRight() - 18.0f, y);
        return;
    }

    // Multiplies into the marker, chevron, shortcut and label, so a disabled row fades as a whole.
    const auto a = isActive ? 1.0f : 0.36f;
    const juce::Rectangle<float> row ((float)area.getX() + 12.0f, (float)area.getY() + 1.5f,
                                      (float)std::max (area.getWidth() - 24, 0), (float)std::max (area.getHeight() - 3, 0));

    // Highlighting wins over the tick's fainter tint, and a disabled row never gets the highlight.
    if (isActive && isHighlighted)
    {
        g.setColour (accentSapphire.withAlpha (0.28f));
        g.fillRoundedRectangle (row, 6.0f);
        g.setColour (accentGlacier.withAlpha (0.45f));
        g.drawRoundedRectangle (row.reduced (0.5f), 6.0f, 0.85f);
    }
    else if (isTicked)
    {
        g.setColour (accentSapphire.withAlpha (0.14f));
        g.fillRoundedRectangle (row, 6.0f);
    }

    const juce::Point<float> marker (row.getX() + 11.5f, row.getCentreY());
    // The icon takes the place of the tick dot, so a ticked row with an icon shows its tick only
    // through the tint and the bold label.
    if (icon != nullptr)
        icon->drawWithin (g, juce::Rectangle<float> (12.0f, 12.0f).withCentre (marker), juce::RectanglePlacement::centred, a);
    else if (isTicked)
    {
        g.setColour (accentGlacier.withAlpha (0.32f * a));
        g.fillEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (marker));
        g.setColour (accentGlacier.withAlpha (a));
        g.fillEllipse (juce::Rectangle<float> (4.6f, 4.6f).withCentre (marker));
    }

    // The right limit still free for content; each part drawn moves it left. For an area 240 wide
    // at x = 0 it starts at 218, a chevron brings it to 204, and a 40 wide shortcut chip to 156.
    // The label then gets 121 pixels from x = 35.
    auto right = row.getRight() - 10.0f;
    if (hasSubMenu)
    {
        juce::Path chevron;
        chevron.startNewSubPath (right - 7.0f, marker.y - 3.5f);
        chevron.lineTo (right - 2.8f, marker.y);
        chevron.lineTo (right - 7.0f, marker.y + 3.5f);
        g.setColour ((isHighlighted ? textPrimary : textMuted).withMultipliedAlpha (a));
        g.strokePath (chevron, roundedStroke (1.4f));
        right -= 14.0f;
    }

    if (shortcutKeyText.isNotEmpty())
    {
        const auto chipFont = makeFont (8.8f, true);
        // Rounded up, plus 6 pixels on either side: text 27.3 wide gives a chip of 40.
        const auto chipWidth = std::ceil (textWidth (chipFont, shortcutKeyText)) + 12.0f;
        const juce::Rectangle<float> chip (right - chipWidth, marker.y - 8.0f, chipWidth, 16.0f);
        g.setColour (juce::Colour (0xff131419).withMultipliedAlpha (a));
        g.fillRoundedRectangle (chip, 4.0f);
        g.setColour (juce::Colour (0xff2e3038).withMultipliedAlpha (a));
        g.drawRoundedRectangle (chip.reduced (0.4f), 4.0f, 0.8f);
        g.setColour (textMuted.withMultipliedAlpha (a));
        g.setFont (chipFont);
        g.drawText (shortcutKeyText, chip, juce::Justification::centred, false);
        right -= chipWidth + 8.0f;
    }

    // An item's own colour wins even when the row is highlighted or ticked.
    const auto labelColour = textColour != nullptr                       ? *textColour
                             : (isTicked || (isActive && isHighlighted)) ? textPrimary
                                                                         : textRow;
    g.setColour (labelColour.withMultipliedAlpha (a));
    g.setFont (makeFont (11.4f, isTicked));
    // One line at most, and never given less than 20 pixels, even if the chip and chevron have
    // used up the row.
    g.drawFittedText (
        text,
        { (int)(row.getX() + 23.0f), (int)row.getY(), std::max ((int)(right - row.getX() - 23.0f), 20), (int)row.getHeight() },
        juce::Justification::centredLeft, 1, 0.0f);
}

void TindrelLookAndFeel::drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area, bool isHighlighted,
                                                       const juce::PopupMenu::Item& item, const juce::PopupMenu::Options&)
{
    // A default-constructed colour means the item has none of its own, so null is passed and the
    // row picks its usual colour.
    const auto* colour = item.colour != juce::Colour() ? &item.colour : nullptr;
    // An item with id 0 shows the arrow even for an empty submenu; one with an id of its own needs
    // at least one entry in it.
    const auto hasSubMenu = item.subMenu != nullptr && (item.itemID == 0 || item.subMenu->getNumItems() > 0);
    drawPopupMenuItem (g, area, item.isSeparator, item.isEnabled, isHighlighted, item.isTicked, hasSubMenu, item.text,
                       item.shortcutKeyDescription, item.image.get(), colour);
}

void TindrelLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                     const juce::String& sectionName)
{
    g.setColour (accentGlacier.withAlpha (0.75f));
    g.setFont (makeFont (8.8f, true).withExtraKerningFactor (0.12f));
    // On a row 240 wide the title runs from 21 to 219, the same margin at both ends.
    g.drawFittedText (
        sectionName.toUpperCase(),
        { area.getX() + 21, area.getY() + 2, std::max (area.getWidth() - 30, 0) - 12, std::max (area.getHeight() - 4, 0) },
        juce::Justification::centredLeft, 1);
}

void TindrelLookAndFeel::drawPopupMenuSectionHeaderWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                                const juce::String& sectionName, const juce::PopupMenu::Options&)
{
    drawPopupMenuSectionHeader (g, area, sectionName);
}

// Also the measuring font for getIdealPopupMenuItemSize. It is slightly larger than the 11.4 used
// for drawing labels, which gives the text a little slack.
juce::Font TindrelLookAndFeel::getPopupMenuFont()
{
    return makeFont (11.6f, false);
}

void TindrelLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                    int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 60;
        idealHeight = 9;
        return;
    }
    // Zero or less means no standard height, giving 26; otherwise the height is at least 25, so 20
    // becomes 25 and 30 stays 30.
    idealHeight = standardMenuItemHeight <= 0 ? 26 : std::max (standardMenuItemHeight, 25);
    // Text 150.2 wide gives 151 + 64 = 215, and short texts still get 176. A row without chevron
    // or shortcut uses 57 of the extra 64 for its margins and marker, so changing those insets
    // means changing this number too.
    idealWidth = std::max ((int)std::ceil (textWidth (getPopupMenuFont(), text)), 112) + 64;
}

void TindrelLookAndFeel::getIdealPopupMenuItemSizeWithOptions (const juce::String& text, bool isSeparator,
                                                               int standardMenuItemHeight, int& idealWidth, int& idealHeight,
                                                               const juce::PopupMenu::Options&)
{
    getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
}

// Does more than answer the question: it stores the target area, because preparePopupMenuWindow
// receives only the window. Each menu overwrites the previous value, so it describes just the
// latest one.
juce::Component* TindrelLookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    // JUCE asks this first while building a menu window, and preparePopupMenuWindow last.
    menuTargetArea = options.getTargetScreenArea();
    return options.getParentComponent();
}

// The rounded corners and the shadow need a see-through window.
void TindrelLookAndFeel::preparePopupMenuWindow (juce::Component& window)
{
    window.setOpaque (false);
    // Passes on the area stored for this menu, along with the same border the rows are laid out
    // with.
    placeSubmenuBesideItsRow (window, menuTargetArea, getPopupMenuBorderSize());
}

// Larger than the panel's margins of 5 above and 8 below, so the first row starts 7 pixels inside
// the painted body and the last one ends 4 pixels inside it.
int TindrelLookAndFeel::getPopupMenuBorderSize()
{
    return 12;
}

int TindrelLookAndFeel::getPopupMenuBorderSizeWithOptions (const juce::PopupMenu::Options&)
{
    return getPopupMenuBorderSize();
}

// Left empty so that resizable borders paint no frame.
void TindrelLookAndFeel::drawResizableFrame (juce::Graphics&, int, int, const juce::BorderSize<int>&) {}

void TindrelLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int, int,
                                       juce::ComboBox& box)
{
    // Stays lit while the popup is open, not only while the mouse is down.
    const auto on = isButtonDown || box.isPopupActive();
    const auto hovered = box.isMouseOver();
    drawHardwareButton (g, { 1.0f, 1.0f, (float)std::max (width - 2, 0), (float)std::max (height - 2, 0) }, on, hovered,
                        accentSapphire, 6.5f, box.isEnabled());

    // The arrow is placed from the right edge and ignores the button rectangle JUCE passes in. Its
    // left tip is at width - 14.1, right where the label from positionComboBoxText ends.
    const auto ax = (float)width - 11.5f;
    const auto ay = (float)height / 2.0f;
    juce::Path arrow;
    arrow.addTriangle (ax - 2.6f, ay - 1.4f, ax + 2.6f, ay - 1.4f, ax, ay + 2.2f);
    g.setColour (on || hovered ? textPrimary : textMuted);
    g.fillPath (arrow);
}

juce::Font TindrelLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return makeFont (10.5f, true);
}

void TindrelLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Starts at 8 and ends 14 before the right edge, clear of the arrow: a box 100 wide gives a
    // label from 8 to 86. The width never drops below 10.
    label.setBounds (8, 1, std::max (box.getWidth() - 22, 10), box.getHeight() - 2);
    label.setFont (makeFont (10.5f, true).withExtraKerningFactor (0.02f));
}

juce::PopupMenu::Options TindrelLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    auto options = juce::LookAndFeel_V4::getOptionsForComboBoxPopupMenu (box, label);
    // With a parent set, the menu opens as a child of the editor instead of as a desktop window.
    // If no enclosing editor is found, JUCE's own options stand.
    if (auto* editor = findEnclosingEditor (box))
        options = options.withParentComponent (editor);
    return options;
}

// The start and end angles are ignored, so the knob's sweep is up to drawRotaryKnob. sliderPos is
// the value's position from 0 to 1, and a disabled slider is drawn at 0.42 strength.
void TindrelLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float, float,
                                           juce::Slider& slider)
{
    drawRotaryKnob (g, juce::Rectangle<int> (x, y, width, height).toFloat(), sliderPos, slider.isMouseOver(),
                    slider.isMouseButtonDown(), slider.isEnabled() ? 1.0f : 0.42f);
}
} // namespace Tindrel::Theme
