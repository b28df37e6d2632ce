/*
 * Routes the program's operator new through the counting allocator wrappers and keeps the tallies
 * that the two scope classes report. A scope's constructor clears the calling thread's tallies and
 * turns watching on, the hooks add to them, and the destructor turns it off. Both classes share
 * this one set per thread, so keep to one scope at a time on a thread: a second would reset the
 * first's counts, and its end would stop the watch.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

// The wrapped allocator (see BlockingCallWraps.cpp), which counts for us.
extern "C" void* __wrap_malloc (std::size_t size);
extern "C" void* __wrap_aligned_alloc (std::size_t alignment, std::size_t size);

namespace
{
// Each thread has its own copy, so no locking is needed and work on other threads is not counted.
thread_local bool watching = false;
thread_local std::size_t allocations = 0;
thread_local std::size_t blockingCalls = 0;
// Only the pointer is kept, so the name must outlive the watch; the wrappers pass string literals.
thread_local const char* firstBlockingCall = nullptr;

void startWatching() noexcept
{
    allocations = 0;
    blockingCalls = 0;
    firstBlockingCall = nullptr;
    watching = true;
}

void* tryAllocate (std::size_t size) noexcept
{
    // malloc may return null for size 0, but operator new must return a non-null pointer, so one
    // byte is asked for.
    return __wrap_malloc (size == 0 ? 1 : size);
}

void* tryAllocateAligned (std::size_t size, std::align_val_t alignment) noexcept
{
    const auto align = static_cast<std::size_t> (alignment);
    // Rounds the size up to a multiple of the alignment, as aligned_alloc expects: 40 bytes at
    // alignment 32 become (40 + 31) / 32 * 32 = 64.
    return __wrap_aligned_alloc (align, (size + align - 1) / align * align);
}

void* allocate (std::size_t size)
{
    if (void* p = tryAllocate (size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (void* p = tryAllocateAligned (size, alignment))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    return allocate (size);
}
void* operator new (std::size_t size, std::align_val_t a)
{
    return allocateAligned (size, a);
}
void* operator new[] (std::size_t size, std::align_val_t a)
{
    return allocateAligned (size, a);
}
// The nothrow forms too: otherwise they come from the runtime, and our delete
// would free what another allocator made.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    return tryAllocate (size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    return tryAllocate (size);
}
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return tryAllocateAligned (size, a);
}
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return tryAllocateAligned (size, a);
}
// Memory from malloc and aligned_alloc alike goes back through free, so the delete forms need
// neither size nor alignment.
void operator delete (void* p, const std::nothrow_t&) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, const std::nothrow_t&) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free (p);
}
void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}

namespace TindrelTest
{

ScopedAllocationCounter::ScopedAllocationCounter()
{
    startWatching();
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    watching = false;
}

std::size_t ScopedAllocationCounter::count() const noexcept
{
    return allocations;
}

ScopedRealTimeWatch::ScopedRealTimeWatch()
{
    startWatching();
}

ScopedRealTimeWatch::~ScopedRealTimeWatch()
{
    watching = false;
}

std::size_t ScopedRealTimeWatch::allocations() const noexcept
{
    // Without the leading :: the name would mean this member function, which hides the variable.
    return ::allocations;
}

std::size_t ScopedRealTimeWatch::blockingCalls() const noexcept
{
    return ::blockingCalls;
}

const char* ScopedRealTimeWatch::firstBlockingCall() const noexcept
{
    return ::firstBlockingCall;
}

void RealTimeWatchHooks::noteAllocation() noexcept
{
    if (watching)
        ++allocations;
}

void RealTimeWatchHooks::noteBlockingCall (const char* name) noexcept
{
    if (!watching)
        return;
    // The old value is tested, so just the first call stores its name and later ones only add to
    // the count.
    if (blockingCalls++ == 0)
        firstBlockingCall = name;
}

} // namespace TindrelTest
