/*
 * Draws soft shadows around or inside a path by blurring a mask of its coverage and filling that
 * mask with the layer's colour. Both entry points limit each layer to finite values, get its mask
 * from a shared cache or render it, then place it relative to the path's bounds. Masks are built
 * in device pixels and scaled back when drawn. Drop shadows blur the shape itself, inner ones blur
 * its inverse under a clip. The cache has no lock, so calls must not overlap on different threads.
 */
#include "ShadowLayer.h"

#include "ShadowMaskBlur.h"
#include "ThemeGeometry.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace Tindrel::Theme
{
namespace
{
    // Shadows are decoration: a mask larger than this is skipped rather than allocated.
    constexpr int kMaxMaskPixels = 4096 * 4096;
    // Reaching this count empties the whole cache; masks still in use are then rendered again on
    // demand.
    constexpr size_t kMaxCachedMasks = 96;

    // A blurred single-channel mask and where its top-left device pixel sits
    // relative to the path's top-left corner.
    struct ShadowMask
    {
        juce::Image image;
        // Device pixels between the image's edge and the path's bounds on each side, filled by
        // blur and spread.
        int margin = 0;
    };

    void hashBytes (std::uint64_t& hash, const void* data, size_t size)
    {
        const auto* bytes = static_cast<const std::uint8_t*> (data);
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    }

    void hashValue (std::uint64_t& hash, float value)
    {
        // Rounded to sixteenths so tiny float differences share a mask: 10.0 and 10.02 both become
        // 160. The value must be finite and of moderate size, as llround has no defined result
        // outside its range.
        const auto quantised = static_cast<std::int64_t> (std::llround (value * 16.0f));
        hashBytes (hash, &quantised, sizeof (quantised));
    }

    // Same shape, size and blur give the same mask wherever the path sits.
    std::uint64_t maskKey (const juce::Path& path, juce::Rectangle<float> bounds, const ShadowLayer& layer, float scale,
                           bool inner)
    {
        // The colour is left out because drawMask applies it, so one mask serves layers that
        // differ only in colour. Anything new that changes the mask's pixels has to be hashed here
        // as well.
        std::uint64_t hash = 0xcbf29ce484222325ull;
        hashValue (hash, inner ? 1.0f : 0.0f);
        hashValue (hash, scale);
        hashValue (hash, layer.radius);
        hashValue (hash, layer.spread);
        hashValue (hash, path.isUsingNonZeroWinding() ? 1.0f : 0.0f);
        for (juce::Path::Iterator it (path); it.next();)
        {
            hashValue (hash, static_cast<float> (it.elementType));
            for (const auto& [x, y] : { std::pair{ it.x1, it.y1 }, std::pair{ it.x2, it.y2 }, std::pair{ it.x3, it.y3 } })
            {
                hashValue (hash, x - bounds.getX());
                hashValue (hash, y - bounds.getY());
            }
        }
        return hash;
    }

    std::unordered_map<std::uint64_t, ShadowMask>& maskCache()
    {
        static std::unordered_map<std::uint64_t, ShadowMask> cache;
        return cache;
    }

    juce::Image renderCoverage (const juce::Path& path, juce::Rectangle<float> bounds, float scale, int margin, int width,
                                int height, float strokeWidth)
    {
        juce::Image image (juce::Image::SingleChannel, width, height, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        // Puts the path's top-left corner at pixel (margin, margin), the spot drawMask later lines
        // up with the path.
        g.addTransform (juce::AffineTransform::translation (-bounds.getX(), -bounds.getY())
                            .scaled (scale)
                            .translated ((float)margin, (float)margin));
        g.setColour (juce::Colours::white);
        if (strokeWidth > 0.0f)
            g.strokePath (path, juce::PathStrokeType (strokeWidth));
        else
            g.fillPath (path);
        return image;
    }

    // The path's coverage grown (spread > 0) or shrunk (spread < 0) by |spread|.
    juce::Image renderSpreadCoverage (const juce::Path& path, juce::Rectangle<float> bounds, float spread, float scale,
                                      int margin, int width, int height)
    {
        auto coverage = renderCoverage (path, bounds, scale, margin, width, height, 0.0f);
        if (std::abs (spread) < 0.001f)
            return coverage;

        // A stroke runs along the middle of the outline, so twice the spread reaches the full
        // distance on each side. Spread 3 strokes 6 wide, 3 outside and 3 inside.
        const auto rim = renderCoverage (path, bounds, scale, margin, width, height, 2.0f * std::abs (spread));
        const juce::Image::BitmapData shape (coverage, juce::Image::BitmapData::readWrite);
        const juce::Image::BitmapData edge (rim, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < height; ++y)
        {
            auto* out = shape.getLinePointer (y);
            const auto* band = edge.getLinePointer (y);
            // Growing takes the stronger of shape and band, which adds the outer half. Shrinking
            // subtracts the band, which removes the inner half; a fully covered pixel under a band
            // value of 64 keeps 191, and the floor at 0 stops wrap-around.
            for (int x = 0; x < width; ++x)
                out[x] = spread > 0.0f ? std::max (out[x], band[x]) : (juce::uint8)std::max (0, out[x] - band[x]);
        }
        return coverage;
    }

    void invertMask (juce::Image& image)
    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < data.height; ++y)
        {
            auto* line = data.getLinePointer (y);
            for (int x = 0; x < data.width; ++x)
                line[x] = (juce::uint8) (255 - line[x]);
        }
    }

    float finiteWithin (float value, float limit)
    {
        // NaN and infinity become 0 rather than a limit, so a broken value switches its effect
        // off.
        return std::isfinite (value) ? juce::jlimit (-limit, limit, value) : 0.0f;
    }

    // Layers from anywhere: blur, spread and offset are kept finite and within reach of a mask.
    ShadowLayer sanitised (const ShadowLayer& layer)
    {
        return { layer.colour,
                 std::max (0.0f, finiteWithin (layer.radius, 256.0f)),
                 { finiteWithin (layer.offset.x, 1024.0f), finiteWithin (layer.offset.y, 1024.0f) },
                 finiteWithin (layer.spread, 256.0f) };
    }

    // Returns null when the mask would be too large, and the callers then skip that layer. The
    // pointer belongs to the cache and may dangle after the next call, which can clear it, so draw
    // with it first.
    const ShadowMask* findOrRenderMask (const juce::Path& path, juce::Rectangle<float> bounds, const ShadowLayer& layer,
                                        float scale, bool inner)
    {
        auto& cache = maskCache();
        const auto key = maskKey (path, bounds, layer, scale, inner);
        if (const auto found = cache.find (key); found != cache.end())
            return &found->second;

        const auto sigma = std::max (0.0f, layer.radius) * 0.5f * scale;
        const auto boxRadii = gaussianBoxRadii (sigma);
        const auto blurExtent = boxRadii[0] + boxRadii[1] + boxRadii[2];
        const auto innerReach = inner ? (int)std::ceil ((std::abs (layer.offset.x) + std::abs (layer.offset.y)) * scale) : 0;
        // Blur and spread both push coverage outwards. If the box radii add up to 18 and a spread
        // of 2 is drawn at scale 2, the margin is 18 + 4 + 2 = 24 pixels.
        const auto margin = blurExtent + innerReach + (int)std::ceil (std::abs (layer.spread) * scale) + 2;
        const auto widthF = std::ceil (bounds.getWidth() * scale) + 2.0f * (float)margin;
        const auto heightF = std::ceil (bounds.getHeight() * scale) + 2.0f * (float)margin;
        // Tested as floats, before the sizes become ints, so huge bounds cannot overflow.
        if (widthF * heightF > (float)kMaxMaskPixels)
            return nullptr;

        // Inner shadows come from the area outside the shape, so the hole shrinks as the spread grows.
        const auto spread = inner ? -layer.spread : layer.spread;
        auto image = renderSpreadCoverage (path, bounds, spread, scale, margin, (int)widthF, (int)heightF);
        // Inverting turns the surroundings opaque and the shape into a hole, so the blur carries
        // the shadow inwards across the edge.
        if (inner)
            invertMask (image);
        blurMaskInPlace (image, boxRadii);

        if (cache.size() >= kMaxCachedMasks)
            cache.clear();
        return &cache.emplace (key, ShadowMask{ image, margin }).first->second;
    }

    bool isDrawable (const juce::Path& path, juce::Rectangle<float> bounds)
    {
        // A path without width or height, such as a straight horizontal line, gets no shadow.
        return !path.isEmpty() && bounds.isFinite() && bounds.getWidth() > 0.0f && bounds.getHeight() > 0.0f;
    }

    void drawMask (juce::Graphics& g, const ShadowMask& mask, juce::Rectangle<float> bounds, const ShadowLayer& layer,
                   float scale)
    {
        g.setColour (layer.colour);
        // Undoes the mask's margin and scale, then moves it to the path's corner plus the layer's
        // offset. The final `true` fills the mask's alpha with the current colour.
        g.drawImageTransformed (mask.image,
                                juce::AffineTransform::translation ((float)-mask.margin, (float)-mask.margin)
                                    .scaled (1.0f / scale)
                                    .translated (bounds.getX() + layer.offset.x, bounds.getY() + layer.offset.y),
                                true);
    }
} // namespace

void drawDropShadow (juce::Graphics& g, const juce::Path& path, const std::vector<ShadowLayer>& layers)
{
    const auto bounds = path.getBounds();
    if (!isDrawable (path, bounds))
        return;

    const auto scale = physicalPixelScale (g);
    // Layers are painted in list order, so later ones lie on top.
    for (const auto& requested : layers)
    {
        const auto layer = sanitised (requested);
        if (const auto* mask = findOrRenderMask (path, bounds, layer, scale, false))
            drawMask (g, *mask, bounds, layer, scale);
    }
}

void drawInnerShadow (juce::Graphics& g, const juce::Path& path, const std::vector<ShadowLayer>& layers)
{
    const auto bounds = path.getBounds();
    if (!isDrawable (path, bounds))
        return;

    const auto scale = physicalPixelScale (g);
    const juce::Graphics::ScopedSaveState savedState (g);
    // The inverted mask is opaque outside the shape, so without this clip it would paint over the
    // surroundings. The saved state lifts the clip again on return.
    g.reduceClipRegion (path);
    for (const auto& requested : layers)
    {
        const auto layer = sanitised (requested);
        if (const auto* mask = findOrRenderMask (path, bounds, layer, scale, true))
            drawMask (g, *mask, bounds, layer, scale);
    }
}
} // namespace Tindrel::Theme
