/*
 * Replaces the hooks through which JUCE components ask their look-and-feel to paint, measure and
 * place their parts. Nothing here is called directly: a component that uses this object calls a
 * hook while it paints or lays itself out. Popup menus pass through several hooks in turn, for
 * item sizes, window set-up, background and rows, so a change to a font or border has to agree
 * across them.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tindrel::Theme
{
// JUCE's V4 look under the editor's palette, with text buttons, popup menus,
// combo boxes and rotary sliders redrawn in the hardware style.
class TindrelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TindrelLookAndFeel();
    // Components must stop using this object before it is destroyed; JUCE asserts in debug builds
    // when one still refers to it.
    ~TindrelLookAndFeel() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    // JUCE paints this after the editor's content, while the background fill comes before it, so
    // an outline lies over the text.
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuBackgroundWithOptions (juce::Graphics&, int width, int height, const juce::PopupMenu::Options&) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    // JUCE's menu windows call the WithOptions forms, and the stock versions of those forward to
    // the plain ones. Both forms are overridden, so a change to one should be checked against the
    // other.
    void drawPopupMenuItemWithOptions (juce::Graphics&, const juce::Rectangle<int>& area, bool isHighlighted,
                                       const juce::PopupMenu::Item&, const juce::PopupMenu::Options&) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area, const juce::String& sectionName) override;
    void drawPopupMenuSectionHeaderWithOptions (juce::Graphics&, const juce::Rectangle<int>& area,
                                                const juce::String& sectionName, const juce::PopupMenu::Options&) override;
    juce::Font getPopupMenuFont() override;
    // The size is handed back through the two references. A standardMenuItemHeight of zero or less
    // means that the menu asked for no fixed row height.
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight, int& idealWidth,
                                    int& idealHeight) override;
    void getIdealPopupMenuItemSizeWithOptions (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                               int& idealWidth, int& idealHeight, const juce::PopupMenu::Options&) override;
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;
    void preparePopupMenuWindow (juce::Component&) override;
    int getPopupMenuBorderSize() override;
    int getPopupMenuBorderSizeWithOptions (const juce::PopupMenu::Options&) override;
    // Menus inside the editor would get JUCE's square frame around their rounded body.
    void drawResizableFrame (juce::Graphics&, int width, int height, const juce::BorderSize<int>&) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

    // sliderPos is a proportion from 0 to 1, and the angles are radians clockwise from the top.
    // With angles of 1.2 pi and 2.8 pi, a position of 0.5 gives 2 pi, which points straight up.
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle,
                           float rotaryEndAngle, juce::Slider&) override;

private:
    // The screen area the menu window being built hangs from: its row, for a submenu.
    juce::Rectangle<int> menuTargetArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TindrelLookAndFeel)
};
} // namespace Tindrel::Theme
