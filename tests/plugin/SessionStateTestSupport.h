#pragma once

#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

namespace SessionStateTesting
{

// Hands a session document, written as XML text, to the processor as the host would.
inline void restoreXml (Tindrel::TindrelAudioProcessor& p, const juce::String& xmlText)
{
    const auto xml = juce::parseXML (xmlText);
    ASSERT_NE (xml, nullptr);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    p.setStateInformation (block.getData(), (int)block.getSize());
}

} // namespace SessionStateTesting
