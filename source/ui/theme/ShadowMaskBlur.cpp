/*
 * Softens a one-channel mask by running box blurs over it, which is far cheaper than a true
 * Gaussian kernel. gaussianBoxRadii turns a sigma into three radii, and blurMaskInPlace feeds them
 * to boxBlurLine row by row, then column by column. The work happens in two float buffers, so
 * rounding to bytes happens once, at the end.
 */
#include "ShadowMaskBlur.h"

#include <cmath>
#include <vector>

namespace Tindrel::Theme
{
namespace
{
    // One running-sum box pass along a line of `count` samples `stride` apart.
    void boxBlurLine (const float* in, float* out, int count, int stride, int radius)
    {
        // Clamped reads make the edge sample repeat; count must be at least 1, and in must not
        // overlap out, because samples already passed are read again.
        const auto at = [&] (int i) { return in[juce::jlimit (0, count - 1, i) * stride]; };
        const auto norm = 1.0f / (float)(2 * radius + 1);
        float sum = 0.0f;
        for (int i = -radius; i <= radius; ++i)
            sum += at (i);
        for (int i = 0; i < count; ++i)
        {
            out[i * stride] = sum * norm;
            // Slides the window by one sample, so the cost per sample doesn't grow with the
            // radius.
            sum += at (i + radius + 1) - at (i - radius);
        }
    }
} // namespace

std::array<int, 3> gaussianBoxRadii (float sigma)
{
    // Written as a negated comparison so that NaN also ends up here.
    if (!(sigma > 0.05f))
        return { 0, 0, 0 };

    // Box widths wl and wl + 2 whose three-pass variance matches sigma squared.
    constexpr int passes = 3;
    const auto variance = 12.0f * sigma * sigma;
    auto lower = (int)std::floor (std::sqrt (variance / passes + 1.0f));
    if (lower % 2 == 0)
        --lower;
    const auto upper = lower + 2;
    // For sigma 2, variance is 48, lower 3 and upper 5; the quotient 1.5 rounds to 2, giving radii
    // 1, 1, 2.
    const auto lowerCount =
        (int)std::lround ((variance - passes * lower * lower - 4.0f * passes * lower - 3.0f * passes) / (-4.0f * lower - 4.0f));
    std::array<int, 3> radii{};
    for (int i = 0; i < passes; ++i)
        radii[(size_t)i] = ((i < lowerCount ? lower : upper) - 1) / 2;
    return radii;
}

void blurMaskInPlace (juce::Image& image, const std::array<int, 3>& boxRadii)
{
    const auto width = image.getWidth();
    const auto height = image.getHeight();
    if (width <= 0 || height <= 0 || (boxRadii[0] == 0 && boxRadii[1] == 0 && boxRadii[2] == 0))
        return;

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    std::vector<float> values ((size_t)(width * height));
    std::vector<float> scratch (values.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            values[(size_t)(y * width + x)] = *data.getPixelPointer (x, y);

    for (const auto radius : boxRadii)
    {
        // A zero radius leaves values as it is, which is right because every completed pass ends
        // there, not in scratch.
        if (radius <= 0)
            continue;
        for (int y = 0; y < height; ++y)
            boxBlurLine (values.data() + y * width, scratch.data() + y * width, width, 1, radius);
        for (int x = 0; x < width; ++x)
            boxBlurLine (scratch.data() + x, values.data() + x, height, width, radius);
    }

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *data.getPixelPointer (x, y) = (juce::uint8)juce::jlimit (0, 255, (int)std::lround (values[(size_t)(y * width + x)]));
}
} // namespace Tindrel::Theme
