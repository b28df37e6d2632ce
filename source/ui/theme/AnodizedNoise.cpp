/*
 * Builds a small grain texture from a fixed pseudo-random sequence on the first call and returns
 * that same image afterwards. White pixels lighten and black ones darken whatever the tile is laid
 * over.
 */
#include "AnodizedNoise.h"

#include <cstdint>

namespace Tindrel::Theme
{
namespace
{
    constexpr int kTileSize = 128;
    // Must not be 0: xorshift maps zero to zero, and the tile would lose its grain.
    constexpr std::uint32_t kTileSeed = 0x6C8E9CF5u;

    std::uint32_t nextXorshift (std::uint32_t& state) noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
} // namespace

const juce::Image& getAnodizedNoiseTile()
{
    static juce::Image tile;
    if (tile.isValid())
        return tile;

    tile = juce::Image (juce::Image::ARGB, kTileSize, kTileSize, true);
    const juce::Image::BitmapData pixels (tile, juce::Image::BitmapData::writeOnly);
    auto state = kTileSeed;
    for (int y = 0; y < kTileSize; ++y)
    {
        for (int x = 0; x < kTileSize; ++x)
        {
            const auto a = nextXorshift (state);
            const auto b = nextXorshift (state);
            // A triangular value in -0.5..0.5; the alpha bytes stay at 0..2 so the grain is barely there.
            const auto n = ((float)(a & 0xFFFFu) / 65535.0f + (float)(b & 0xFFFFu) / 65535.0f - 1.0f) * 0.5f;
            const auto level = (juce::uint8) (n >= 0.0f ? 255 : 0);
            // The cast truncates, so small values vanish: white needs n of at least 1/3 for alpha
            // 1, black needs -0.25 for alpha 1 and -0.5 for 2.
            const auto alpha = (juce::uint8) (n >= 0.0f ? (int)(3.0f * n) : (int)(-4.0f * n));
            pixels.setPixelColour (x, y, juce::Colour (level, level, level, alpha));
        }
    }
    return tile;
}
} // namespace Tindrel::Theme
