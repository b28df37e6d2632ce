#pragma once

// Renders drawing code into a transparent image so tests can read its pixels.

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>

namespace ThemeTest
{
inline juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& draw, float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, (int)std::ceil ((float)width * scale), (int)std::ceil ((float)height * scale), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    draw (g);
    return image;
}

// The largest difference of any colour channel between two images of one size.
inline int largestChannelDifference (const juce::Image& a, const juce::Image& b)
{
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            largest = std::max ({ largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()) });
        }
    return largest;
}

inline int alphaAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha();
}

// Whether any pixel outside `area` has been painted.
inline bool hasInkOutside (const juce::Image& image, juce::Rectangle<int> area)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (!area.contains (x, y) && alphaAt (image, x, y) > 0)
                return true;
    return false;
}

inline bool hasInkInside (const juce::Image& image, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (alphaAt (image, x, y) > 0)
                return true;
    return false;
}
// A console test program gets no X error handler from JUCE, so Xlib's default one
// ends the process on the harmless errors a window manager-less Xvfb reports
// when a menu window opens. Call before opening real popup menus.
inline void ignoreXErrors()
{
    using Handler = int (*) (void*, void*);
    if (auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_NOLOAD))
        if (auto* setHandler = reinterpret_cast<Handler (*) (Handler)> (dlsym (x11, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });
}
} // namespace ThemeTest
