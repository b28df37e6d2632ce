// Link-time wrappers (-Wl,--wrap=name) of the C functions that allocate or can
// block a thread: each tells the real-time watch, then calls the real function.

#include "AllocationCounter.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

using TindrelTest::RealTimeWatchHooks::noteAllocation;
using TindrelTest::RealTimeWatchHooks::noteBlockingCall;

// Declares __real_name and defines __wrap_name with the given hook.
#define TINDREL_WRAP(hook, result, name, params, args)                                                                           \
    extern "C" result __real_##name params;                                                                                      \
    extern "C" result __wrap_##name params                                                                                       \
    {                                                                                                                            \
        hook;                                                                                                                    \
        return __real_##name args;                                                                                               \
    }

// The hook is pasted in as a statement before the real call, so an allocation counts even when it
// then fails. Parameter and argument lists come in their own parentheses, which lets their commas
// through as one macro argument.
#define TINDREL_WRAP_ALLOCATION(result, name, params, args) TINDREL_WRAP (noteAllocation(), result, name, params, args)
// #name turns the function's name into a string literal, which lives as long as the program; the
// watch relies on that because it keeps only the pointer. For fsync this yields __wrap_fsync,
// which calls noteBlockingCall ("fsync") and then returns __real_fsync (fd).
#define TINDREL_WRAP_BLOCKING(result, name, params, args) TINDREL_WRAP (noteBlockingCall (#name), result, name, params, args)

// Every name wrapped here needs its own --wrap option at link time: without it __real_malloc stays
// undefined and plain calls to malloc bypass the hook. operator new in AllocationCounter.cpp calls
// __wrap_malloc and __wrap_aligned_alloc directly, so their names and signatures must match the
// declarations there.
TINDREL_WRAP_ALLOCATION (void*, malloc, (size_t size), (size))
TINDREL_WRAP_ALLOCATION (void*, calloc, (size_t count, size_t size), (count, size))
TINDREL_WRAP_ALLOCATION (void*, realloc, (void* p, size_t size), (p, size))
TINDREL_WRAP_ALLOCATION (void*, aligned_alloc, (size_t alignment, size_t size), (alignment, size))
TINDREL_WRAP_ALLOCATION (int, posix_memalign, (void** p, size_t alignment, size_t size), (p, alignment, size))

// Waits: a contended lock or a condition puts the audio thread to sleep.
TINDREL_WRAP_BLOCKING (int, pthread_mutex_lock, (pthread_mutex_t * m), (m))
TINDREL_WRAP_BLOCKING (int, pthread_mutex_timedlock, (pthread_mutex_t * m, const timespec* t), (m, t))
TINDREL_WRAP_BLOCKING (int, pthread_rwlock_rdlock, (pthread_rwlock_t * l), (l))
TINDREL_WRAP_BLOCKING (int, pthread_rwlock_wrlock, (pthread_rwlock_t * l), (l))
TINDREL_WRAP_BLOCKING (int, pthread_cond_wait, (pthread_cond_t * c, pthread_mutex_t* m), (c, m))
TINDREL_WRAP_BLOCKING (int, pthread_cond_timedwait, (pthread_cond_t * c, pthread_mutex_t* m, const timespec* t), (c, m, t))
TINDREL_WRAP_BLOCKING (int, pthread_cond_clockwait, (pthread_cond_t * c, pthread_mutex_t* m, clockid_t clock, const timespec* t),
                       (c, m, clock, t))
TINDREL_WRAP_BLOCKING (int, pthread_join, (pthread_t thread, void** result), (thread, result))
TINDREL_WRAP_BLOCKING (int, sem_wait, (sem_t * s), (s))
TINDREL_WRAP_BLOCKING (int, sem_timedwait, (sem_t * s, const timespec* t), (s, t))
TINDREL_WRAP_BLOCKING (int, nanosleep, (const timespec* t, timespec* left), (t, left))
TINDREL_WRAP_BLOCKING (int, clock_nanosleep, (clockid_t c, int flags, const timespec* t, timespec* left), (c, flags, t, left))
TINDREL_WRAP_BLOCKING (int, usleep, (useconds_t us), (us))

// Files and sockets.
TINDREL_WRAP_BLOCKING (FILE*, fopen, (const char* path, const char* mode), (path, mode))
TINDREL_WRAP_BLOCKING (size_t, fwrite, (const void* p, size_t size, size_t count, FILE* f), (p, size, count, f))
TINDREL_WRAP_BLOCKING (size_t, fread, (void* p, size_t size, size_t count, FILE* f), (p, size, count, f))
TINDREL_WRAP_BLOCKING (ssize_t, read, (int fd, void* p, size_t size), (fd, p, size))
TINDREL_WRAP_BLOCKING (ssize_t, write, (int fd, const void* p, size_t size), (fd, p, size))
TINDREL_WRAP_BLOCKING (int, fsync, (int fd), (fd))
TINDREL_WRAP_BLOCKING (int, close, (int fd), (fd))
TINDREL_WRAP_BLOCKING (int, socket, (int domain, int type, int protocol), (domain, type, protocol))
TINDREL_WRAP_BLOCKING (int, connect, (int fd, const sockaddr* address, socklen_t length), (fd, address, length))
TINDREL_WRAP_BLOCKING (ssize_t, send, (int fd, const void* p, size_t size, int flags), (fd, p, size, flags))
TINDREL_WRAP_BLOCKING (ssize_t, recv, (int fd, void* p, size_t size, int flags), (fd, p, size, flags))
TINDREL_WRAP_BLOCKING (ssize_t, sendto, (int fd, const void* p, size_t size, int flags, const sockaddr* to, socklen_t length),
                       (fd, p, size, flags, to, length))
TINDREL_WRAP_BLOCKING (ssize_t, recvfrom, (int fd, void* p, size_t size, int flags, sockaddr* from, socklen_t* length),
                       (fd, p, size, flags, from, length))
TINDREL_WRAP_BLOCKING (int, select, (int count, fd_set* r, fd_set* w, fd_set* e, timeval* t), (count, r, w, e, t))
TINDREL_WRAP_BLOCKING (int, poll, (pollfd * fds, nfds_t count, int timeout), (fds, count, timeout))

// open and openat take the mode only when they may create the file.
extern "C" int __real_open (const char* path, int flags, ...);
// Written by hand because the macro passes on named arguments, and the optional mode behind the
// ellipsis has no name to pass. The steps are otherwise the same: note the call, then forward it
// and return its result.
extern "C" int __wrap_open (const char* path, int flags, ...)
{
    noteBlockingCall ("open");
    va_list args;
    // flags is the last named parameter, which va_start needs to find what follows it. va_end must
    // run before the function returns.
    va_start (args, flags);
    // A mode passed through the ellipsis is read back as an int and then cast. With O_WRONLY |
    // O_CREAT and 0644 the mode is 0644; with O_RDONLY nothing is read and it is 0.
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? (mode_t)va_arg (args, int) : 0;
    va_end (args);
    // The mode is passed on in either case; open ignores it when the flags create no file.
    return __real_open (path, flags, mode);
}

extern "C" int __real_openat (int dir, const char* path, int flags, ...);
// Repeats the open wrapper with the directory descriptor in front; a change to how the mode is
// fetched belongs in both.
extern "C" int __wrap_openat (int dir, const char* path, int flags, ...)
{
    noteBlockingCall ("openat");
    va_list args;
    va_start (args, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? (mode_t)va_arg (args, int) : 0;
    va_end (args);
    // dir goes through untouched, so a relative path is resolved just as without the wrapper,
    // including for AT_FDCWD.
    return __real_openat (dir, path, flags, mode);
}
