#include "VectorDispatch.h"

#include <atomic>

namespace Tindrel
{

namespace
{
    VectorPath detectBestPath() noexcept
    {
#if defined(__x86_64__) && defined(__GNUC__)
        __builtin_cpu_init();
        if (__builtin_cpu_supports ("avx2"))
            return VectorPath::Avx2;
#endif
        return VectorPath::Baseline;
    }

    // Worked out at load time, so the audio thread never meets a first-use guard.
    const VectorPath bestPath = detectBestPath();
    std::atomic<VectorPath> chosenPath{ bestPath };
} // namespace

VectorPath bestVectorPath() noexcept
{
    return bestPath;
}

VectorPath activeVectorPath() noexcept
{
    return chosenPath.load (std::memory_order_relaxed);
}

void chooseVectorPath (VectorPath path) noexcept
{
    chosenPath.store (path == VectorPath::Avx2 ? bestPath : VectorPath::Baseline, std::memory_order_relaxed);
}

} // namespace Tindrel
