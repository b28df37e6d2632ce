/*
 * Keeps a painted layer as an image and copies it while area, scale and key all compare equal to
 * the stored ones.
 */
#include "CachedLayer.h"

#include "ScaledPicture.h"
#include "ThemeGeometry.h"

namespace Tindrel::Theme
{
void CachedLayer::draw (juce::Graphics& g, juce::Rectangle<int> area, std::uint64_t key,
                        const std::function<void (juce::Graphics&)>& paintLayer)
{
    if (area.isEmpty())
        return;

    const auto scale = physicalPixelScale (g);
    // With no pixels to cache, the layer paints straight into g and the stored picture stays as it
    // was.
    if (scaledPictureBounds (area, scale).isEmpty())
    {
        paintLayer (g);
        return;
    }

    if (!image.isValid() || area != imageArea || scale != imageScale || key != imageKey)
    {
        image = paintScaledPicture (area, scale, opaque, paintLayer);
        imageArea = area;
        imageScale = scale;
        imageKey = key;
    }

    drawScaledPicture (g, image, area, scale);
}
} // namespace Tindrel::Theme
