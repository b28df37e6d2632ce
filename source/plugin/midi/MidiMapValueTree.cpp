// The "TindrelMidiMap" element of the session state.

#include "TindrelMidiMapper.h"

#include "session/state/StateAttributes.h"

#include <cmath>
#include <limits>

namespace Tindrel
{

namespace
{
    const juce::Identifier kMapTreeType{ "TindrelMidiMap" };
    const juce::Identifier kEntryType{ "Map" };
    const juce::Identifier kSrcKind{ "srcKind" };
    const juce::Identifier kChannel{ "ch" };
    const juce::Identifier kNumber{ "num" };
    const juce::Identifier kInvert{ "inv" };
    const juce::Identifier kTargetKind{ "tKind" };
    const juce::Identifier kTargetSub{ "tSub" };

    using StateAttributes::readBool;
    using StateAttributes::readInt;

} // namespace

juce::ValueTree TindrelMidiMapper::toValueTree() const
{
    // Copy under the spin lock, build (which allocates) outside it.
    std::array<MidiMappingEntry, kNumMidiMappingEntries> table;
    {
        const juce::SpinLock::ScopedLockType scoped (lock);
        table = entries;
    }

    juce::ValueTree tree (kMapTreeType);
    for (const auto& entry : table)
    {
        if (!entry.active || entry.target.kind == 0)
            continue;
        juce::ValueTree child (kEntryType);
        child.setProperty (kSrcKind, entry.srcKind, nullptr);
        child.setProperty (kChannel, entry.ch, nullptr);
        child.setProperty (kNumber, entry.num, nullptr);
        child.setProperty (kInvert, entry.inv, nullptr);
        child.setProperty (kTargetKind, entry.target.kind, nullptr);
        child.setProperty (kTargetSub, entry.target.sub, nullptr);
        tree.appendChild (child, nullptr);
    }
    return tree;
}

void TindrelMidiMapper::fromValueTree (const juce::ValueTree& tree)
{
    // Parsed outside the spin lock. Entries are kept as stored, also those whose
    // source, kind or sub this version does not know (a later version wrote
    // them): they do nothing when they fire and are written back unchanged.
    std::array<MidiMappingEntry, kNumMidiMappingEntries> restored{};
    int restoredCount = 0;
    if (tree.isValid())
    {
        for (const auto& child : tree)
        {
            if (restoredCount >= kNumMidiMappingEntries)
                break;
            if (!child.hasType (kEntryType))
                continue;

            MidiMappingEntry entry;
            entry.active = true;
            entry.srcKind = readInt (child, kSrcKind, 0);
            entry.ch = readInt (child, kChannel, 0);
            entry.num = readInt (child, kNumber, 0);
            entry.inv = readBool (child, kInvert, false);
            entry.target = { readInt (child, kTargetKind, 0), readInt (child, kTargetSub, 0) };
            restored[(size_t)restoredCount++] = entry;
        }
    }

    {
        const juce::SpinLock::ScopedLockType scoped (lock);
        for (int i = 0; i < kNumMidiMappingEntries; ++i)
            deactivate (i);
        std::copy_n (restored.begin(), restoredCount, entries.begin());
    }
    bumpRevision();
}

} // namespace Tindrel
