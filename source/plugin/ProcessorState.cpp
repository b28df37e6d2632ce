// The host's state block: the whole session as one "TindrelStateV2" document.

#include "PluginProcessor.h"

#include "session/SessionStateFormat.h"
#include "session/state/XmlParseGuard.h"

namespace Tindrel
{

namespace
{
    // The framework's wrapper is a magic number, the text's length and the text.
    // Its parser takes a text that ends between the root's attributes for a
    // whole element, so only the length tells that a block was cut short.
    bool holdsItsWholeText (const void* data, int sizeInBytes) noexcept
    {
        if (sizeInBytes < 8)
            return false;
        const auto declaredLength = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
        return declaredLength <= (juce::uint32) (sizeInBytes - 8);
    }
} // namespace

SessionDocument TindrelAudioProcessor::captureDocument() const
{
    SessionDocument document;
    {
        // One consistent copy: no document mixes copies taken a moment apart.
        const juce::SpinLock::ScopedLockType lock (stateLock);
        document.session = captureSessionLocked();
        document.locks = lockState;
    }
    document.presetIdx = presetIdx.load();
    return document;
}

juce::ValueTree TindrelAudioProcessor::createStateTree() const
{
    return createSessionTree (captureDocument(), midiMapper.toValueTree());
}

void TindrelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (const auto xml = createStateTree().createXml())
        copyXmlToBinary (*xml, destData);
}

bool TindrelAudioProcessor::applyStateTree (const juce::ValueTree& root)
{
    if (!root.hasType (kSessionRootType))
        return false;

    // Parse into local copies so the audio thread never waits for a parse;
    // parts the document lacks keep their current values.
    SessionDocument document = captureDocument();
    juce::ValueTree midiMap;
    if (!readSessionTree (root, document, midiMap))
        return false;
    document.presetIdx = juce::jlimit (0, juce::jmax (0, getNumPrograms() - 1), document.presetIdx);
    // The host parameters cannot hold more, and only a host move is copied back
    // into the session, so an out-of-range value would otherwise stay for good.
    clampHostFields (document.session.globalParams, document.session.masterFxParams);

    {
        const juce::SpinLock::ScopedLockType lock (stateLock);
        globalParams = document.session.globalParams;
        voiceParams = document.session.voiceParams;
        patternBanks = document.session.patternBanks;
        masterFxParams = document.session.masterFxParams;
        knobLfoState = document.session.knobLfoState;
        lockState = document.locks;
    }
    const bool programChanged = presetIdx.exchange (document.presetIdx) != document.presetIdx;
    if (midiMap.isValid())
        midiMapper.fromValueTree (midiMap);

    syncStateToAutomatableParams();
    ++sessionReplacements;
    if (programChanged)
        reportProgramChange();
    return true;
}

void TindrelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || !holdsItsWholeText (data, sizeInBytes) ||
        !isSafeToParseAsXml (static_cast<const char*> (data), (size_t)sizeInBytes))
        return;
    if (const auto xml = getXmlFromBinary (data, sizeInBytes))
        applyStateTree (juce::ValueTree::fromXml (*xml));
}

} // namespace Tindrel
