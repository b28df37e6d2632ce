/*
 * Shows popup menus with their parent's look and places submenu windows beside the row they hang
 * from. A submenu window is handed just the row's screen bounds, so its parent menu is found by
 * searching the neighbouring windows for an item with exactly those bounds.
 */
#include "EditorMenus.h"

namespace Tindrel::Theme
{
namespace
{
    // The menu window, beside `window` in the same parent, that holds the row.
    juce::Component* findMenuHolding (const juce::Component& window, juce::Rectangle<int> rowOnScreen)
    {
        auto* parent = window.getParentComponent();
        if (parent == nullptr)
            return nullptr;
        // Sharing the window's component name is what marks a sibling as another menu.
        for (auto* sibling : parent->getChildren())
            if (sibling != &window && sibling->getName() == window.getName() && sibling->isVisible())
                for (auto* item : sibling->getChildren())
                    if (item->getScreenBounds() == rowOnScreen)
                        return sibling;
        return nullptr;
    }
} // namespace

void showMenuInParent (juce::PopupMenu menu, const juce::PopupMenu::Options& options, std::function<void (int)> onResult)
{
    if (auto* parent = options.getParentComponent())
        menu.setLookAndFeel (&parent->getLookAndFeel());
    menu.showMenuAsync (options, std::move (onResult));
}

void placeSubmenuBesideItsRow (juce::Component& window, juce::Rectangle<int> rowOnScreen, int border)
{
    auto* parent = window.getParentComponent();
    auto* menu = findMenuHolding (window, rowOnScreen);
    if (parent == nullptr || menu == nullptr)
        return;

    // The rounded bodies sit `border` inside their windows, so the windows overlap by one border.
    const auto width = window.getWidth();
    const auto height = window.getHeight();
    const auto rightOfMenu = menu->getRight() - border;
    // In a parent 800 wide, a menu from 500 to 660 with border 6 puts a 200 wide submenu at 654.
    // That would end at 854, so it goes left to 306.
    const auto x = rightOfMenu + width <= parent->getWidth() ? rightOfMenu : juce::jmax (0, menu->getX() - width + border);
    const auto row = parent->getLocalArea (nullptr, rowOnScreen);
    // The inner jmax keeps the upper limit from going negative when the submenu is taller than the
    // parent; it then starts at the top.
    const auto y = juce::jlimit (0, juce::jmax (0, parent->getHeight() - height), row.getY() - border);
    window.setTopLeftPosition (x, y);
}
} // namespace Tindrel::Theme
