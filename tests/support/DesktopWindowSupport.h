#pragma once

// Puts a component on the test's bare X server as a real window and drives it
// with the server's own test input (XTest), so pointer, popup menus, modal
// state and keyboard focus behave as they do for a user.

#include <juce_gui_basics/juce_gui_basics.h>

namespace TindrelTest
{
void showOnDesktop (juce::Component& window);

// False when the server offers no test input; the caller should then skip.
bool canFakeInput();

// Each call lets the message loop run until the server's events were handled.
void movePointerTo (juce::Component& relativeTo, juce::Point<int> position);
void pressPointer (bool down, int button = 1);
void clickAt (juce::Component& relativeTo, juce::Point<int> position, int button = 1);
void clickCentreOf (juce::Component& target, int button = 1);
// An X key symbol (XK_Escape is 0xff1b, XK_Return 0xff0d), optionally with Control held.
void typeKey (unsigned long keySymbol, bool withControl = false);
} // namespace TindrelTest
