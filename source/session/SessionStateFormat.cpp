/*
 * Converts a SessionDocument to and from the juce::ValueTree that holds a saved session, with one
 * pair of write and read helpers for each kind of node. Saving puts the single values on the root
 * as properties and appends a child for each indexed part, with every lane's cells packed into
 * text. Loading fills the root values first, then hands each child to the reader for its type, in
 * whatever order the children come. The two halves share nothing but property names, so a name
 * must change on both sides at once, and documents saved under the old name then read as the
 * fallback.
 */
#include "SessionStateFormat.h"

#include "session/knoblfo/KnobLfoStateXml.h"
#include "session/state/StateAttributes.h"

#include <charconv>
#include <cmath>

namespace Tindrel
{

// PresetLibrary::parseSessionDocument compares the root tag with the same text as a literal of its
// own, so the two must stay equal or saved documents are turned away there.
const juce::Identifier kSessionRootType{ "TindrelStateV2" };

namespace
{
    // Only the reader uses these two names. The writer appends the trees it is handed under the
    // types they already have, so a map of another type would be saved but skipped on loading.
    const juce::Identifier kMidiMapType{ "TindrelMidiMap" };
    const juce::Identifier kKnobLfosType{ "KnobLfos" };

    // Every enumeration and knob is brought into its range as it is read, so
    // nothing downstream (engines, editor tables) ever sees a value the session
    // could not hold. The host-backed values are the processor's to clamp.
    using StateAttributes::readBool;
    using StateAttributes::readFloat;
    using StateAttributes::readFloatIn;
    using StateAttributes::readInt;
    using StateAttributes::readIntIn;
    using StateAttributes::readUnit;

    void writeFloat (juce::ValueTree& tree, const char* name, float value)
    {
        // A float widens to double without loss. The null argument, here and in the other tree
        // calls, means that no UndoManager records the change.
        tree.setProperty (name, (double)value, nullptr);
    }

    // Lock flag names, in the writer's order, paired with their flag index.
    struct LockName
    {
        juce::String name;
        // Position in the flag array of LockState, which is not the position in the list: fxRack
        // comes fourth but has index 5.
        int index;
    };

    const std::vector<LockName>& lockNames()
    {
        // Built on the first call and kept until the program ends, so the returned reference stays
        // valid and the names are put together only once.
        static const std::vector<LockName> names = []
        {
            std::vector<LockName> list{ { "seq", 0 },    { "morph", 1 }, { "filter", 2 },
                                        { "fxRack", 5 }, { "lfo0", 3 },  { "lfo1", 4 } };
            for (int j = 0; j < kNumFxSlots; ++j)
            {
                // The index formulas must give each name a flag of its own. Slots start at 6 and
                // voice knobs at 10, which leaves room for four slots; a fifth would share flag 10
                // with vK_0_0. Slot knobs come last, from 110: fxK_2_3 is 110 + 8 + 3 = 121.
                list.push_back ({ "fxSlot" + juce::String (j), 6 + j });
                for (int k = 0; k < 4; ++k)
                    list.push_back ({ "fxK_" + juce::String (j) + "_" + juce::String (k), 110 + 4 * j + k });
            }
            for (int i = 0; i < 6; ++i)
                list.push_back ({ "gK_" + juce::String (i), 100 + i });
            for (int i = 0; i < 4; ++i)
                list.push_back ({ "fK_" + juce::String (i), 106 + i });
            for (int v = 0; v < kNumVoices; ++v)
            {
                // Voice knobs take eight flags a voice from 10 up, so vK_9_7 is 10 + 72 + 7 = 89,
                // right below vFx_0 at 90. The vFx flags in turn end at 99 for voice 9, before
                // gK_0 at 100. An eleventh voice would run into both neighbours.
                list.push_back ({ "vFx_" + juce::String (v), 90 + v });
                for (int k = 0; k < 8; ++k)
                    list.push_back ({ "vK_" + juce::String (v) + "_" + juce::String (k), 10 + 8 * v + k });
            }
            return list;
        }();
        return names;
    }

    // Values go out as they are, with no range check; bringing them into range is left to the
    // reading side.
    void writeRoot (juce::ValueTree& root, const SessionDocument& d)
    {
        const auto& g = d.session.globalParams;
        const auto& m = d.session.masterFxParams;
        root.setProperty ("presetIdx", d.presetIdx, nullptr);
        writeFloat (root, "bpm", g.bpm);
        root.setProperty ("bpmLocked", g.bpmLocked, nullptr);
        root.setProperty ("speed", g.speed, nullptr);
        writeFloat (root, "globalSignal", g.globalSignal);
        writeFloat (root, "globalAlien", g.globalAlien);
        writeFloat (root, "tightness", g.tightness);
        writeFloat (root, "density", g.density);
        writeFloat (root, "gravity", g.gravity);
        writeFloat (root, "globalDrift", g.globalDrift);
        root.setProperty ("keyRoot", g.keyRoot, nullptr);
        root.setProperty ("scale", g.scale, nullptr);
        root.setProperty ("keyLock", g.keyLock, nullptr);
        root.setProperty ("activeVoiceCount", g.activeVoiceCount, nullptr);
        root.setProperty ("editPattern", g.editPattern, nullptr);
        root.setProperty ("chainMode", g.chainMode, nullptr);
        writeFloat (root, "scatter", m.scatter);
        writeFloat (root, "punch", m.punch);
        writeFloat (root, "dryLevel", m.dryLevel);
        writeFloat (root, "masterGain", m.masterGain);
        root.setProperty ("orbitOn", m.orbitOn, nullptr);
        root.setProperty ("orbitRate", m.orbitRate, nullptr);
        writeFloat (root, "orbitRadius", m.orbitRadius);
        root.setProperty ("sculptOn", m.sculptOn, nullptr);
        writeFloat (root, "sculptCutoff", m.sculptCutoff);
        writeFloat (root, "sculptReso", m.sculptReso);
        writeFloat (root, "sculptMorph", m.sculptMorph);
        writeFloat (root, "sculptDrive", m.sculptDrive);
    }

    // Each property has a fallback for documents that lack it, so this overwrites all the root
    // values and nothing of the earlier session remains among them. In the range-checked reads the
    // fallback comes first, then the lowest and highest value.
    void readRoot (const juce::ValueTree& root, SessionDocument& d)
    {
        auto& g = d.session.globalParams;
        auto& m = d.session.masterFxParams;
        d.presetIdx = readInt (root, "presetIdx", 0);
        g.bpm = readFloat (root, "bpm", 118.0f);
        g.bpmLocked = readBool (root, "bpmLocked", false);
        g.speed = readIntIn (root, "speed", 1, 0, kNumSpeeds - 1);
        g.globalSignal = readFloat (root, "globalSignal", 0.2f);
        g.globalAlien = readFloat (root, "globalAlien", 0.22f);
        g.tightness = readFloat (root, "tightness", 0.5f);
        g.density = readFloat (root, "density", 0.88f);
        g.gravity = readFloat (root, "gravity", 0.28f);
        g.globalDrift = readFloat (root, "globalDrift", 0.35f);
        g.keyRoot = readIntIn (root, "keyRoot", 2, 0, 11);
        g.scale = readIntIn (root, "scale", 1, 0, kNumScales - 1);
        g.keyLock = readBool (root, "keyLock", true);
        // The lower end is 1, not 0, so a loaded session has at least one active voice.
        g.activeVoiceCount = readIntIn (root, "activeVoiceCount", 6, 1, kNumVoices);
        g.editPattern = readIntIn (root, "editPattern", 0, 0, kNumBanks - 1);
        g.chainMode = readIntIn (root, "chainMode", 0, 0, kNumChainModes - 1);
        m.scatter = readFloat (root, "scatter", 0.36f);
        m.punch = readFloat (root, "punch", 0.35f);
        m.dryLevel = readUnit (root, "dryLevel", 1.0f);
        m.masterGain = readFloat (root, "masterGain", 0.85f);
        m.orbitOn = readBool (root, "orbitOn", false);
        m.orbitRate = readIntIn (root, "orbitRate", 6, 0, kNumRates - 1);
        m.orbitRadius = readFloatIn (root, "orbitRadius", kDefaultOrbitRadius, kMinOrbitRadius, kMaxOrbitRadius);
        m.sculptOn = readBool (root, "sculptOn", false);
        m.sculptCutoff = readFloat (root, "sculptCutoff", 0.72f);
        m.sculptReso = readFloat (root, "sculptReso", 0.24f);
        m.sculptMorph = readFloat (root, "sculptMorph", 0.0f);
        m.sculptDrive = readUnit (root, "sculptDrive", 0.08f);
    }

    juce::ValueTree writeMasterLfo (int index, const MasterLfoParams& lfo)
    {
        juce::ValueTree tree ("MasterLfo");
        tree.setProperty ("index", index, nullptr);
        tree.setProperty ("enabled", lfo.enabled, nullptr);
        tree.setProperty ("shape", lfo.shape, nullptr);
        tree.setProperty ("rate", lfo.rate, nullptr);
        tree.setProperty ("target", lfo.target, nullptr);
        writeFloat (tree, "depth", lfo.depth);
        return tree;
    }

    void readMasterLfo (const juce::ValueTree& tree, MasterFxParams& m)
    {
        // A missing index reads as -1 and fails the range check, so a damaged node is dropped
        // instead of overwriting entry 0. The slot, voice, pattern and lane readers do the same.
        const int index = readInt (tree, "index", -1);
        if (index < 0 || index >= kNumMasterLfos)
            return;
        auto& lfo = m.lfos[(size_t)index];
        lfo.enabled = readBool (tree, "enabled", false);
        lfo.shape = readIntIn (tree, "shape", 0, 0, kNumLfoShapes - 1);
        lfo.rate = readIntIn (tree, "rate", 4, 0, kNumRates - 1);
        lfo.target = readIntIn (tree, "target", 0, 0, kNumMasterLfoTargets - 1);
        // Depth is signed, unlike the unit-range knobs, so the lower end has to be -1.
        lfo.depth = readFloatIn (tree, "depth", 0.35f, -1.0f, 1.0f);
    }

    juce::ValueTree writeFxSlot (int index, const FxSlotParams& slot)
    {
        juce::ValueTree tree ("FxSlot");
        tree.setProperty ("index", index, nullptr);
        tree.setProperty ("type", slot.type, nullptr);
        tree.setProperty ("enabled", slot.enabled, nullptr);
        writeFloat (tree, "p1", slot.p1);
        writeFloat (tree, "p2", slot.p2);
        writeFloat (tree, "p3", slot.p3);
        writeFloat (tree, "mix", slot.mix);
        return tree;
    }

    void readFxSlot (const juce::ValueTree& tree, MasterFxParams& m)
    {
        // The check comes before the array access, because the index is taken from the document
        // unclamped.
        const int index = readInt (tree, "index", -1);
        if (index < 0 || index >= kNumFxSlots)
            return;
        auto& slot = m.slots[(size_t)index];
        slot.type = readIntIn (tree, "type", 0, 0, kNumFxTypes - 1);
        slot.enabled = readBool (tree, "enabled", false);
        slot.p1 = readUnit (tree, "p1", 0.5f);
        slot.p2 = readUnit (tree, "p2", 0.45f);
        slot.p3 = readUnit (tree, "p3", 0.35f);
        slot.mix = readUnit (tree, "mix", 0.45f);
    }

    juce::ValueTree writeVoice (int index, const VoiceParams& v)
    {
        juce::ValueTree tree ("Voice");
        tree.setProperty ("index", index, nullptr);
        tree.setProperty ("role", v.role, nullptr);
        tree.setProperty ("model", v.model, nullptr);
        writeFloat (tree, "material", v.material);
        writeFloat (tree, "tension", v.tension);
        writeFloat (tree, "pitch", v.pitch);
        writeFloat (tree, "decay", v.decay);
        writeFloat (tree, "tone", v.tone);
        writeFloat (tree, "drift", v.drift);
        writeFloat (tree, "pan", v.pan);
        writeFloat (tree, "level", v.level);
        writeFloat (tree, "fxSend", v.fxSend);
        tree.setProperty ("muted", v.muted, nullptr);
        tree.setProperty ("soloed", v.soloed, nullptr);
        tree.setProperty ("locked", v.locked, nullptr);
        return tree;
    }

    void readVoice (const juce::ValueTree& tree, VoiceArray& voices)
    {
        const int index = readInt (tree, "index", -1);
        if (index < 0 || index >= kNumVoices)
            return;
        auto& v = voices[(size_t)index];
        v.role = readIntIn (tree, "role", 0, 0, kNumRoles - 1);
        // The number of models depends on the role, so the role must be read first. It is already
        // in range here, so getModelCount gets a role that exists.
        v.model = readIntIn (tree, "model", 0, 0, getModelCount (v.role) - 1);
        v.material = readUnit (tree, "material", 0.3f);
        v.tension = readUnit (tree, "tension", 0.35f);
        v.pitch = readFloatIn (tree, "pitch", 0.0f, -24.0f, 24.0f);
        v.decay = readUnit (tree, "decay", 0.38f);
        v.tone = readUnit (tree, "tone", 0.55f);
        v.drift = readUnit (tree, "drift", 0.32f);
        v.pan = readFloatIn (tree, "pan", 0.0f, -1.0f, 1.0f);
        v.level = readUnit (tree, "level", 0.8f);
        v.fxSend = readUnit (tree, "fxSend", 1.0f);
        v.muted = readBool (tree, "muted", false);
        v.soloed = readBool (tree, "soloed", false);
        v.locked = readBool (tree, "locked", false);
    }

    // Timing offsets are kept beside the cells so that a saved groove comes
    // back with the same feel; older documents without them read as 0.
    juce::String encodeMicroOffsets (const VoiceLane& lane)
    {
        juce::String text;
        // Shortest exact text: these are ours, unlike the cells' short probability text.
        for (const auto& cell : lane.steps)
        {
            char buffer[32];
            // std::to_chars writes no terminating null, so the length has to come from the end
            // pointer. The shortest form of a float is at most about 15 characters, such as
            // "-1.17549435e-38", so 32 are enough.
            const auto end = std::to_chars (buffer, buffer + sizeof (buffer), cell.microOffset).ptr;
            text << juce::String (buffer, (size_t)(end - buffer)) << ";";
        }
        return text;
    }

    void decodeMicroOffsets (const juce::String& text, VoiceLane& lane)
    {
        const auto tokens = juce::StringArray::fromTokens (text, ";", "");
        for (int j = 0; j < kNumSteps; ++j)
        {
            // Starts at 0 for each step, since std::from_chars leaves its target alone when it
            // can't read a number. An empty, garbled or missing token therefore gives 0 and not
            // the offset of the step before.
            float offset = 0.0f;
            if (j < tokens.size())
            {
                const auto token = tokens[j].trim().toStdString();
                std::from_chars (token.data(), token.data() + token.size(), offset);
            }
            // std::from_chars also accepts "nan" and "inf", and jlimit would let a NaN through
            // because its comparisons are all false. Finite values are clamped: "1.5" becomes 1.
            lane.steps[(size_t)j].microOffset = std::isfinite (offset) ? juce::jlimit (-1.0f, 1.0f, offset) : 0.0f;
        }
    }

    juce::ValueTree writePattern (int bank, const PatternBank& pattern)
    {
        juce::ValueTree tree ("Pattern");
        tree.setProperty ("bank", bank, nullptr);
        for (int v = 0; v < kNumVoices; ++v)
        {
            const auto& lane = pattern.lanes[(size_t)v];
            juce::ValueTree laneTree ("Lane");
            laneTree.setProperty ("voice", v, nullptr);
            laneTree.setProperty ("length", lane.length, nullptr);
            laneTree.setProperty ("steps", encodeSteps (lane), nullptr);
            laneTree.setProperty ("microOffsets", encodeMicroOffsets (lane), nullptr);
            tree.appendChild (laneTree, nullptr);
        }
        return tree;
    }

    void readPattern (const juce::ValueTree& tree, BankArray& banks)
    {
        const int bank = readInt (tree, "bank", -1);
        if (bank < 0 || bank >= kNumBanks)
            return;
        // The children are told apart by their voice number alone, so their order doesn't matter,
        // and a bad one is skipped without losing the rest of the bank.
        for (const auto& laneTree : tree)
        {
            const int voice = readInt (laneTree, "voice", -1);
            if (voice < 0 || voice >= kNumVoices)
                continue;
            auto& lane = banks[(size_t)bank].lanes[(size_t)voice];
            // At least 1, so a lane never comes back with no steps.
            lane.length = readIntIn (laneTree, "length", kNumSteps, 1, kNumSteps);
            decodeSteps (laneTree.getProperty ("steps").toString(), lane);
            decodeMicroOffsets (laneTree.getProperty ("microOffsets").toString(), lane);
        }
    }

    juce::ValueTree writeLocks (const LockState& locks)
    {
        juce::ValueTree tree ("Locks");
        const auto flags = locks.toFlags();
        for (const auto& lock : lockNames())
            tree.setProperty (juce::Identifier (lock.name), flags[(size_t)lock.index], nullptr);
        return tree;
    }

    LockState readLocks (const juce::ValueTree& tree)
    {
        // Starts with every flag off and reads absent names as false, so the result replaces the
        // earlier locks as a whole instead of merging with them.
        std::array<bool, LockState::kNumFlags> flags{};
        for (const auto& lock : lockNames())
            flags[(size_t)lock.index] = readBool (tree, juce::Identifier (lock.name), false);
        return LockState::fromFlags (flags);
    }
} // namespace

juce::String encodeSteps (const VoiceLane& lane)
{
    juce::String text;
    // Room for 16 cells of 12 bytes, 192 in all; a cell such as "3,4,0.75;" takes 9. This only
    // saves reallocations, as the string still grows when it needs more.
    text.preallocateBytes (16 * 12);
    for (const auto& cell : lane.steps)
        text << (int)cell.level << "," << (int)cell.ratchet << "," << cell.probability << ";";
    return text;
}

// Reads level, ratchet and probability for each cell: "2,1,0.75" is taken as it stands, while
// "7,0,5" is clamped to 3, 1 and 1.0. Cells past the end of the text, or with fewer than three
// fields, keep what the lane held before, whereas decodeMicroOffsets sets every step.
void decodeSteps (const juce::String& text, VoiceLane& lane)
{
    const auto tokens = juce::StringArray::fromTokens (text, ";", "");
    // The text ends in a separator, so splitting it gives one empty token more than there are
    // cells; the smaller of the two counts keeps the index inside the lane.
    for (int j = 0; j < juce::jmin (tokens.size(), kNumSteps); ++j)
    {
        const auto fields = juce::StringArray::fromTokens (tokens[j], ",", "");
        if (fields.size() < 3)
            continue;
        auto& cell = lane.steps[(size_t)j];
        cell.level = (std::uint8_t)juce::jlimit (0, 3, fields[0].getIntValue());
        cell.ratchet = (std::uint8_t)juce::jlimit (1, 4, fields[1].getIntValue());
        const float probability = fields[2].getFloatValue();
        // The finite check comes before the clamp for the same reason as with the offsets, but the
        // fallback here is 1.0. The lower limit of 0.1 means that a stored 0 comes back as 0.1.
        cell.probability = std::isfinite (probability) ? juce::jlimit (0.1f, 1.0f, probability) : 1.0f;
    }
}

juce::ValueTree createSessionTree (const SessionDocument& document, const juce::ValueTree& midiMap)
{
    juce::ValueTree root (kSessionRootType);
    writeRoot (root, document);
    const auto& s = document.session;
    for (int i = 0; i < kNumMasterLfos; ++i)
        root.appendChild (writeMasterLfo (i, s.masterFxParams.lfos[(size_t)i]), nullptr);
    for (int i = 0; i < kNumFxSlots; ++i)
        root.appendChild (writeFxSlot (i, s.masterFxParams.slots[(size_t)i]), nullptr);
    for (int i = 0; i < kNumVoices; ++i)
        root.appendChild (writeVoice (i, s.voiceParams[(size_t)i]), nullptr);
    for (int i = 0; i < kNumBanks; ++i)
        root.appendChild (writePattern (i, s.patternBanks[(size_t)i]), nullptr);
    root.appendChild (writeLocks (document.locks), nullptr);
    root.appendChild (toValueTree (s.knobLfoState), nullptr);
    if (midiMap.isValid())
        root.appendChild (midiMap.createCopy(), nullptr);
    return root;
}

bool readSessionTree (const juce::ValueTree& root, SessionDocument& document, juce::ValueTree& midiMap)
{
    // Cleared before the type check, so the caller gets an invalid map both when the tree is
    // rejected and when it holds no map. The document itself is untouched on rejection.
    midiMap = {};
    if (!root.isValid() || !root.hasType (kSessionRootType))
        return false;

    readRoot (root, document);
    auto& s = document.session;
    // Reset first, so a document without a KnobLfos child ends up with the default state and not
    // that of the session before.
    s.knobLfoState = {};

    // Children of unknown type are passed over. A master LFO, slot, voice, bank or lock set that
    // has no child keeps the value the caller's document came in with, so what is passed in
    // matters.
    for (const auto& child : root)
    {
        if (child.hasType ("MasterLfo"))
            readMasterLfo (child, s.masterFxParams);
        else if (child.hasType ("FxSlot"))
            readFxSlot (child, s.masterFxParams);
        else if (child.hasType ("Voice"))
            readVoice (child, s.voiceParams);
        else if (child.hasType ("Pattern"))
            readPattern (child, s.patternBanks);
        else if (child.hasType ("Locks"))
            document.locks = readLocks (child);
        else if (child.hasType (kKnobLfosType))
            fromValueTree (child, s.knobLfoState);
        else if (child.hasType (kMidiMapType))
            midiMap = child;
    }
    return true;
}

} // namespace Tindrel
