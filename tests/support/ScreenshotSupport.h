#pragma once

// Screenshots are for a person to look at, so tests write them only when
// TINDREL_SCREENSHOT_DIR names a folder, and never into a shared one.

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace TindrelTest
{
inline void saveScreenshotIfAsked (const juce::Image& image, const juce::String& fileName)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("TINDREL_SCREENSHOT_DIR", {});
    if (folder.isEmpty())
        return;
    const auto file = juce::File (folder).getChildFile (fileName);
    file.deleteFile();
    juce::FileOutputStream stream (file);
    EXPECT_TRUE (stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream)) << file.getFullPathName();
}
} // namespace TindrelTest
