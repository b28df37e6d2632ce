#pragma once

#include "dsp/model/SessionModel.h"

namespace Tindrel
{

// Caption, menu category and knob captions (p1, p2, p3, mix) of one effect type.
struct FxMetadata
{
    FxType type;
    const char* name;
    const char* category;
    const char* paramLabels[4];
};

// The row of `type`; a type outside Empty..TransientSnap reads as Empty / Bypass.
const FxMetadata& getFxMetadata (FxType type) noexcept;

// The row for a stored slot type, which may hold any integer.
const FxMetadata& getFxMetadataForSlotType (int storedType) noexcept;

} // namespace Tindrel
