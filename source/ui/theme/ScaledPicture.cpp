/*
 * Converts between a panel's logical coordinates and a picture held in device pixels, with one
 * transform for painting into the picture and its inverse for drawing it back.
 */
#include "ScaledPicture.h"

#include <cmath>

namespace Tindrel::Theme
{
namespace
{
    // Pictures larger than this are drawn directly rather than allocated.
    constexpr int kMaxPicturePixels = 4096 * 4096;
} // namespace

juce::Rectangle<int> scaledPictureBounds (juce::Rectangle<int> area, float scale) noexcept
{
    // Rounded up so a partly covered last pixel is kept: 101 units at 1.5 need 152 pixels.
    const int width = (int)std::ceil ((float)area.getWidth() * scale);
    const int height = (int)std::ceil ((float)area.getHeight() * scale);
    // Compared as doubles because the product of two ints could overflow.
    if ((double)width * (double)height > (double)kMaxPicturePixels)
        return {};
    return { width, height };
}

juce::Image paintScaledPicture (juce::Rectangle<int> area, float scale, bool opaque,
                                const std::function<void (juce::Graphics&)>& paint)
{
    const auto pixels = scaledPictureBounds (area, scale);
    juce::Image picture (opaque ? juce::Image::RGB : juce::Image::ARGB, pixels.getWidth(), pixels.getHeight(), true,
                         juce::SoftwareImageType());
    juce::Graphics layer (picture);
    // Moves the area's corner to the origin before scaling, so `paint` can keep using panel
    // coordinates.
    layer.addTransform (juce::AffineTransform::translation ((float)-area.getX(), (float)-area.getY()).scaled (scale));
    paint (layer);
    return picture;
}

void drawScaledPicture (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> area, float scale)
{
    g.drawImageTransformed (picture,
                            juce::AffineTransform::scale (1.0f / scale).translated ((float)area.getX(), (float)area.getY()));
}
} // namespace Tindrel::Theme
