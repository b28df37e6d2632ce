// Checks on Linux whether Xlib already holds queued events and, if so, runs JUCE's handler for the
// connection by hand. The define must precede the JUCE headers, which bring in the X11
// declarations because of it.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "QueuedWindowEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
#include <juce_events/native/juce_EventLoopInternal_linux.h>
#endif

namespace Tindrel
{
void deliverQueuedWindowEvents()
{
#if JUCE_LINUX
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return;

    auto& x11 = *juce::X11Symbols::getInstance();
    int queued = 0;
    int connection = -1;
    {
        // The lock covers just these two Xlib calls and is released before the handler runs.
        // QueuedAlready counts events without reading the socket.
        juce::XWindowSystemUtilities::ScopedXLock lock;
        queued = x11.xEventsQueued (display, QueuedAlready);
        connection = x11.xConnectionNumber (display);
    }
    // The same handler the loop runs when the socket wakes it: it drains the queue.
    if (queued > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);
#endif
}
} // namespace Tindrel
