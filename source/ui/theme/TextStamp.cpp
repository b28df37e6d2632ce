/*
 * Draws a caption through a cache of ready-made pictures. drawTextStamp builds a StampKey from the
 * text, font, colour, size and pixel scale, looks it up in the map held by stampCache, and renders
 * the picture only on a miss. Hit or miss, it then copies the picture to the area's position. The
 * position isn't in the key, so a caption that only moves keeps its stamp.
 */
#include "TextStamp.h"

#include "ThemeGeometry.h"

#include <cmath>
#include <functional>
#include <unordered_map>

namespace Tindrel::Theme
{
namespace
{
    constexpr size_t kMaxStamps = 256;

    // Everything a stamp's pixels depend on; compared field by field, since printing the
    // font and the numbers into one string on every frame cost more than the copy saved.
    struct StampKey
    {
        juce::String text, typeface, style;
        float fontHeight = 0.0f, horizontalScale = 1.0f, kerning = 0.0f, scale = 1.0f;
        juce::uint32 colour = 0;
        int width = 0, height = 0, justification = 0;
        bool ellipses = false, underlined = false;
        friend bool operator== (const StampKey&, const StampKey&) = default;
    };

    // Hashes a subset of the fields. Keys that differ only in, say, style or scale share a bucket
    // and are told apart by operator==, so a new field must be added to StampKey but need not be
    // mixed here.
    struct StampKeyHash
    {
        size_t operator() (const StampKey& key) const noexcept
        {
            size_t hash = (size_t)key.text.hashCode64();
            const auto mix = [&hash] (size_t value) { hash = (hash ^ value) * 0x100000001b3ull; };
            mix ((size_t)key.typeface.hashCode64());
            mix (std::hash<float>{}(key.fontHeight));
            mix ((size_t)key.colour);
            mix ((size_t)key.width << 16 | (size_t)key.height);
            return hash;
        }
    };

    std::unordered_map<StampKey, juce::Image, StampKeyHash>& stampCache()
    {
        // Lives until the program ends and has no lock, so calls must not overlap across threads.
        static std::unordered_map<StampKey, juce::Image, StampKeyHash> cache;
        return cache;
    }
} // namespace

void drawTextStamp (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                    juce::Rectangle<int> area, juce::Justification justification, bool useEllipsesIfTooBig)
{
    if (area.isEmpty() || text.isEmpty())
        return;

    const auto scale = physicalPixelScale (g);
    const StampKey key{ text,
                        font.getTypefaceName(),
                        font.getTypefaceStyle(),
                        font.getHeight(),
                        font.getHorizontalScale(),
                        font.getExtraKerningFactor(),
                        scale,
                        colour.getARGB(),
                        area.getWidth(),
                        area.getHeight(),
                        justification.getFlags(),
                        useEllipsesIfTooBig,
                        font.isUnderlined() };

    auto& cache = stampCache();
    auto found = cache.find (key);
    if (found == cache.end())
    {
        // Rounding up keeps the last partial pixel: 33 units at scale 1.5 need 49.5 pixels, so the
        // image gets 50.
        juce::Image image (juce::Image::ARGB, (int)std::ceil ((float)area.getWidth() * scale),
                           (int)std::ceil ((float)area.getHeight() * scale), true, juce::SoftwareImageType());
        {
            // The inner scope ends the drawing context before the image is stored and copied.
            juce::Graphics stamp (image);
            stamp.addTransform (juce::AffineTransform::scale (scale));
            stamp.setFont (font);
            stamp.setColour (colour);
            stamp.drawText (text, 0, 0, area.getWidth(), area.getHeight(), justification, useEllipsesIfTooBig);
        }
        // When full, the whole cache is dropped and refills as captions are drawn again.
        if (cache.size() >= kMaxStamps)
            cache.clear();
        found = cache.emplace (key, image).first;
    }

    // Undoes the stamp's scale, so one image pixel lands on about one device pixel.
    g.drawImageTransformed (found->second,
                            juce::AffineTransform::scale (1.0f / scale).translated ((float)area.getX(), (float)area.getY()));
}
} // namespace Tindrel::Theme
