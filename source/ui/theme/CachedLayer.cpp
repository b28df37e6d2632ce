#include "CachedLayer.h"

#include "ThemeGeometry.h"

#include <cmath>

namespace Tindrel::Theme
{
namespace
{
    // Pictures larger than this are drawn directly rather than allocated.
    constexpr int kMaxLayerPixels = 4096 * 4096;
} // namespace

void CachedLayer::draw (juce::Graphics& g, juce::Rectangle<int> area, std::uint64_t key,
                        const std::function<void (juce::Graphics&)>& paintLayer)
{
    if (area.isEmpty())
        return;

    const auto scale = physicalPixelScale (g);
    const int width = (int)std::ceil ((float)area.getWidth() * scale);
    const int height = (int)std::ceil ((float)area.getHeight() * scale);
    if ((double)width * (double)height > (double)kMaxLayerPixels)
    {
        paintLayer (g);
        return;
    }

    if (!image.isValid() || area != imageArea || scale != imageScale || key != imageKey)
    {
        image = juce::Image (opaque ? juce::Image::RGB : juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics layer (image);
        layer.addTransform (juce::AffineTransform::translation ((float)-area.getX(), (float)-area.getY()).scaled (scale));
        paintLayer (layer);
        imageArea = area;
        imageScale = scale;
        imageKey = key;
    }

    g.drawImageTransformed (image,
                            juce::AffineTransform::scale (1.0f / scale).translated ((float)area.getX(), (float)area.getY()));
}
} // namespace Tindrel::Theme
