/*
 * Pins the factory presets, the effect racks and the lane shorthand to literal values. Later tests
 * build their expected lanes with makeLane, so a failure in the lane tests casts doubt on those as
 * well. From there the checks widen: racks as text, names and categories of the whole table, the
 * first preset field by field, what the ten hand-built presets share, and last a digest over all
 * presets. The cached table is read by the tests and never changed, which lets the last one
 * compare it with a fresh build.
 */
#include "dsp/groove/GrooveEngine.h"
#include "dsp/lfo/KnobIndex.h"
#include "session/FxRackPresets.h"
#include "session/PresetBuilder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <set>
#include <string>

using namespace Tindrel;

namespace
{
const std::vector<FactoryPreset>& factoryTable()
{
    static const auto table = PresetBuilder::createFactoryPresets();
    return table;
}

// Indexed by slot type, so the order must follow the type numbers. A new type needs a name here as
// well: a missing initialiser leaves a null pointer, which must not reach %s.
const char* const kFxTypeIds[kNumFxTypes] = { "Empty",       "MicroChop",     "StutterGlitch", "ClickCrush",   "PulseGate",
                                              "BounceDelay", "CombResonator", "StepFilter",    "WornTape",     "Crystals",
                                              "PrismPhaser", "DopplerOrbit",  "NoirSpace",     "TransientSnap" };

// A slot in the notation the preset sheets use: "MicroChop on 0.65/0.45/0.38 mix 0.55".
std::string describe (const FxSlotParams& slot)
{
    char text[96];
    // %g drops trailing zeros and keeps six significant digits, so 0.40f reads 0.4 and a smaller
    // difference does not show in the text; for presets the digest still sees it. An unknown type
    // prints as ?, and a text longer than 95 characters would be cut, where "MicroChop on
    // 0.65/0.45/0.38 mix 0.55" takes 36.
    std::snprintf (text, sizeof (text), "%s %s %g/%g/%g mix %g",
                   slot.type >= 0 && slot.type < kNumFxTypes ? kFxTypeIds[slot.type] : "?", slot.enabled ? "on" : "off",
                   static_cast<double> (slot.p1), static_cast<double> (slot.p2), static_cast<double> (slot.p3),
                   static_cast<double> (slot.mix));
    return text;
}

std::string describe (const std::array<FxSlotParams, kNumFxSlots>& slots)
{
    return describe (slots[0]) + " | " + describe (slots[1]) + " | " + describe (slots[2]) + " | " + describe (slots[3]);
}

bool isEmptyLane (const VoiceLane& lane)
{
    const auto bits = [] (float value) { return std::bit_cast<std::uint32_t> (value); };
    return lane.length == kNumSteps && std::all_of (lane.steps.begin(), lane.steps.end(),
                                                    [&] (const StepCell& c) {
                                                        return c.level == 0 && c.ratchet == 1 &&
                                                               bits (c.probability) == bits (1.0f) && bits (c.microOffset) == 0u;
                                                    });
}

void expectSameLane (const VoiceLane& actual, const VoiceLane& expected)
{
    // On a mismatch the ASSERT leaves this helper but not the calling test, so a wrong length is
    // reported once and the step comparison is skipped.
    ASSERT_EQ (actual.length, expected.length);
    for (int i = 0; i < kNumSteps; ++i)
    {
        SCOPED_TRACE ("step " + std::to_string (i));
        const auto& a = actual.steps[static_cast<size_t> (i)];
        const auto& e = expected.steps[static_cast<size_t> (i)];
        EXPECT_EQ (a.level, e.level);
        EXPECT_EQ (a.ratchet, e.ratchet);
        EXPECT_EQ (a.probability, e.probability);
        EXPECT_EQ (a.microOffset, e.microOffset);
    }
}

void expectSameBank (const PatternBank& actual, const PatternBank& expected)
{
    for (int lane = 0; lane < kNumVoices; ++lane)
    {
        SCOPED_TRACE ("lane " + std::to_string (lane));
        expectSameLane (actual.lanes[static_cast<size_t> (lane)], expected.lanes[static_cast<size_t> (lane)]);
    }
}

// Literal rows are filled by position, so the field order must stay as it is. The mute, solo and
// lock flags have no column because expectVoice wants all three off.
struct VoiceRow
{
    int role, model;
    float material, tension, pitch, decay, tone, drift, pan, level, fxSend;
};

void expectVoice (const VoiceParams& v, const VoiceRow& e)
{
    EXPECT_EQ (v.role, e.role);
    EXPECT_EQ (v.model, e.model);
    EXPECT_EQ (v.material, e.material);
    EXPECT_EQ (v.tension, e.tension);
    EXPECT_EQ (v.pitch, e.pitch);
    EXPECT_EQ (v.decay, e.decay);
    EXPECT_EQ (v.tone, e.tone);
    EXPECT_EQ (v.drift, e.drift);
    EXPECT_EQ (v.pan, e.pan);
    EXPECT_EQ (v.level, e.level);
    EXPECT_EQ (v.fxSend, e.fxSend);
    EXPECT_FALSE (v.muted || v.soloed || v.locked);
}

// Row i belongs to voice 6 + i, so readers subtract 6 from the voice number. These are the voices
// beyond a kit, kept by the ten hand-built presets.
const VoiceRow kSpareVoiceRows[4] = {
    { 3, 6, 0.45f, 0.55f, 2.0f, 0.25f, 0.72f, 0.08f, -0.45f, 0.68f, 0.5f },
    { 2, 5, 0.55f, 0.65f, 4.0f, 0.14f, 0.85f, 0.06f, 0.55f, 0.66f, 0.6f },
    { 5, 5, 0.5f, 0.62f, 7.0f, 0.22f, 0.78f, 0.08f, -0.58f, 0.64f, 0.75f },
    { 1, 5, 0.62f, 0.58f, 0.0f, 0.18f, 0.8f, 0.1f, 0.35f, 0.7f, 0.55f },
};

// Canonical bytes of a preset: every field in declaration order, integers
// little-endian, floats by bit pattern, so the digest is the same on every machine.
struct CanonicalDump
{
    std::vector<std::uint8_t> bytes;

    void add (std::uint32_t value)
    {
        // Shifting gives the same byte order whatever the machine uses in memory: 1234, or 0x04D2,
        // becomes D2 04 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back (static_cast<std::uint8_t> (value >> shift));
    }
    // The conversion wraps modulo 2^32, so -1 becomes four FF bytes. Without this overload an int
    // argument would be ambiguous between the others.
    void add (int value) { add (static_cast<std::uint32_t> (value)); }
    // 1.0f has the bits 0x3F800000 and is written as 00 00 80 3F. Values that compare equal but
    // differ in bits, such as 0.0f and -0.0f, give different bytes.
    void add (float value) { add (std::bit_cast<std::uint32_t> (value)); }
    void add (bool value) { bytes.push_back (value ? 1 : 0); }
    void add (std::uint8_t value) { bytes.push_back (value); }
    void add (const juce::String& text)
    {
        const char* utf8 = text.toRawUTF8();
        // The + 1 also copies the closing zero, which separates texts: without it "ab" followed by
        // "c" would give the same bytes as "a" followed by "bc".
        bytes.insert (bytes.end(), utf8, utf8 + std::strlen (utf8) + 1);
    }

    // The order of the calls is the format. Moving, adding or dropping one changes the digest even
    // when the presets stay the same, so the pinned value must then be renewed.
    void add (const FactoryPreset& p)
    {
        add (p.name);
        add (p.category);
        add (p.tags);
        const auto& g = p.globalParams;
        // The comma operator evaluates from left to right, so the fields are written in the order
        // they are listed.
        add (g.bpm), add (g.bpmLocked), add (g.speed), add (g.globalSignal), add (g.globalAlien), add (g.tightness);
        add (g.density), add (g.gravity), add (g.globalDrift), add (g.keyRoot), add (g.scale), add (g.keyLock);
        add (g.activeVoiceCount), add (g.editPattern), add (g.chainMode);
        for (const auto& v : p.voiceParams)
        {
            add (v.role), add (v.model), add (v.material), add (v.tension), add (v.pitch), add (v.decay), add (v.tone);
            add (v.drift), add (v.pan), add (v.level), add (v.fxSend), add (v.muted), add (v.soloed), add (v.locked);
        }
        for (const auto& bank : p.patternBanks)
            for (const auto& lane : bank.lanes)
            {
                add (lane.length);
                // All stored steps go in, including those past the lane length. The overload is
                // chosen by the field's type, so a field widened from uint8_t to int takes four
                // bytes instead of one and moves the digest.
                for (const auto& cell : lane.steps)
                    add (cell.level), add (cell.ratchet), add (cell.probability), add (cell.microOffset);
            }
        const auto& fx = p.masterFxParams;
        for (const auto& s : fx.slots)
            add (s.type), add (s.enabled), add (s.p1), add (s.p2), add (s.p3), add (s.mix);
        add (fx.orbitOn), add (fx.orbitRate), add (fx.orbitRadius), add (fx.sculptOn), add (fx.sculptCutoff);
        add (fx.sculptReso), add (fx.sculptMorph), add (fx.sculptDrive);
        for (const auto& l : fx.lfos)
            add (l.enabled), add (l.shape), add (l.rate), add (l.target), add (l.depth);
        add (fx.scatter), add (fx.punch), add (fx.dryLevel), add (fx.masterGain);
        for (const auto& k : p.knobLfoState.slots)
            add (k.enabled), add (k.shape), add (k.rate), add (k.depth), add (k.bipolar);
    }
};

std::vector<std::uint8_t> canonicalBytes (const std::vector<FactoryPreset>& table)
{
    CanonicalDump dump;
    for (const auto& preset : table)
        dump.add (preset);
    return dump.bytes;
}

// FNV-1a in 64 bits: each byte is mixed in by XOR before the multiplication, which wraps modulo
// 2^64 by the rules of unsigned arithmetic. Swapping the two steps would give a different hash. An
// empty input returns the start value.
std::uint64_t fnv1a (const std::vector<std::uint8_t>& bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (auto byte : bytes)
        hash = (hash ^ byte) * 0x100000001b3ull;
    return hash;
}
} // namespace

TEST (FactoryPresetLane, ShorthandSetsLevelRatchetAndProbabilityPerCharacter)
{
    // One character per kind, with two rests at the end: '.' and the unknown 'z' both give level
    // 0. '?' is a quiet hit with probability 0.55, while 'r' and 'R' set a ratchet of 2 and 3 at
    // levels 2 and 3.
    const auto lane = PresetBuilder::makeLane (16, "XxgrR?.z");
    const struct
    {
        int level, ratchet;
        float probability;
    } expected[8] = { { 3, 1, 1.0f }, { 2, 1, 1.0f },  { 1, 1, 1.0f }, { 2, 2, 1.0f },
                      { 3, 3, 1.0f }, { 1, 1, 0.55f }, { 0, 1, 1.0f }, { 0, 1, 1.0f } };
    EXPECT_EQ (lane.length, 16);
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (lane.steps[static_cast<size_t> (i)].level, expected[i].level);
        EXPECT_EQ (lane.steps[static_cast<size_t> (i)].ratchet, expected[i].ratchet);
        EXPECT_EQ (lane.steps[static_cast<size_t> (i)].probability, expected[i].probability);
        EXPECT_EQ (lane.steps[static_cast<size_t> (i)].microOffset, 0.0f);
    }
    for (int i = 8; i < kNumSteps; ++i)
        EXPECT_EQ (lane.steps[static_cast<size_t> (i)].level, 0);
}

TEST (FactoryPresetLane, LengthIsClampedAndTextBeyondItIsIgnored)
{
    // Lengths are clamped to 1 to 16: 0 and -5 become 1, 20 becomes 16. Characters past the
    // clamped length are dropped, so eight X in a lane of 4 leave four hits, and the last pattern
    // loses the four X behind its sixteenth character. A null pattern acts like an empty one, and
    // the length is kept.
    const struct
    {
        int length;
        const char* pattern;
        int expectedLength;
        int expectedHits;
    } cases[] = {
        { 0, "X", 1, 1 },
        { -5, "XXXX", 1, 1 },
        { 20, "X", 16, 1 },
        { 4, "XXXXXXXX", 4, 4 },
        { 16, nullptr, 16, 0 },
        { 7, "", 7, 0 },
        { 16, "X...X...X...X...XXXX", 16, 4 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.length) + " " + (c.pattern != nullptr ? c.pattern : "null"));
        const auto lane = PresetBuilder::makeLane (c.length, c.pattern);
        EXPECT_EQ (lane.length, c.expectedLength);
        int hits = 0;
        // Counts over all stored steps rather than up to the length, so a hit written past the end
        // of the lane would show.
        for (int i = 0; i < kNumSteps; ++i)
            hits += lane.steps[static_cast<size_t> (i)].level != 0 ? 1 : 0;
        EXPECT_EQ (hits, c.expectedHits);
    }
}

TEST (FxRackPresets, SixteenNamedRacksWithTheirSlots)
{
    // The slots are compared as describe writes them, one text for all four. A slot that is off
    // still has its type and settings pinned, as ClickCrush in the third rack.
    const struct
    {
        const char* name;
        const char* slots;
    } expected[kNumFxRackPresets] = {
        { "IDM Micro-Shredder", "MicroChop on 0.65/0.45/0.38 mix 0.55 | StutterGlitch on 0.48/0.42/0.62 mix 0.48 | ClickCrush on "
                                "0.34/0.4/0.28 mix 0.36 | NoirSpace on 0.42/0.55/0.32 mix 0.2" },
        { "Razor Pulse Chopper", "PulseGate on 0.62/0.8/0.35 mix 0.72 | StepFilter on 0.55/0.65/0.68 mix 0.58 | BounceDelay on "
                                 "0.42/0.64/0.52 mix 0.34 | TransientSnap on 0.62/0.38/0.3 mix 0.55" },
        { "Velsk Tape Chamber", "WornTape on 0.48/0.56/0.42 mix 0.55 | ClickCrush off 0.28/0.32/0.22 mix 0.3 | BounceDelay on "
                                "0.5/0.45/0.46 mix 0.26 | NoirSpace on 0.68/0.62/0.4 mix 0.34" },
        { "Metallic Comb Tubes", "CombResonator on 0.5/0.72/0.48 mix 0.48 | Crystals on 0.65/0.45/0.42 mix 0.3 | DopplerOrbit on "
                                 "0.42/0.68/0.5 mix 0.45 | NoirSpace on 0.54/0.45/0.38 mix 0.24" },
        { "Clockwork Glitch Lab", "StutterGlitch on 0.62/0.35/0.74 mix 0.64 | MicroChop on 0.76/0.38/0.55 mix 0.52 | PrismPhaser "
                                  "on 0.48/0.65/0.55 mix 0.4 | TransientSnap on 0.72/0.45/0.38 mix 0.62" },
        { "Bouncing Polyrhythm", "BounceDelay on 0.55/0.74/0.62 mix 0.48 | StepFilter on 0.45/0.58/0.62 mix 0.44 | DopplerOrbit "
                                 "on 0.55/0.72/0.52 mix 0.42 | NoirSpace on 0.46/0.5/0.28 mix 0.22" },
        { "Broken Radio Clicks", "ClickCrush on 0.62/0.58/0.55 mix 0.65 | WornTape on 0.64/0.62/0.58 mix 0.52 | PulseGate on "
                                 "0.5/0.7/0.42 mix 0.48 | CombResonator off 0.42/0.6/0.5 mix 0.35" },
        { "Sevri Kalo Surgical", "TransientSnap on 0.55/0.14/0.1 mix 0.42 | MicroChop on 0.72/0.68/0.18 mix 0.22 | BounceDelay "
                                 "on 0.26/0.58/0.34 mix 0.18 | NoirSpace off 0.25/0.7/0.15 mix 0.1" },
        { "Raster Micro-Glitch", "PulseGate on 0.74/0.88/0.22 mix 0.54 | ClickCrush on 0.28/0.34/0.32 mix 0.3 | StepFilter on "
                                 "0.6/0.58/0.55 mix 0.38 | NoirSpace on 0.28/0.66/0.18 mix 0.12" },
        { "Clean Studio Glue", "TransientSnap on 0.52/0.24/0.2 mix 0.48 | WornTape on 0.22/0.24/0.1 mix 0.24 | NoirSpace on "
                               "0.34/0.58/0.24 mix 0.16 | Empty off 0.5/0.5/0.35 mix 0.4" },
        { "Pure-Wet Crystal Mist", "Crystals on 0.72/0.58/0.54 mix 0.72 | DopplerOrbit on 0.28/0.78/0.62 mix 0.58 | PrismPhaser "
                                   "on 0.34/0.68/0.5 mix 0.46 | NoirSpace on 0.84/0.42/0.52 mix 0.68" },
        { "Subterranean Dub Tank", "WornTape on 0.46/0.54/0.32 mix 0.48 | BounceDelay on 0.58/0.76/0.68 mix 0.56 | StepFilter on "
                                   "0.38/0.66/0.54 mix 0.46 | NoirSpace on 0.72/0.6/0.34 mix 0.42" },
        { "Acid Step-Filter Matrix", "StepFilter on 0.72/0.78/0.76 mix 0.68 | TransientSnap on 0.66/0.42/0.28 mix 0.54 | "
                                     "PulseGate on 0.66/0.74/0.28 mix 0.44 | BounceDelay on 0.36/0.54/0.4 mix 0.26" },
        { "Prism Phaser Swirl", "PrismPhaser on 0.56/0.78/0.64 mix 0.62 | CombResonator on 0.44/0.62/0.42 mix 0.36 | "
                                "DopplerOrbit on 0.48/0.7/0.55 mix 0.48 | NoirSpace on 0.56/0.48/0.4 mix 0.28" },
        { "Industrial Crunch Bus", "ClickCrush on 0.46/0.56/0.36 mix 0.54 | CombResonator on 0.36/0.76/0.52 mix 0.46 | "
                                   "TransientSnap on 0.78/0.62/0.48 mix 0.68 | NoirSpace on 0.44/0.64/0.22 mix 0.24" },
        { "Cinematic Shimmer Hall", "WornTape on 0.34/0.4/0.24 mix 0.38 | Crystals on 0.64/0.62/0.5 mix 0.52 | BounceDelay on "
                                    "0.62/0.42/0.54 mix 0.38 | NoirSpace on 0.86/0.38/0.48 mix 0.54" },
    };
    const auto& racks = getFxRackPresets();
    ASSERT_EQ (racks.size(), static_cast<size_t> (kNumFxRackPresets));
    // Equal addresses show that the call returns one shared table, not a rebuilt one, so a
    // reference to it can be kept between calls.
    EXPECT_EQ (&racks, &getFxRackPresets());
    for (int i = 0; i < kNumFxRackPresets; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_STREQ (racks[static_cast<size_t> (i)].name, expected[i].name);
        EXPECT_EQ (describe (racks[static_cast<size_t> (i)].slots), expected[i].slots);
    }
}

TEST (FactoryPresetTable, HundredEightyUniquelyNamedPresetsInTheirCategories)
{
    const auto& table = factoryTable();
    ASSERT_EQ (table.size(), static_cast<size_t> (kNumFactoryPresets));

    std::set<juce::String> names;
    for (const auto& preset : table)
    {
        EXPECT_TRUE (preset.name.isNotEmpty());
        EXPECT_TRUE (preset.tags.isNotEmpty()) << preset.name;
        names.insert (preset.name);
    }
    // The set drops duplicates, so equal sizes mean that no name occurs twice.
    EXPECT_EQ (names.size(), table.size());

    int total = 0;
    for (const auto& category : kFactoryCategories)
    {
        const auto count =
            std::count_if (table.begin(), table.end(), [&] (const FactoryPreset& p) { return p.category == category.key; });
        EXPECT_EQ (count, category.presetCount) << category.key;
        total += category.presetCount;
    }
    // Together with the counts above this leaves no preset outside the listed categories, as long
    // as their keys differ.
    EXPECT_EQ (total, kNumFactoryPresets);

    // Several of these sit at category borders: index 29 is library row 19, the last Signal row,
    // and index 30 is row 20, the first Foley row. A preset inserted or removed before one of them
    // moves its name away from its index.
    const struct
    {
        int index;
        const char* name;
        const char* category;
    } fixed[] = {
        { 0, "Ordex Sine Pulse", "Signal" },
        { 9, "Insect Terrarium", "Polyrhythm" },
        { 10, "Broken Radio Telemetry", "Signal" },
        { 29, "Transistor Heartbeat", "Signal" },
        { 30, "Bowed Ceramic Ritual", "Foley" },
        { 53, "Sub-Sine Dub Cavern", "Dub & Sub" },
        { 74, "Double-Time Hyperclick", "IDM & Glitch" },
        { 97, "Kinetic Poly-Bounce", "Polyrhythm" },
        { 118, "Bowed Signal Horizon", "Ambient & Film" },
        { 138, "Orbital Drift Sanctuary", "Ambient & Film" },
        { 139, "Plastic Micro-Techno", "Techno & Club" },
        { 161, "Tectonic Half-Time", "Warp" },
        { 179, "Hyper-Speed Warp Core", "Warp" },
    };
    for (const auto& f : fixed)
    {
        EXPECT_EQ (table[static_cast<size_t> (f.index)].name, f.name) << f.index;
        EXPECT_EQ (table[static_cast<size_t> (f.index)].category, f.category) << f.index;
    }
}

TEST (FactoryPresetTable, StartUpPresetIsOrdexSinePulse)
{
    const auto& p = factoryTable().front();
    EXPECT_EQ (p.name, "Ordex Sine Pulse");
    EXPECT_EQ (p.category, "Signal");
    EXPECT_EQ (p.tags, "Sevri Kalo, Sine, Minimal, ECG, Click");

    const auto& g = p.globalParams;
    EXPECT_EQ (g.bpm, 122.0f);
    EXPECT_FALSE (g.bpmLocked);
    EXPECT_EQ (g.speed, 1);
    EXPECT_EQ (g.globalSignal, 0.88f);
    EXPECT_EQ (g.globalAlien, 0.06f);
    EXPECT_EQ (g.tightness, 0.38f);
    EXPECT_EQ (g.density, 0.9f);
    EXPECT_EQ (g.gravity, 0.08f);
    EXPECT_EQ (g.globalDrift, 0.08f);
    EXPECT_EQ (g.keyRoot, 9);
    EXPECT_EQ (g.scale, 1);
    EXPECT_TRUE (g.keyLock);
    EXPECT_EQ (g.activeVoiceCount, 6);
    EXPECT_EQ (g.editPattern, 0);
    EXPECT_EQ (g.chainMode, 1);

    const VoiceRow kit[6] = {
        { 0, 5, 0.12f, 0.42f, 0.0f, 0.34f, 0.62f, 0.04f, 0.0f, 0.92f, 0.08f },
        { 1, 5, 0.35f, 0.68f, 2.0f, 0.18f, 0.84f, 0.08f, -0.18f, 0.76f, 0.48f },
        { 2, 5, 0.48f, 0.76f, 5.0f, 0.12f, 0.9f, 0.05f, 0.42f, 0.74f, 0.42f },
        { 3, 6, 0.52f, 0.58f, 0.0f, 0.24f, 0.78f, 0.04f, -0.38f, 0.68f, 0.55f },
        { 4, 5, 0.42f, 0.64f, 3.0f, 0.22f, 0.82f, 0.1f, 0.52f, 0.64f, 0.5f },
        { 5, 5, 0.45f, 0.5f, 7.0f, 0.22f, 0.8f, 0.05f, -0.56f, 0.62f, 0.7f },
    };
    for (int v = 0; v < kNumVoices; ++v)
    {
        SCOPED_TRACE ("voice " + std::to_string (v));
        expectVoice (p.voiceParams[static_cast<size_t> (v)], v < 6 ? kit[v] : kSpareVoiceRows[v - 6]);
    }

    const auto& bankA = p.patternBanks[0];
    // Lane 4 is 12 steps long and the others 16, so the length has to be compared along with the
    // text.
    const struct
    {
        int length;
        const char* pattern;
    } lanes[6] = { { 16, "X.....x...X....." }, { 16, "....X.......x..g" }, { 16, "x.g...rx..g..x.." },
                   { 16, "..x.........x..." }, { 12, "......x...g." },     { 16, "..........x....?" } };
    for (int lane = 0; lane < kNumVoices; ++lane)
    {
        SCOPED_TRACE ("lane " + std::to_string (lane));
        if (lane < 6)
            expectSameLane (bankA.lanes[static_cast<size_t> (lane)],
                            PresetBuilder::makeLane (lanes[lane].length, lanes[lane].pattern));
        else
            EXPECT_TRUE (isEmptyLane (bankA.lanes[static_cast<size_t> (lane)]));
    }
    // The expected lanes above come from makeLane and would follow a change of its '?'
    // probability. This line pins the number itself.
    EXPECT_EQ (bankA.lanes[5].steps[15].probability, 0.55f);

    // Banks B..D are the seeded variations of seed 1202.
    PatternBank expected;
    GrooveEngine::generateVariation (bankA, expected, p.voiceParams, 6, 0.25f, 1202u);
    expectSameBank (p.patternBanks[1], expected);
    // B and C are both derived from bank A, D from C. expected must therefore still hold C when
    // bankD is generated, and the seeds rise by 101: 1202, 1303, 1404.
    GrooveEngine::generateVariation (bankA, expected, p.voiceParams, 6, 0.40f, 1303u);
    expectSameBank (p.patternBanks[2], expected);
    PatternBank bankD;
    GrooveEngine::generateVariation (expected, bankD, p.voiceParams, 6, 0.48f, 1404u);
    expectSameBank (p.patternBanks[3], bankD);

    const auto& fx = p.masterFxParams;
    EXPECT_EQ (describe (fx.slots), "TransientSnap on 0.54/0.12/0.08 mix 0.36 | MicroChop on 0.74/0.72/0.16 mix 0.2 | "
                                    "BounceDelay on 0.26/0.56/0.32 mix 0.18 | NoirSpace off 0.28/0.65/0.18 mix 0.12");
    EXPECT_FALSE (fx.orbitOn);
    EXPECT_EQ (fx.orbitRate, 6);
    EXPECT_EQ (fx.orbitRadius, 0.46f);
    EXPECT_TRUE (fx.sculptOn);
    EXPECT_EQ (fx.sculptCutoff, 0.82f);
    EXPECT_EQ (fx.sculptReso, 0.26f);
    EXPECT_EQ (fx.sculptMorph, 0.0f);
    EXPECT_EQ (fx.sculptDrive, 0.08f);
    const MasterLfoParams lfos[2] = { { true, 4, 6, 0, 0.28f }, { true, 3, 2, 4, 0.22f } };
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE ("LFO " + std::to_string (i));
        const auto& l = fx.lfos[static_cast<size_t> (i)];
        EXPECT_EQ (l.enabled, lfos[i].enabled);
        EXPECT_EQ (l.shape, lfos[i].shape);
        EXPECT_EQ (l.rate, lfos[i].rate);
        EXPECT_EQ (l.target, lfos[i].target);
        EXPECT_EQ (l.depth, lfos[i].depth);
    }
    EXPECT_EQ (fx.scatter, 0.28f);
    EXPECT_EQ (fx.punch, 0.38f);
    EXPECT_EQ (fx.dryLevel, 1.0f);
    EXPECT_EQ (fx.masterGain, 0.85f);

    // Just these three knobs have an LFO; the loop checks all slots and expects a default
    // KnobLfoConfig for the rest, so a stray fourth LFO fails too.
    const struct
    {
        int knob;
        KnobLfoConfig config;
    } knobLfos[3] = { { 20, { true, 3, 3, 0.34f, true } },
                      { 46, { true, 0, 5, 0.6f, true } },
                      { 96, { true, 4, 6, 0.28f, false } } };
    for (int knob = 0; knob < kNumKnobLfos; ++knob)
    {
        SCOPED_TRACE ("knob " + std::to_string (knob));
        const auto& k = p.knobLfoState.slots[static_cast<size_t> (knob)];
        const auto* wanted =
            std::find_if (std::begin (knobLfos), std::end (knobLfos), [&] (const auto& e) { return e.knob == knob; });
        const KnobLfoConfig expectedConfig = wanted != std::end (knobLfos) ? wanted->config : KnobLfoConfig{};
        EXPECT_EQ (k.enabled, expectedConfig.enabled);
        EXPECT_EQ (k.shape, expectedConfig.shape);
        EXPECT_EQ (k.rate, expectedConfig.rate);
        EXPECT_EQ (k.depth, expectedConfig.depth);
        EXPECT_EQ (k.bipolar, expectedConfig.bipolar);
    }
}

TEST (FactoryPresetTable, HandBuiltPresetsKeepTheirKitAndTheSpareVoices)
{
    const auto& table = factoryTable();
    for (int i = 0; i < 10; ++i)
    {
        const auto& p = table[static_cast<size_t> (i)];
        SCOPED_TRACE (p.name.toStdString());
        // Preset 5 is the one hand-built preset with seven voices; its voice 6 belongs to the kit.
        const int kitSize = i == 5 ? 7 : 6;
        EXPECT_EQ (p.globalParams.activeVoiceCount, kitSize);
        EXPECT_FALSE (p.globalParams.bpmLocked);
        EXPECT_TRUE (p.globalParams.keyLock);
        EXPECT_EQ (p.globalParams.editPattern, 0);
        EXPECT_EQ (p.masterFxParams.masterGain, 0.85f);
        for (int v = kitSize; v < kNumVoices; ++v)
        {
            SCOPED_TRACE ("voice " + std::to_string (v));
            // The row index starts at 0 for a kit of six and at 1 for preset 5, whose own voice 6
            // takes the place of the first spare.
            expectVoice (p.voiceParams[static_cast<size_t> (v)], kSpareVoiceRows[v - 6]);
        }
        for (int v = 0; v < kNumVoices; ++v)
        {
            const auto& lane = p.patternBanks[0].lanes[static_cast<size_t> (v)];
            // Checks both directions: lanes of the kit must contain something and lanes beyond it
            // must be in the default state.
            EXPECT_EQ (isEmptyLane (lane), v >= kitSize) << "lane " << v;
        }
        int knobLfos = 0;
        for (const auto& k : p.knobLfoState.slots)
            knobLfos += k.enabled ? 1 : 0;
        EXPECT_GE (knobLfos, 2);
        EXPECT_LE (knobLfos, 3);
    }
    // Voice 6 of preset 5 is skipped by the spare-voice loop, so its role and model are pinned
    // here.
    EXPECT_EQ (table[5].voiceParams[6].role, static_cast<int> (VoiceRole::Micro));
    EXPECT_EQ (table[5].voiceParams[6].model, 1);
}

TEST (FactoryPresetTable, BuildingTwiceGivesIdenticalPresetsAndThePinnedDigest)
{
    // One side is the cached table, the other a new build in the same process. State left over
    // from the first build, such as a random generator that is not reseeded, would make them
    // differ.
    const auto first = canonicalBytes (factoryTable());
    const auto second = canonicalBytes (PresetBuilder::createFactoryPresets());
    ASSERT_EQ (first.size(), second.size());
    EXPECT_TRUE (first == second);

    // Any change to the generators, the recipe or the tables moves this value.
    EXPECT_EQ (fnv1a (first), 0xb1ed22eacc8b59d1ull);
}
