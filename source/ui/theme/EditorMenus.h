#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Tindrel::Theme
{
// Shows a menu with the look of the component it opens inside (the options' parent).
// JUCE chooses a menu window's look before the window joins that parent, so a menu
// without its own look is prepared by the default one: an opaque, white-cornered
// window wherever the desktop cannot blend windows.
void showMenuInParent (juce::PopupMenu menu, const juce::PopupMenu::Options& options, std::function<void (int)> onResult);

// A submenu window opens to the right of its parent menu where the parent's window has
// room (else to the left), with its first item level with the row it hangs from.
// Windows that hang from no row of an open menu are left where JUCE put them.
void placeSubmenuBesideItsRow (juce::Component& window, juce::Rectangle<int> rowOnScreen, int border);
} // namespace Tindrel::Theme
