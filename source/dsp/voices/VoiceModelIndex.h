#pragma once

// Model indices inside each role, in the order of the model caption tables.

#include <algorithm>

#include "dsp/model/SessionModel.h"

namespace Tindrel
{

namespace MassModel
{
    enum : int
    {
        HollowSub,
        ChestThump,
        RubberMembrane,
        SubDrop,
        TectonicRumble,
        PureSubSine
    };
}
namespace SnapModel
{
    enum : int
    {
        DryTwig,
        GlassShard,
        IceCrack,
        RimWhip,
        PlasticPop,
        OpticalScratch
    };
}
namespace MicroModel
{
    enum : int
    {
        Clockwork,
        WaterDroplet,
        InsectClick,
        VinylStatic,
        TapeSplice,
        DiracClick
    };
}
namespace ResonatorModel
{
    enum : int
    {
        HollowPipe,
        CeramicBowl,
        StruckGlass,
        SpringTank,
        MetalPlate,
        BowedBar,
        EcgHeartbeat,
        PureTestTone
    };
}
namespace FrictionModel
{
    enum : int
    {
        HorsehairBow,
        SandpaperBrush,
        WireScrape,
        AirBreath,
        VinylDrag,
        NeedleScratch
    };
}
namespace AnomalyModel
{
    enum : int
    {
        CircuitZap,
        FmPing,
        PhaseTear,
        DataCrackle,
        GranularBurst,
        TelemetryPip
    };
}

constexpr int roleIndex (VoiceRole role) noexcept
{
    return static_cast<int> (role);
}

// Stored model index of a hit: 0..5, or 0..7 for the resonator role.
inline int clampModelIndex (int role, int model) noexcept
{
    return std::clamp (model, 0, getModelCount (role) - 1);
}

// Pure models take the foley layer in place of the signal layer.
inline bool isPureModel (int role, int model) noexcept
{
    // Resonator model 5 is Bowed Bar, which is not pure: its pure models come after it.
    return role == roleIndex (VoiceRole::Resonator) ? model >= ResonatorModel::EcgHeartbeat : model == 5;
}

} // namespace Tindrel
