#pragma once

// Counts heap allocations made by the calling thread while a scope is active,
// so tests can prove the audio thread allocates nothing.

#include <cstddef>

namespace TindrelTest
{

class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();
    std::size_t count() const noexcept;
};

} // namespace TindrelTest
