/*
 * Keeps a panel's picture as two images: `still`, painted once, and `frame`, a copy of it with the
 * moving parts on top. Callers collect changed areas through markStale, and the next draw repairs
 * just those before copying the frame to the screen. A new area, scale or key repaints `still` and
 * marks everything stale, so one repair path serves both cases. Areas too large to keep are
 * painted straight into the caller's Graphics.
 */
#include "PatchedFrame.h"

#include "ScaledPicture.h"
#include "ThemeGeometry.h"

#include <cstring>

namespace Tindrel::Theme
{
namespace
{
    std::int64_t areaOf (juce::Rectangle<int> r) noexcept
    {
        // Widened before multiplying, so the product of two large sides cannot overflow an int.
        return (std::int64_t)r.getWidth() * r.getHeight();
    }

    void copyPixels (const juce::Image& source, juce::Image& target, juce::Rectangle<int> area)
    {
        // Rows are copied as raw bytes, which needs both images to share one pixel format. draw
        // creates `frame` with the format and size of `still` for this reason.
        const juce::Image::BitmapData from (source, area.getX(), area.getY(), area.getWidth(), area.getHeight());
        juce::Image::BitmapData to (target, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                    juce::Image::BitmapData::writeOnly);
        const auto rowBytes = (size_t)(area.getWidth() * from.pixelStride);
        for (int y = 0; y < area.getHeight(); ++y)
            std::memcpy (to.getLinePointer (y), from.getLinePointer (y), rowBytes);
    }
} // namespace

void PatchedFrame::markStale (juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return;
    // Areas that mostly overlap are patched as one; the rest stay apart, so that two spokes
    // meeting at the centre do not grow into the whole panel.
    for (bool merged = true; merged;)
    {
        // A merge enlarges the area, which may now overlap one already passed, so the scan starts
        // again. Each merge removes an entry, so the loop ends.
        merged = false;
        for (auto it = staleAreas.begin(); it != staleAreas.end(); ++it)
        {
            const auto both = area.getUnion (*it);
            // Two 10 x 10 areas shifted by 5 sideways have a union of 150 against a sum of 200 and
            // merge; touching only at a corner they give 400 against 200 and stay apart.
            if (areaOf (both) <= areaOf (area) + areaOf (*it))
            {
                area = both;
                staleAreas.erase (it);
                merged = true;
                break;
            }
        }
    }
    staleAreas.push_back (area);
}

void PatchedFrame::draw (juce::Graphics& g, juce::Rectangle<int> area, std::uint64_t stillKey,
                         const std::function<void (juce::Graphics&)>& paintStill,
                         const std::function<void (const PartSink&)>& paintParts)
{
    if (area.isEmpty())
        return;

    const auto scale = physicalPixelScale (g);
    if (scaledPictureBounds (area, scale).isEmpty())
    {
        staleAreas.clear();
        paintStill (g);
        paintParts (
            [&g] (juce::Rectangle<int> partArea, const std::function<void (juce::Graphics&)>& paint)
            {
                if (g.clipRegionIntersects (partArea))
                    paint (g);
            });
        return;
    }

    if (!frame.isValid() || area != imageArea || scale != imageScale || stillKey != imageKey)
    {
        still = paintScaledPicture (area, scale, opaque, paintStill);
        // Left uncleared because the whole area is marked stale below, and patch then copies
        // `still` over every pixel.
        frame = juce::Image (still.getFormat(), still.getWidth(), still.getHeight(), false, juce::SoftwareImageType());
        imageArea = area;
        imageScale = scale;
        imageKey = stillKey;
        staleAreas.assign (1, area);
    }

    patch (paintParts);
    staleAreas.clear();

    drawScaledPicture (g, frame, area, scale);
}

// At scale 1.5, an area starting 3 units into the panel and 3 wide covers 4.5 to 9, which is
// widened to pixels 4 to 9. Anything outside the frame is cut off.
juce::Rectangle<int> PatchedFrame::pixelsOf (juce::Rectangle<int> area) const
{
    // Whole device pixels, so that a clip has no soft edge at any display scale.
    return ((area - imageArea.getPosition()).toFloat() * imageScale)
        .getSmallestIntegerContainer()
        .getIntersection (frame.getBounds());
}

void PatchedFrame::patch (const std::function<void (const PartSink&)>& paintParts)
{
    std::vector<juce::Rectangle<int>> stalePixels;
    for (const auto& stale : staleAreas)
        if (const auto pixels = pixelsOf (stale); !pixels.isEmpty())
            stalePixels.push_back (pixels);
    if (stalePixels.empty())
        return;

    // Wipes the old drawing of the parts first; otherwise a moved part would leave its trail and
    // translucent ones would build up.
    for (const auto& pixels : stalePixels)
        copyPixels (still, frame, pixels);

    // Each part is clipped to the stale areas it meets: JUCE clips every shape against
    // every rectangle of the clip, so a shape only ever sees the few around it.
    juce::Graphics layer (frame);
    const auto toFrame =
        juce::AffineTransform::translation ((float)-imageArea.getX(), (float)-imageArea.getY()).scaled (imageScale);
    paintParts (
        [&] (juce::Rectangle<int> partArea, const std::function<void (juce::Graphics&)>& paint)
        {
            const auto partPixels = pixelsOf (partArea);
            juce::RectangleList<int> clip;
            for (const auto& pixels : stalePixels)
                clip.add (pixels.getIntersection (partPixels));
            if (clip.isEmpty())
                return;
            const juce::Graphics::ScopedSaveState saved (layer);
            // The clip is in frame pixels, so it must be set before the transform to panel
            // coordinates is added. The saved state undoes both before the next part.
            layer.reduceClipRegion (clip);
            layer.addTransform (toFrame);
            paint (layer);
        });
}
} // namespace Tindrel::Theme
