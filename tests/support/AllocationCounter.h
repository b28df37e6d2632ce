#pragma once

// Watches the calling thread while a scope is active, so tests can prove the
// audio thread allocates nothing and never blocks. Allocations are seen through
// the replaced operator new and the wrapped C allocation functions; blocking
// calls (mutex and condition waits, sleeps, file and socket I/O) through the
// linker's --wrap, so only calls from code linked into the test program count.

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

class ScopedRealTimeWatch
{
public:
    ScopedRealTimeWatch();
    ~ScopedRealTimeWatch();
    std::size_t allocations() const noexcept;
    std::size_t blockingCalls() const noexcept;
    // Name of the first blocking call seen, or nullptr.
    const char* firstBlockingCall() const noexcept;
};

namespace RealTimeWatchHooks
{
    // Called by the wrapped functions on every thread.
    void noteAllocation() noexcept;
    void noteBlockingCall (const char* name) noexcept;
} // namespace RealTimeWatchHooks

} // namespace TindrelTest
