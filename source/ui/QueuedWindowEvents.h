#pragma once

namespace Tindrel
{
// Hands on window-system input that was already read off the display connection but
// not yet delivered. JUCE's X11 loop reads input only when the connection's socket
// wakes it, while every pointer query (an open popup menu makes twenty a second)
// pulls waiting input into Xlib's own queue; a click that lands there waits unseen
// until other traffic arrives, so an idle window's menu stays lit and ignores every
// click and key. Called on the message thread from the editor's timer; does nothing
// off Linux.
void deliverQueuedWindowEvents();
} // namespace Tindrel
