/*
 * Checks the seeded generators for voices, lanes and pattern variations against fixed numbers and
 * against properties that must hold over many seeds. Whole kits and patterns seed an entry from
 * its index, so a lock on one leaves the others as they were, and the tests redo single entries
 * with that seed to prove it. Variations differ: one random state runs through the lanes in order,
 * so a lock changes what later lanes draw. The helpers compare voices and lanes field by field
 * with ==, so a repeated result has to be exact.
 */
#include "dsp/groove/GrooveEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

using namespace Tindrel;

// Expected values below come from an independent replay of the generator
// rules; the factory presets are built from these same draws.

namespace
{
// These serve as VoiceParams::role values and as indices into kRoleNames, so the numbers must keep
// to that order.
constexpr int kMass = 0, kSnap = 1, kMicro = 2, kResonator = 3, kFriction = 4, kAnomaly = 5;

bool sameVoice (const VoiceParams& a, const VoiceParams& b)
{
    return a.role == b.role && a.model == b.model && a.material == b.material && a.tension == b.tension && a.pitch == b.pitch &&
           a.decay == b.decay && a.tone == b.tone && a.drift == b.drift && a.pan == b.pan && a.level == b.level &&
           a.fxSend == b.fxSend && a.muted == b.muted && a.soloed == b.soloed && a.locked == b.locked;
}

bool sameLane (const VoiceLane& a, const VoiceLane& b)
{
    if (a.length != b.length)
        return false;
    // Cells past the length are compared too, so stale data there counts as a difference.
    for (int s = 0; s < kNumSteps; ++s)
    {
        const auto& x = a.steps[(size_t)s];
        const auto& y = b.steps[(size_t)s];
        if (x.level != y.level || x.ratchet != y.ratchet || x.probability != y.probability || x.microOffset != y.microOffset)
            return false;
    }
    return true;
}

VoiceParams voiceOfRole (int role)
{
    VoiceParams v;
    v.role = role;
    return v;
}

VoiceLane laneFor (int role, bool allowPoly, std::uint32_t seed, float signal)
{
    VoiceLane lane;
    GrooveEngine::randomizeSingleLane (lane, static_cast<VoiceRole> (role), allowPoly, seed, signal);
    return lane;
}

std::array<VoiceParams, kNumVoices> kitOfAllRoles()
{
    std::array<VoiceParams, kNumVoices> voices{};
    // Roles start again from 0 once there are more voices than roles.
    for (int i = 0; i < kNumVoices; ++i)
        voices[(size_t)i].role = i % kNumRoles;
    return voices;
}

PatternBank generatedBank (std::uint32_t seed)
{
    PatternBank bank;
    // Polyrhythm is allowed and the signal is low, so lanes can come out with differing lengths
    // and off-grid offsets for the variation tests to preserve.
    GrooveEngine::randomizePattern (bank, kitOfAllRoles(), kNumVoices, true, seed, 0.1f);
    return bank;
}
} // namespace

// --- Sounds -----------------------------------------------------------------

TEST (SoundGenerator, SeededVoicesMatchTheReference)
{
    struct Case
    {
        std::uint32_t seed;
        float signal, warp;
        int model;
        float material, tension, tone, drift, pitch, decay, pan, level;
    };
    // The first row has warp 0.3 above signal 0.2 and so takes the normal path, which leaves the
    // two rows covering both modes.
    const Case cases[] = {
        { 12345, 0.2f, 0.3f, 0, 0.3324001f, 0.4950855f, 0.6415686f, 0.5777302f, 2.0f, 0.8210611f, -0.3183436f, 0.7005370f },
        // Clean mode: warp at or below signal and signal from 0.45.
        { 777, 0.6f, 0.3f, 6, 0.6437972f, 0.6101595f, 0.6028536f, 0.0673163f, -1.0f, 0.4104940f, 0.3311193f, 0.7985502f },
    };
    for (const auto& c : cases)
    {
        VoiceParams v = voiceOfRole (kResonator);
        GrooveEngine::randomizeSingleVoice (v, c.seed, c.signal, c.warp);
        EXPECT_EQ (v.model, c.model) << c.seed;
        EXPECT_NEAR (v.material, c.material, 1e-6f);
        EXPECT_NEAR (v.tension, c.tension, 1e-6f);
        EXPECT_NEAR (v.tone, c.tone, 1e-6f);
        EXPECT_NEAR (v.drift, c.drift, 1e-6f);
        EXPECT_EQ (v.pitch, c.pitch);
        EXPECT_NEAR (v.decay, c.decay, 1e-6f);
        EXPECT_NEAR (v.pan, c.pan, 1e-6f);
        EXPECT_NEAR (v.level, c.level, 1e-6f);
    }
}

TEST (SoundGenerator, SameSeedGivesTheSameVoiceAndKeepsRoleSendAndFlags)
{
    VoiceParams first = voiceOfRole (kAnomaly);
    // The send and the flags get values of their own, so a generator that reset them would be
    // noticed.
    first.fxSend = 0.42f;
    first.muted = first.soloed = first.locked = true;
    VoiceParams second = first;

    GrooveEngine::randomizeSingleVoice (first, 4242, 0.1f, 0.9f);
    VoiceParams other = voiceOfRole (kSnap);
    GrooveEngine::randomizeSingleVoice (other, 1, 0.5f, 0.2f); // calls in between change nothing
    GrooveEngine::randomizeSingleVoice (second, 4242, 0.1f, 0.9f);

    EXPECT_TRUE (sameVoice (first, second));
    EXPECT_EQ (first.role, kAnomaly);
    EXPECT_FLOAT_EQ (first.fxSend, 0.42f);
    EXPECT_TRUE (first.muted && first.soloed && first.locked);
}

TEST (SoundGenerator, CleanModePicksOnlyTheSignalLikeModels)
{
    struct Case
    {
        int role;
        std::set<int> models;
    };
    const Case cases[] = { { kMass, { 5, 0 } },         { kSnap, { 5, 2 } },     { kMicro, { 5, 0 } },
                           { kResonator, { 6, 7, 2 } }, { kFriction, { 5, 4 } }, { kAnomaly, { 5, 1 } } };
    for (const auto& c : cases)
    {
        // These collect the models seen over 400 seeds. Comparing the whole clean set proves both
        // that no other model turns up and that each expected one does.
        std::set<int> clean, normal;
        for (std::uint32_t seed = 0; seed < 400; ++seed)
        {
            VoiceParams v = voiceOfRole (c.role);
            // This is clean mode at its very edge: signal is exactly 0.45 and warp equals it. The
            // second call has warp below signal but signal at 0.44, which must already give the
            // full choice of models.
            GrooveEngine::randomizeSingleVoice (v, seed * 7919u, 0.45f, 0.45f);
            clean.insert (v.model);
            GrooveEngine::randomizeSingleVoice (v, seed * 7919u, 0.44f, 0.2f);
            normal.insert (v.model);
        }
        EXPECT_EQ (clean, c.models) << kRoleNames[c.role];
        EXPECT_EQ ((int)normal.size(), getModelCount (c.role)) << kRoleNames[c.role];
    }
}

TEST (SoundGenerator, UnknownRoleIsVoicedAsMass)
{
    VoiceParams damaged = voiceOfRole (9);
    VoiceParams mass = voiceOfRole (kMass);
    GrooveEngine::randomizeSingleVoice (damaged, 31337, 0.2f, 0.3f);
    GrooveEngine::randomizeSingleVoice (mass, 31337, 0.2f, 0.3f);
    EXPECT_EQ (damaged.role, 9);
    // sameVoice also compares the role, which the generator left at 9, so it is evened out before
    // the rest is compared.
    damaged.role = kMass;
    EXPECT_TRUE (sameVoice (damaged, mass));
}

TEST (SoundGenerator, AllVoicesSkipLockedOnesButKeepEveryVoicesSeed)
{
    auto open = kitOfAllRoles();
    auto withLock = open;
    withLock[2].locked = true;
    const VoiceParams lockedBefore = withLock[2];

    GrooveEngine::randomizeAllVoices (open, 6, 9000, 0.3f, 0.4f);
    GrooveEngine::randomizeAllVoices (withLock, 6, 9000, 0.3f, 0.4f);

    EXPECT_TRUE (sameVoice (withLock[2], lockedBefore));
    // The lock on voice 2 does not shift the others, since a voice's seed comes from its index and
    // not from how many were voiced before it.
    for (int i : { 0, 1, 3, 4, 5 })
        EXPECT_TRUE (sameVoice (withLock[(size_t)i], open[(size_t)i])) << i;
    // A count of 6 leaves the slots from 6 on as they were.
    for (int i = 6; i < kNumVoices; ++i)
        EXPECT_TRUE (sameVoice (open[(size_t)i], kitOfAllRoles()[(size_t)i])) << i;

    VoiceParams expected = voiceOfRole (kMicro);
    // Voice i is seeded with seed + 31 + 7919 * i, here 9000 + 31 + 15838 = 24869.
    GrooveEngine::randomizeSingleVoice (expected, 9000 + 31 + 7919 * 2, 0.3f, 0.4f);
    EXPECT_TRUE (sameVoice (open[2], expected));

    auto single = kitOfAllRoles();
    GrooveEngine::randomizeAllVoices (single, 0, 9000, 0.3f, 0.4f); // a count of 0 still voices slot 0
    EXPECT_FALSE (sameVoice (single[0], kitOfAllRoles()[0]));
    EXPECT_TRUE (sameVoice (single[1], kitOfAllRoles()[1]));
}

// --- Lanes ------------------------------------------------------------------

TEST (RhythmGenerator, SeededLanesMatchTheReference)
{
    // Friction, polyrhythmic: length 7, a Normal on step 4 and a Ghost on step 6.
    const VoiceLane friction = laneFor (kFriction, true, 40880, 0.1f);
    EXPECT_EQ (friction.length, 7);
    // All the cells are checked, so an extra hit elsewhere fails as well.
    for (int s = 0; s < kNumSteps; ++s)
        EXPECT_EQ (friction.steps[(size_t)s].level, s == 4 ? 2 : (s == 6 ? 1 : 0)) << s;
    EXPECT_NEAR (friction.steps[4].microOffset, 0.040632f, 1e-6f);
    EXPECT_NEAR (friction.steps[6].microOffset, -0.086159f, 1e-6f);

    // Mass: with steps 3 and 6 placed, step 8's draw (between 0.22 and 0.55) misses,
    // because step 3 counts among the optional hits that lower the later chances.
    const VoiceLane mass = laneFor (kMass, true, 516, 0.1f);
    const std::uint8_t massLevels[kNumSteps] = { 3, 0, 0, 2, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0 };
    for (int s = 0; s < kNumSteps; ++s)
        EXPECT_EQ (mass.steps[(size_t)s].level, massLevels[s]) << s;
    EXPECT_NEAR (mass.steps[3].microOffset, 0.018028f, 1e-6f);
    EXPECT_NEAR (mass.steps[10].microOffset, -0.028743f, 1e-6f);
}

TEST (RhythmGenerator, LengthsAndDownbeatsFollowTheRole)
{
    const std::set<int> polyLengths{ 16, 12, 11, 13, 7, 15 };
    const std::set<int> straightLengths{ 16, 12, 11, 13 };
    for (int role = 0; role < kNumRoles; ++role)
    {
        std::set<int> loose, straight;
        for (std::uint32_t seed = 0; seed < 300; ++seed)
        {
            const VoiceLane poly = laneFor (role, true, seed * 104729u, 0.1f);
            // The seed is the same but the signal is higher: at 0.6 the lane takes its straight
            // form, without the lengths 7 and 15 and without micro offsets.
            const VoiceLane tight = laneFor (role, true, seed * 104729u, 0.6f);
            loose.insert (poly.length);
            straight.insert (tight.length);
            // Without polyrhythm the length is 16 whatever the role.
            EXPECT_EQ (laneFor (role, false, seed, 0.1f).length, 16);
            for (const auto* lane : { &poly, &tight })
            {
                for (int s = lane->length; s < kNumSteps; ++s)
                    EXPECT_EQ (lane->steps[(size_t)s].level, 0) << "cells beyond the length stay empty";
                if (role == kMass)
                    EXPECT_EQ (lane->steps[0].level, 3);
            }
            for (const auto& cell : tight.steps)
                EXPECT_EQ (cell.microOffset, 0.0f) << "straight rhythms sit on the grid";
        }
        // Mass and Snap keep 16 steps even where polyrhythm is allowed. For the other roles the
        // 300 seeds must bring out each listed length and no other.
        const bool fixedLength = role == kMass || role == kSnap;
        EXPECT_EQ (loose, fixedLength ? std::set<int>{ 16 } : polyLengths) << kRoleNames[role];
        EXPECT_EQ (straight, fixedLength ? std::set<int>{ 16 } : straightLengths) << kRoleNames[role];
    }
}

TEST (RhythmGenerator, LaneRewritesEveryCellAndUnknownRoleIsMass)
{
    VoiceLane dirty;
    dirty.length = 3;
    // Values unlike a fresh lane's, so a field the generator leaves unwritten shows up against
    // laneFor, which starts from a default lane.
    for (auto& cell : dirty.steps)
        cell = { 3, 4, 0.2f, 0.3f };
    GrooveEngine::randomizeSingleLane (dirty, static_cast<VoiceRole> (17), true, 55, 0.1f);
    EXPECT_TRUE (sameLane (dirty, laneFor (kMass, true, 55, 0.1f)));
    EXPECT_FALSE (sameLane (laneFor (kMicro, true, 55, 0.1f), laneFor (kMicro, true, 56, 0.1f)));
}

TEST (RhythmGenerator, PatternSkipsLockedLanesButKeepsEveryLanesSeed)
{
    auto voices = kitOfAllRoles();
    PatternBank open, withLock;
    // 5 is not among the lengths the generator picks, so it marks the lane: if the lock were
    // ignored, it would be overwritten.
    withLock.lanes[3].length = 5;
    GrooveEngine::randomizePattern (open, voices, 7, true, 600, 0.2f);
    voices[3].locked = true;
    GrooveEngine::randomizePattern (withLock, voices, 7, true, 600, 0.2f);

    EXPECT_EQ (withLock.lanes[3].length, 5);
    for (int i : { 0, 1, 2, 4, 5, 6 })
        EXPECT_TRUE (sameLane (withLock.lanes[(size_t)i], open.lanes[(size_t)i])) << i;
    // Lane i is seeded with seed + 17 + 104729 * i, here 600 + 17 + 314187 = 314804, so a lock
    // elsewhere cannot affect it.
    EXPECT_TRUE (sameLane (open.lanes[3], laneFor (kResonator, true, 600 + 17 + 104729 * 3, 0.2f)));
    EXPECT_TRUE (sameLane (open.lanes[7], VoiceLane{}));
}

// --- Variations --------------------------------------------------------------

TEST (VariationGenerator, SeededVariationMatchesTheReference)
{
    // Lane k gets the seed 100 + k directly, not one that randomizePattern works out, and the
    // edits listed below hold for this source only.
    const PatternBank source = []
    {
        PatternBank bank;
        for (int k = 0; k < kNumVoices; ++k)
            GrooveEngine::randomizeSingleLane (bank.lanes[(size_t)k], static_cast<VoiceRole> (k % kNumRoles), true,
                                               100u + (std::uint32_t)k, 0.1f);
        return bank;
    }();
    auto voices = std::array<VoiceParams, kNumVoices>{};
    voices[2].locked = true;
    PatternBank target;
    GrooveEngine::generateVariation (source, target, voices, 7, 0.9f, 5);

    struct Edit
    {
        int step, level, ratchet;
    };
    const Edit lane0Edits[] = { { 1, 1, 2 }, { 5, 1, 2 }, { 12, 1, 1 }, { 14, 1, 1 }, { 15, 2, 1 } };
    // Starting from a copy of the source means that cells without a listed edit must come through
    // unchanged, as must the probability and offset of the edited ones.
    VoiceLane expectedLane0 = source.lanes[0];
    for (const auto& e : lane0Edits)
    {
        expectedLane0.steps[(size_t)e.step].level = (std::uint8_t)e.level;
        expectedLane0.steps[(size_t)e.step].ratchet = (std::uint8_t)e.ratchet;
    }
    EXPECT_TRUE (sameLane (target.lanes[0], expectedLane0));
    EXPECT_TRUE (sameLane (target.lanes[2], source.lanes[2])) << "locked lane";
    for (int i = 7; i < kNumVoices; ++i)
        EXPECT_TRUE (sameLane (target.lanes[(size_t)i], source.lanes[(size_t)i])) << "inactive lane " << i;
}

TEST (VariationGenerator, OneStateRunsThroughAllLanesSoALockShiftsLaterEdits)
{
    const PatternBank source = generatedBank (77);
    auto voices = kitOfAllRoles();
    PatternBank open, withLock, inPlace = source;
    GrooveEngine::generateVariation (source, open, voices, kNumVoices, 0.6f, 321);
    // Source and target are the same bank here, so a source cell that was read after its target
    // had been edited could make the result differ from open.
    GrooveEngine::generateVariation (inPlace, inPlace, voices, kNumVoices, 0.6f, 321);
    voices[0].locked = true;
    GrooveEngine::generateVariation (source, withLock, voices, kNumVoices, 0.6f, 321);

    for (int i = 0; i < kNumVoices; ++i)
        EXPECT_TRUE (sameLane (inPlace.lanes[(size_t)i], open.lanes[(size_t)i])) << "source and target may alias";
    EXPECT_TRUE (sameLane (withLock.lanes[0], source.lanes[0]));
    // Lane 0 is locked and no longer uses its draws, so lane 1 meets the random state at a
    // different point. Generated patterns are seeded lane by lane and have no such coupling.
    EXPECT_FALSE (sameLane (withLock.lanes[1], open.lanes[1]));
}

TEST (VariationGenerator, EditsKeepDownbeatsLengthsProbabilitiesAndOffsets)
{
    const auto voices = kitOfAllRoles();
    for (std::uint32_t seed = 0; seed < 200; ++seed)
    {
        const PatternBank source = generatedBank (seed);
        PatternBank target;
        GrooveEngine::generateVariation (source, target, voices, kNumVoices, 0.85f, seed * 31u);
        for (int i = 0; i < kNumVoices; ++i)
        {
            const auto& from = source.lanes[(size_t)i];
            const auto& to = target.lanes[(size_t)i];
            ASSERT_EQ (to.length, from.length);
            // Only an existing hit on step 0 is protected, and at its exact level. An empty step 0
            // is left out of the check because an edit may fill it.
            if (from.steps[0].level != 0)
                EXPECT_EQ (to.steps[0].level, from.steps[0].level) << "step 0 is never emptied";
            for (int s = 0; s < kNumSteps; ++s)
            {
                EXPECT_EQ (to.steps[(size_t)s].probability, from.steps[(size_t)s].probability);
                EXPECT_EQ (to.steps[(size_t)s].microOffset, from.steps[(size_t)s].microOffset);
                if (s >= from.length)
                    EXPECT_EQ (to.steps[(size_t)s].level, from.steps[(size_t)s].level) << "beyond the length";
            }
        }
    }
}

TEST (VariationGenerator, EditChanceFollowsTheAmount)
{
    // The expected chances follow 0.32 * amount, with the amount held to 0.08..0.85. So 0.5 gives
    // 0.16, 3.0 counts as 0.85 and gives 0.272, and 0.0, 0.079 and NaN count as 0.08 and give
    // 0.0256.
    struct Case
    {
        float amount;
        double chance;
    };
    // On an empty bank every edit adds a hit, so the share of hits is the edit chance.
    const Case cases[] = { { 0.0f, 0.0256 }, { 0.079f, 0.0256 }, { 0.5f, 0.16 },
                           { 0.85f, 0.272 }, { 3.0f, 0.272 },    { std::numeric_limits<float>::quiet_NaN(), 0.0256 } };
    const std::array<VoiceParams, kNumVoices> voices{};
    for (const auto& c : cases)
    {
        int hits = 0, cells = 0;
        for (std::uint32_t seed = 0; seed < 300; ++seed)
        {
            PatternBank target;
            // The product wraps modulo 2^32, which is well defined for unsigned values, and puts
            // neighbouring seeds far apart.
            GrooveEngine::generateVariation (PatternBank{}, target, voices, kNumVoices, c.amount, seed * 2654435761u);
            for (const auto& lane : target.lanes)
                for (const auto& cell : lane.steps)
                {
                    hits += cell.level != 0;
                    ++cells;
                }
        }
        // The tolerance is a tenth of the chance plus 0.004: 0.16 may come out between 0.14 and
        // 0.18, and 0.0256 between about 0.019 and 0.032.
        EXPECT_NEAR ((double)hits / cells, c.chance, 0.1 * c.chance + 0.004) << c.amount;
    }
}
