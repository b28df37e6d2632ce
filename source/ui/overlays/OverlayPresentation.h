#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Tindrel
{
// Shows a laid-out overlay over its siblings and gives it the keys.
inline void presentOverlay (juce::Component& overlay)
{
    overlay.setVisible (true);
    overlay.toFront (false);
    overlay.resized();
    overlay.repaint();
    overlay.grabKeyboardFocus();
}

// Overlays hide first and then tell the editor, which takes the focus back.
inline void dismissOverlay (juce::Component& overlay, const std::function<void()>& onClose)
{
    overlay.setVisible (false);
    if (onClose)
        onClose();
}
} // namespace Tindrel
