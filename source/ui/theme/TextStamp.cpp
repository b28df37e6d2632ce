#include "TextStamp.h"

#include "ThemeGeometry.h"

#include <cmath>
#include <unordered_map>

namespace Tindrel::Theme
{
namespace
{
    constexpr size_t kMaxStamps = 256;

    std::unordered_map<juce::String, juce::Image>& stampCache()
    {
        static std::unordered_map<juce::String, juce::Image> cache;
        return cache;
    }
} // namespace

void drawTextStamp (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                    juce::Rectangle<int> area, juce::Justification justification, bool useEllipsesIfTooBig)
{
    if (area.isEmpty() || text.isEmpty())
        return;

    const auto scale = physicalPixelScale (g);
    const auto key = text + "\n" + font.toString() + "\n" + colour.toString() + "\n" + juce::String (area.getWidth()) + "x" +
                     juce::String (area.getHeight()) + "\n" + juce::String (justification.getFlags()) +
                     (useEllipsesIfTooBig ? "e" : "") + "\n" + juce::String (scale);

    auto& cache = stampCache();
    auto found = cache.find (key);
    if (found == cache.end())
    {
        juce::Image image (juce::Image::ARGB, (int)std::ceil ((float)area.getWidth() * scale),
                           (int)std::ceil ((float)area.getHeight() * scale), true, juce::SoftwareImageType());
        {
            juce::Graphics stamp (image);
            stamp.addTransform (juce::AffineTransform::scale (scale));
            stamp.setFont (font);
            stamp.setColour (colour);
            stamp.drawText (text, 0, 0, area.getWidth(), area.getHeight(), justification, useEllipsesIfTooBig);
        }
        if (cache.size() >= kMaxStamps)
            cache.clear();
        found = cache.emplace (key, image).first;
    }

    g.drawImageTransformed (found->second,
                            juce::AffineTransform::scale (1.0f / scale).translated ((float)area.getX(), (float)area.getY()));
}
} // namespace Tindrel::Theme
