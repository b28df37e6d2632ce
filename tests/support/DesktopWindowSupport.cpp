#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "DesktopWindowSupport.h"

#include <initializer_list>

namespace TindrelTest
{
namespace
{
    juce::XWindowSystem& windowSystem()
    {
        return *juce::XWindowSystem::getInstance();
    }
    ::Display* display()
    {
        return windowSystem().getDisplay();
    }
    juce::X11Symbols& x11()
    {
        return *juce::X11Symbols::getInstance();
    }

    // Without a window manager the server lacks the atoms JUCE only looks up
    // (and then hands to the server as 0 when it makes a window), so they are
    // created and JUCE's table of atoms is read again.
    void createWindowManagerAtoms()
    {
        static bool created = false;
        if (created || display() == nullptr)
            return;
        created = true;

        for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                  "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            x11().xInternAtom (display(), name, False);
        const_cast<juce::XWindowSystemUtilities::Atoms&> (windowSystem().getAtoms()) =
            juce::XWindowSystemUtilities::Atoms (display());
    }

    struct TestInput
    {
        TestInput()
        {
            if (!library.open ("libXtst.so.6"))
                return;
            motion = reinterpret_cast<decltype (motion)> (library.getFunction ("XTestFakeMotionEvent"));
            button = reinterpret_cast<decltype (button)> (library.getFunction ("XTestFakeButtonEvent"));
            key = reinterpret_cast<decltype (key)> (library.getFunction ("XTestFakeKeyEvent"));
        }

        bool available() const { return motion != nullptr && button != nullptr && key != nullptr && display() != nullptr; }

        juce::DynamicLibrary library;
        int (*motion) (::Display*, int, int, int, unsigned long) = nullptr;
        int (*button) (::Display*, unsigned int, int, unsigned long) = nullptr;
        int (*key) (::Display*, unsigned int, int, unsigned long) = nullptr;
    };

    TestInput& testInput()
    {
        static TestInput input;
        return input;
    }

    // Sends the requests and runs the message loop long enough for JUCE to read and deliver
    // the server's events. (XSync would pull those events into Xlib's queue, where JUCE,
    // waiting on the connection's socket, would not see them.)
    void settle()
    {
        x11().xFlush (display());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (80);
    }
} // namespace

void showOnDesktop (juce::Component& window)
{
    createWindowManagerAtoms();
    window.addToDesktop (0);
    window.setVisible (true);
    window.toFront (true);
    settle();
    window.grabKeyboardFocus();
    settle();
}

bool canFakeInput()
{
    return testInput().available();
}

void movePointerTo (juce::Component& relativeTo, juce::Point<int> position)
{
    // JUCE's physical pixels equal its logical ones at the test's scale of 1.
    const auto onScreen = relativeTo.localPointToGlobal (position);
    testInput().motion (display(), -1, onScreen.x, onScreen.y, 0);
    settle();
}

void pressPointer (bool down, int button)
{
    testInput().button (display(), (unsigned int)button, down ? True : False, 0);
    settle();
}

void clickAt (juce::Component& relativeTo, juce::Point<int> position, int button)
{
    movePointerTo (relativeTo, position);
    pressPointer (true, button);
    pressPointer (false, button);
}

void clickCentreOf (juce::Component& target, int button)
{
    clickAt (target, target.getLocalBounds().getCentre(), button);
}

void typeKey (unsigned long keySymbol, bool withControl)
{
    const auto control = x11().xKeysymToKeycode (display(), XK_Control_L);
    const auto code = x11().xKeysymToKeycode (display(), (KeySym)keySymbol);
    if (withControl)
        testInput().key (display(), control, True, 0);
    testInput().key (display(), code, True, 0);
    testInput().key (display(), code, False, 0);
    if (withControl)
        testInput().key (display(), control, False, 0);
    settle();
}
} // namespace TindrelTest
