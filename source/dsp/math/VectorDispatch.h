#pragma once

// Loops over a span run compiled twice: for plain x86-64 and for AVX2. The
// processor is asked once which one it can run. The project never contracts
// multiply-adds, so both give the same samples; only the lane width differs.

namespace Tindrel
{

enum class VectorPath
{
    Baseline,
    Avx2
};

VectorPath activeVectorPath() noexcept;

// The widest path this processor runs.
VectorPath bestVectorPath() noexcept;

// Tests compare the paths; a path the processor lacks falls back to Baseline.
void chooseVectorPath (VectorPath path) noexcept;

// The body must be marked [[gnu::always_inline]] so that it is compiled into
// each path's function and vectorised there. GCC's partial redundancy
// elimination stays off in them: it copies the arithmetic after a clamp into
// the clamp's constant arm, and the branch that leaves keeps the loop from
// vectorising (floating-point maths may trap, so it is never made branch-free
// again).
#if defined(__GNUC__) && !defined(__clang__)
#define TINDREL_VECTOR_LOOP_OPTIONS gnu::optimize ("no-tree-pre")
#else
#define TINDREL_VECTOR_LOOP_OPTIONS
#endif

#if defined(__x86_64__) && defined(__GNUC__)
template <typename Body>
[[gnu::target ("avx2"), TINDREL_VECTOR_LOOP_OPTIONS]] void runWithAvx2 (Body& body) noexcept
{
    body();
}
#endif

template <typename Body>
[[TINDREL_VECTOR_LOOP_OPTIONS]] void runBaseline (Body& body) noexcept
{
    body();
}

template <typename Body>
void runVectorised (Body&& body) noexcept
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (activeVectorPath() == VectorPath::Avx2)
    {
        runWithAvx2 (body);
        return;
    }
#endif
    runBaseline (body);
}

} // namespace Tindrel
