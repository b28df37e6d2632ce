/*
 * Checks the library part of the factory table against the rows it is built from. For each row of
 * kLibrary the first test picks the category by row number, takes the preset ten places further on
 * in the table, and hands both to helpers that compare globals, voices, pattern banks and master
 * effects. The helpers state the recipe a second time, so recipe and expectations must change
 * together. They use EXPECT, so one wrong value does not hide the next, and the trace names the
 * row. The second test looks up a few presets by name.
 */
#include "dsp/lfo/KnobIndex.h"
#include "session/FactoryLibrary.h"
#include "session/FxRackPresets.h"
#include "session/PresetBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <set>

using namespace Tindrel;

namespace
{
const std::vector<FactoryPreset>& factoryTable()
{
    static const auto table = PresetBuilder::createFactoryPresets();
    return table;
}

// Library row r sits at table index 10 + r: row 0 is preset 10 and row 169 is preset 179.
constexpr int kFirstLibraryPreset = 10;

struct CategoryExpectation
{
    const char* key;
    // Both ends are inclusive, and the ranges must join without gaps or overlaps; a row added to
    // one category shifts the ranges of the later ones.
    int firstRow, lastRow;
    float drift, firstSend, otherSend, levelFloor, scatter, punch;
    // Roles of voices 6 to 9, so the index is the voice number minus 6.
    VoiceRole extraRoles[4];
};

using enum VoiceRole;
const CategoryExpectation kCategories[] = {
    { "Signal", 0, 19, 0.10f, 0.12f, 0.52f, 0.86f, 0.30f, 0.42f, { Micro, Resonator, Anomaly, Micro } },
    { "Foley", 20, 42, 0.44f, 0.18f, 0.82f, 0.86f, 0.44f, 0.42f, { Resonator, Micro, Anomaly, Snap } },
    { "Dub & Sub", 43, 63, 0.34f, 0.10f, 0.92f, 0.86f, 0.44f, 0.42f, { Resonator, Micro, Anomaly, Snap } },
    { "IDM & Glitch", 64, 86, 0.34f, 0.18f, 0.82f, 0.86f, 0.44f, 0.42f, { Resonator, Micro, Anomaly, Snap } },
    { "Polyrhythm", 87, 107, 0.34f, 0.18f, 0.82f, 0.86f, 0.44f, 0.42f, { Resonator, Micro, Anomaly, Snap } },
    { "Ambient & Film", 108, 128, 0.44f, 0.18f, 0.92f, 0.78f, 0.56f, 0.24f, { Resonator, Friction, Resonator, Micro } },
    { "Techno & Club", 129, 150, 0.34f, 0.10f, 0.82f, 0.86f, 0.44f, 0.54f, { Resonator, Micro, Anomaly, Snap } },
    { "Warp", 151, 169, 0.54f, 0.18f, 0.82f, 0.86f, 0.58f, 0.42f, { Resonator, Micro, Anomaly, Snap } },
};

const CategoryExpectation& categoryOfRow (int row)
{
    for (const auto& c : kCategories)
        if (row >= c.firstRow && row <= c.lastRow)
            return c;
    // A row outside the ranges ends the test with an exception instead of being measured against
    // the wrong category.
    throw std::out_of_range ("row");
}

// Voices 0 to 5 share one kit, except that ambient rows put a Resonator on voices 1 and 5; voices
// 6 to 9 come from the category. Voice 7 in Foley reads extraRoles[1] and gives Micro. The voice
// must be 0 to 9, since the index is not checked.
VoiceRole expectedRole (int voice, const CategoryExpectation& category)
{
    const bool ambient = std::strcmp (category.key, "Ambient & Film") == 0;
    const VoiceRole fixed[6] = { Mass, ambient ? Resonator : Snap, Micro, Resonator, Friction, ambient ? Resonator : Anomaly };
    return voice < 6 ? fixed[voice] : category.extraRoles[voice - 6];
}

// Exact comparisons: the presets copy their values, so even the last bit must match.
bool same (float a, float b)
{
    // Comparing bit patterns tells 0.0f from -0.0f, which == would treat as equal.
    return std::bit_cast<std::uint32_t> (a) == std::bit_cast<std::uint32_t> (b);
}

bool sameVoice (const VoiceParams& a, const VoiceParams& b)
{
    return a.role == b.role && a.model == b.model && same (a.material, b.material) && same (a.tension, b.tension) &&
           same (a.pitch, b.pitch) && same (a.decay, b.decay) && same (a.tone, b.tone) && same (a.drift, b.drift) &&
           same (a.pan, b.pan) && same (a.level, b.level) && same (a.fxSend, b.fxSend) && a.muted == b.muted &&
           a.soloed == b.soloed && a.locked == b.locked;
}

bool sameLane (const VoiceLane& a, const VoiceLane& b)
{
    if (a.length != b.length)
        return false;
    // Steps beyond the lane's length are compared as well, so leftover cells there count as a
    // difference.
    for (size_t i = 0; i < a.steps.size(); ++i)
    {
        const auto& x = a.steps[i];
        const auto& y = b.steps[i];
        if (x.level != y.level || x.ratchet != y.ratchet || !same (x.probability, y.probability) ||
            !same (x.microOffset, y.microOffset))
            return false;
    }
    return true;
}

bool sameSlot (const FxSlotParams& a, const FxSlotParams& b)
{
    return a.type == b.type && a.enabled == b.enabled && same (a.p1, b.p1) && same (a.p2, b.p2) && same (a.p3, b.p3) &&
           same (a.mix, b.mix);
}

int enabledKnobLfos (const KnobLfoState& state)
{
    return static_cast<int> (std::count_if (state.slots.begin(), state.slots.end(), [] (const auto& k) { return k.enabled; }));
}

// Checks the row itself, before the helpers that compare the preset with it. The upper limits of
// the three modes match the lookup tables in expectMasterEffects: orbitMode 3 for four rates,
// sculptMode 5 for six cutoffs, modMode 7 for eight knob counts.
void expectRowInRange (const LibraryPresetDef& row)
{
    EXPECT_GE (row.bpm, 52.0f);
    EXPECT_LE (row.bpm, 240.0f);
    EXPECT_GE (row.speed, 0);
    EXPECT_LE (row.speed, 3);
    EXPECT_GE (row.signal, 0.06f);
    EXPECT_LE (row.signal, 0.96f);
    EXPECT_GE (row.alien, 0.04f);
    EXPECT_LE (row.alien, 0.92f);
    EXPECT_GE (row.tightness, 0.22f);
    EXPECT_LE (row.tightness, 0.74f);
    EXPECT_GE (row.gravity, 0.02f);
    EXPECT_LE (row.gravity, 0.68f);
    EXPECT_GE (row.keyRoot, 0);
    EXPECT_LE (row.keyRoot, 11);
    EXPECT_GE (row.scale, 0);
    EXPECT_LE (row.scale, 7);
    EXPECT_GE (row.voices, 4);
    EXPECT_LE (row.voices, 10);
    EXPECT_GE (row.chainMode, 1);
    EXPECT_LE (row.chainMode, 5);
    EXPECT_GE (row.fxRackPreset, 0);
    EXPECT_LE (row.fxRackPreset, 15);
    EXPECT_GE (row.dryLevel, 0.0f);
    EXPECT_LE (row.dryLevel, 1.0f);
    EXPECT_LE (row.orbitMode, 3);
    EXPECT_LE (row.sculptMode, 5);
    EXPECT_LE (row.modMode, 7);
    EXPECT_GE (row.seed, 2101u);
    EXPECT_LE (row.seed, 9121u);
}

// Exact float equality fits here because the values are handed over from row or category without
// arithmetic.
void expectGlobals (const FactoryPreset& p, const LibraryPresetDef& row, const CategoryExpectation& category)
{
    const auto& g = p.globalParams;
    EXPECT_EQ (g.bpm, row.bpm);
    EXPECT_FALSE (g.bpmLocked);
    EXPECT_EQ (g.speed, row.speed);
    EXPECT_EQ (g.globalSignal, row.signal);
    EXPECT_EQ (g.globalAlien, row.alien);
    EXPECT_EQ (g.tightness, row.tightness);
    EXPECT_EQ (g.density, 0.92f);
    EXPECT_EQ (g.gravity, row.gravity);
    EXPECT_EQ (g.globalDrift, category.drift);
    EXPECT_EQ (g.keyRoot, row.keyRoot);
    EXPECT_EQ (g.scale, row.scale);
    EXPECT_TRUE (g.keyLock);
    EXPECT_EQ (g.activeVoiceCount, row.voices);
    EXPECT_EQ (g.editPattern, 0);
    EXPECT_EQ (g.chainMode, row.chainMode);
}

void expectVoices (const FactoryPreset& p, const LibraryPresetDef& row, const CategoryExpectation& category,
                   const std::vector<FactoryPreset>& table)
{
    // A dry level below 0.35 replaces the category's sends: a Foley row at 0.3 expects 0.95 on
    // voice 0 and 1.0 on the other active voices, not 0.18 and 0.82.
    const bool effectsOnly = row.dryLevel < 0.35f;
    const bool dub = std::strcmp (category.key, "Dub & Sub") == 0;
    const bool techno = std::strcmp (category.key, "Techno & Club") == 0;
    const bool ambient = std::strcmp (category.key, "Ambient & Film") == 0;
    const auto& spare = table[0].voiceParams; // preset 0 keeps the spare set on voices 6..9

    const auto& first = p.voiceParams[0];
    EXPECT_EQ (first.role, static_cast<int> (Mass));
    EXPECT_EQ (first.pan, 0.0f);
    EXPECT_GE (first.level, category.levelFloor);
    EXPECT_EQ (first.fxSend, effectsOnly ? 0.95f : category.firstSend);
    if (dub)
    {
        EXPECT_EQ (first.model, row.seed % 3u == 0 ? 5 : 2);
        EXPECT_GE (first.decay, 0.42f);
        EXPECT_LE (first.decay, 0.72f);
    }
    if (techno)
    {
        EXPECT_EQ (first.model, row.seed % 2u == 0 ? 5 : 1);
        EXPECT_GE (first.decay, 0.28f);
        EXPECT_LE (first.decay, 0.5f);
    }
    if (ambient)
    {
        EXPECT_GE (first.decay, 0.55f);
        EXPECT_LE (first.decay, 0.85f);
    }

    for (int k = 1; k < kNumVoices; ++k)
    {
        SCOPED_TRACE ("voice " + std::to_string (k));
        const auto& v = p.voiceParams[static_cast<size_t> (k)];
        // Voices past the row's count are not part of the recipe. With four voices, 4 and 5 must
        // equal a default VoiceParams and 6 to 9 the spares of preset 0, so the role and send
        // checks below are skipped.
        if (k >= row.voices)
        {
            EXPECT_TRUE (sameVoice (v, k < 6 ? VoiceParams{} : spare[static_cast<size_t> (k)]));
            continue;
        }
        EXPECT_EQ (v.role, static_cast<int> (expectedRole (k, category)));
        EXPECT_GE (v.model, 0);
        EXPECT_LT (v.model, getModelCount (v.role));
        EXPECT_EQ (v.fxSend, effectsOnly ? 1.0f : category.otherSend);
        EXPECT_GE (v.pitch, -24.0f);
        EXPECT_LE (v.pitch, 24.0f);
        for (float unit : { v.material, v.tension, v.decay, v.tone, v.drift, v.level })
        {
            EXPECT_GE (unit, 0.0f);
            EXPECT_LE (unit, 1.0f);
        }
        if (ambient)
        {
            EXPECT_GE (v.decay, 0.45f);
            EXPECT_LE (v.decay, 0.88f);
            if (v.role == static_cast<int> (Resonator))
            {
                // Adding the voice number gives the Resonators on voices 1, 3, 5, 6 and 8 five
                // different models: with seed 2101 voice 1 gets 2102 % 6 = 2 and voice 3 gets 2104
                // % 6 = 4.
                EXPECT_EQ (v.model, static_cast<int> ((row.seed + static_cast<std::uint32_t> (k)) % 6u));
            }
        }
    }
}

// Bank A is checked for its written pattern; the rules in the loop hold for all banks and describe
// what a variation may not change: the hit on the first step of lane 0, the lane lengths and the
// default state of unused lanes.
void expectBanks (const FactoryPreset& p, const LibraryPresetDef& row, const CategoryExpectation& category)
{
    const auto& bankA = p.patternBanks[0];
    EXPECT_EQ (bankA.lanes[0].steps[0].level, 3);
    if (std::strcmp (category.key, "Techno & Club") == 0)
    {
        const char* kicks[3] = { "X...X...X...X...", "X...X..gX...X..x", "X..x..X...X.g.x." };
        // The remainder 0, 1 or 2 selects the kick: seed 2101 leaves 1 and expects the second
        // pattern.
        EXPECT_TRUE (sameLane (bankA.lanes[0], PresetBuilder::makeLane (16, kicks[row.seed % 3u])));
    }
    if (std::strcmp (category.key, "Ambient & Film") == 0 && row.bpm < 85.0f)
    {
        // Slow ambient rows get softer hits at these fixed places; level 2 is what makeLane writes
        // for 'x'.
        EXPECT_EQ (bankA.lanes[0].steps[4].level, 2);
        EXPECT_EQ (bankA.lanes[2].steps[2].level, 2);
        EXPECT_EQ (bankA.lanes[3].steps[0].level, 2);
    }
    for (int b = 0; b < kNumBanks; ++b)
    {
        const auto& bank = p.patternBanks[static_cast<size_t> (b)];
        EXPECT_NE (bank.lanes[0].steps[0].level, 0) << "bank " << b;
        for (int lane = 0; lane < kNumVoices; ++lane)
        {
            const auto& l = bank.lanes[static_cast<size_t> (lane)];
            EXPECT_EQ (l.length, bankA.lanes[static_cast<size_t> (lane)].length) << "bank " << b << " lane " << lane;
            if (lane >= row.voices)
            {
                EXPECT_TRUE (sameLane (l, VoiceLane{})) << "bank " << b << " lane " << lane;
            }
        }
    }
}

void expectMasterEffects (const FactoryPreset& p, const LibraryPresetDef& row, const CategoryExpectation& category)
{
    const auto& fx = p.masterFxParams;
    const auto& rack = getFxRackPresets()[static_cast<size_t> (row.fxRackPreset)];
    for (int s = 0; s < kNumFxSlots; ++s)
        EXPECT_TRUE (sameSlot (fx.slots[static_cast<size_t> (s)], rack.slots[static_cast<size_t> (s)])) << "slot " << s;
    EXPECT_EQ (fx.dryLevel, row.dryLevel);
    EXPECT_EQ (fx.scatter, category.scatter);
    EXPECT_EQ (fx.punch, category.punch);
    EXPECT_EQ (fx.masterGain, 0.85f);

    const bool odd = (row.seed & 1u) != 0;
    const int orbitRates[4] = { 6, odd ? 7 : 6, odd ? 5 : 4, odd ? 4 : 3 };
    // The formulas stay in float, because EXPECT_EQ is exact and double arithmetic could round
    // differently. Seed 2101 with orbitMode 2 gives rate 5 and radius 0.36 + 0.01 * 1 = 0.37; mode
    // 0 still expects rate 6 and radius 0.46 though orbit is off.
    const float orbitRadii[4] = { 0.46f, 0.24f + 0.01f * static_cast<float> (row.seed % 18u),
                                  0.36f + 0.01f * static_cast<float> (row.seed % 20u),
                                  0.48f + 0.01f * static_cast<float> (row.seed % 20u) };
    EXPECT_EQ (fx.orbitOn, row.orbitMode != 0);
    EXPECT_EQ (fx.orbitRate, orbitRates[row.orbitMode]);
    EXPECT_EQ (fx.orbitRadius, orbitRadii[row.orbitMode]);

    const float cutoffs[6] = { 0.72f, 0.78f, 0.64f, 0.66f, 0.86f, 0.7f };
    EXPECT_EQ (fx.sculptOn, row.sculptMode != 0);
    EXPECT_EQ (fx.sculptCutoff, cutoffs[row.sculptMode]);

    const int count = row.voices;
    // Only mode 4 depends on the voice count: six voices or more give four knob LFOs, fewer give
    // three.
    const int knobCounts[8] = { 0, 3, 3, 4, count >= 6 ? 4 : 3, 5, 3, 6 };
    EXPECT_EQ (fx.lfos[0].enabled, row.modMode != 0);
    EXPECT_EQ (fx.lfos[1].enabled, row.modMode >= 2);
    EXPECT_EQ (enabledKnobLfos (p.knobLfoState), knobCounts[row.modMode]);
    if (row.modMode == 3)
    {
        EXPECT_TRUE (p.knobLfoState.slots[static_cast<size_t> (voiceKnobIndex (count - 1, kVoiceKnobPitch))].enabled);
    }
}
} // namespace

TEST (FactoryLibrary, EveryRowKeepsTheRecipeRulesOfItsCategory)
{
    const auto& table = factoryTable();
    ASSERT_EQ (table.size(), static_cast<size_t> (kFirstLibraryPreset + kNumLibraryPresets));
    std::set<std::uint32_t> seeds;

    for (int r = 0; r < kNumLibraryPresets; ++r)
    {
        const auto& row = kLibrary[static_cast<size_t> (r)];
        const auto& category = categoryOfRow (r);
        const auto& p = table[static_cast<size_t> (kFirstLibraryPreset + r)];
        SCOPED_TRACE ("row " + std::to_string (r) + " " + row.name);

        EXPECT_TRUE (seeds.insert (row.seed).second) << "seed " << row.seed << " repeats";
        // Ties the row ranges of kCategories to the category text in the library, so a shifted
        // range shows up here.
        EXPECT_STREQ (row.category, category.key);
        EXPECT_EQ (p.name, row.name);
        EXPECT_EQ (p.category, row.category);
        EXPECT_EQ (p.tags, row.tags);

        expectRowInRange (row);
        expectGlobals (p, row, category);
        expectVoices (p, row, category, table);
        expectBanks (p, row, category);
        expectMasterEffects (p, row, category);
    }
}

TEST (FactoryLibrary, TellingRowsComeOutAsListed)
{
    const auto& table = factoryTable();
    // The return type is spelled out because a lambda would otherwise return a copy. An unknown
    // name throws instead of dereferencing end().
    const auto byName = [&] (const char* name) -> const FactoryPreset&
    {
        const auto found = std::find_if (table.begin(), table.end(), [&] (const FactoryPreset& p) { return p.name == name; });
        if (found == table.end())
            throw std::out_of_range (name);
        return *found;
    };

    const auto& techno = byName ("Plastic Micro-Techno");
    EXPECT_TRUE (sameLane (techno.patternBanks[0].lanes[0], PresetBuilder::makeLane (16, "X..x..X...X.g.x.")));

    // Slots 42 and 74 are given as plain numbers, not through voiceKnobIndex, so a change in the
    // knob numbering shows up here.
    EXPECT_TRUE (byName ("Broken Radio Telemetry").knobLfoState.slots[42].enabled);
    const auto& swarm = byName ("Data Crackle Swarm");
    EXPECT_EQ (swarm.globalParams.activeVoiceCount, 10);
    EXPECT_TRUE (swarm.knobLfoState.slots[74].enabled);

    // Four wanted voices: voices 4 and 5 keep the start values.
    const auto& fourVoices = byName ("Monochrome Test Grid");
    EXPECT_EQ (fourVoices.globalParams.activeVoiceCount, 4);
    EXPECT_TRUE (sameVoice (fourVoices.voiceParams[4], VoiceParams{}));
    EXPECT_TRUE (sameVoice (fourVoices.voiceParams[5], VoiceParams{}));

    EXPECT_EQ (table.back().name, "Hyper-Speed Warp Core");
}
