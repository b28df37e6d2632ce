#include "FxMetadata.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace Tindrel
{

const FxMetadata& getFxMetadata (FxType type) noexcept
{
    static constexpr std::array<FxMetadata, 14> kMeta{ {
        { FxType::Empty, "EMPTY / BYPASS", "Utility", { "PARAM 1", "PARAM 2", "PARAM 3", "MIX" } },
        { FxType::MicroChop, "MICRO CHOP", "Chop & Glitch", { "RATE", "DUTY", "REVERSE", "MIX" } },
        { FxType::StutterGlitch, "STUTTER GLITCH", "Chop & Glitch", { "DENSITY", "SLICE", "PITCH", "MIX" } },
        { FxType::ClickCrush, "CLICK CRUSH", "Chop & Glitch", { "CLOCK", "BITS", "DROPOUT", "MIX" } },
        { FxType::PulseGate, "PULSE GATE", "Chop & Glitch", { "RATE", "EDGE", "SWING", "DEPTH" } },
        { FxType::BounceDelay, "BOUNCE DELAY", "Rhythmic", { "TIME", "ACCEL", "FEEDBACK", "MIX" } },
        { FxType::CombResonator, "COMB RESONATOR", "Resonance", { "TUNE", "FEEDBACK", "DAMP", "MIX" } },
        { FxType::StepFilter, "STEP FILTER", "Rhythmic", { "RATE", "RESO", "DEPTH", "MIX" } },
        { FxType::WornTape, "WORN TAPE", "Texture", { "FLUTTER", "WEAR", "CRACKLE", "MIX" } },
        { FxType::Crystals, "CRYSTALS", "Space & Air", { "SHIFT", "GRAIN", "FEEDBACK", "MIX" } },
        { FxType::PrismPhaser, "PRISM PHASER", "Motion", { "RATE", "DEPTH", "FEEDBACK", "MIX" } },
        { FxType::DopplerOrbit, "DOPPLER ORBIT", "Motion", { "SPEED", "WIDTH", "DEPTH", "MIX" } },
        { FxType::NoirSpace, "NOIR SPACE", "Space & Air", { "SIZE", "DAMP", "MOD", "MIX" } },
        { FxType::TransientSnap, "TRANSIENT SNAP", "Dynamics", { "ATTACK", "DRIVE", "CLIP", "MIX" } },
    } };

    const int index = static_cast<int> (type);
    return kMeta[index >= 0 && index < static_cast<int> (kMeta.size()) ? static_cast<std::size_t> (index) : 0];
}

const FxMetadata& getFxMetadataForSlotType (int storedType) noexcept
{
    return getFxMetadata (static_cast<FxType> (std::clamp (storedType, 0, static_cast<int> (FxType::TransientSnap))));
}

} // namespace Tindrel
