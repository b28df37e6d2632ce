#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

// What a part of the window drew from last: the editor's timer repaints the part
// only when its inputs differ, so an unchanged window costs no painting.
namespace Tindrel::Theme
{
template <typename Inputs>
class PaintedInputs
{
public:
    // True when `now` differs from what was shown (or nothing was yet); `now` is then shown.
    bool update (const Inputs& now)
    {
        if (shown.has_value() && *shown == now)
            return false;
        shown = now;
        return true;
    }

private:
    std::optional<Inputs> shown;
};

// A live value (a level, a meter, a morph weight) in steps finer than any pixel it moves,
// so a value that only creeps towards zero stops repainting once nothing would change.
inline int displayStep (float value) noexcept
{
    constexpr float kStepsPerUnit = 1024.0f;
    return std::isfinite (value) ? (int)std::lround (std::clamp (value, -64.0f, 64.0f) * kStepsPerUnit) : 0;
}
} // namespace Tindrel::Theme
