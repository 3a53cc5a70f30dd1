// The platform calls on Linux and other POSIX systems: a recursive pthread mutex that knows its owner, and a
// per-thread number.

#include "aax/AAX_Platform.h"

#include <atomic>
#include <new>
#include <pthread.h>
#include <unistd.h>

namespace AAX::Platform
{
namespace
{
/** A recursive mutex that knows its owner, so that a release from another thread is refused up front. */
struct OwnedMutex
{
    pthread_mutex_t mutex;
    /** The owning thread's number (0: none). Written by the owner only; another thread reading it can only
        see a number that is not its own. */
    std::atomic<uint32_t> owner{0};
    /** How many times the owner holds it; touched by the owner only. */
    int depth = 0;
};
} // namespace

MutexHandle CreateMutex() noexcept
{
    auto* mutex = new (std::nothrow) OwnedMutex;
    if (mutex == nullptr)
        return nullptr;
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0)
    {
        delete mutex;
        return nullptr;
    }
    // Recursive like a Windows mutex: the owner may wait on it again without deadlocking.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    const int made = pthread_mutex_init(&mutex->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    if (made != 0)
    {
        delete mutex;
        return nullptr;
    }
    return mutex;
}

bool WaitForMutex(MutexHandle handle) noexcept
{
    auto* m = static_cast<OwnedMutex*>(handle);
    if (m == nullptr || pthread_mutex_lock(&m->mutex) != 0)
        return false;
    m->owner.store(GetCurrentThreadId(), std::memory_order_relaxed);
    ++m->depth;
    return true;
}

bool ReleaseMutex(MutexHandle handle) noexcept
{
    auto* m = static_cast<OwnedMutex*>(handle);
    // Only the owner may release, as with a Windows mutex; asked of any other thread, the answer is a refusal
    // and the mutex is left alone (unlocking it from there is undefined for a plain mutex).
    if (m == nullptr || m->owner.load(std::memory_order_relaxed) != GetCurrentThreadId())
        return false;
    if (--m->depth == 0)
        m->owner.store(0, std::memory_order_relaxed);
    return pthread_mutex_unlock(&m->mutex) == 0;
}

void CloseMutex(MutexHandle handle) noexcept
{
    auto* m = static_cast<OwnedMutex*>(handle);
    if (m == nullptr)
        return;
    pthread_mutex_destroy(&m->mutex);
    delete m;
}

uint32_t GetCurrentThreadId() noexcept
{
#if defined(__linux__)
    // The kernel's thread id: never 0, so 0 stays free for "no owner". No thread-local storage in this
    // library: a host unloads it, and every thread that touched a dynamic TLS block of an unloaded library
    // keeps a stale slot that the leak checker of a sanitized host then reads and crashes on.
    return static_cast<uint32_t>(::gettid());
#else
    // Numbers are handed out once per thread, from 1, so 0 stays free for "no owner".
    static std::atomic<uint32_t> next{1};
    thread_local const uint32_t id = next.fetch_add(1);
    return id;
#endif
}
} // namespace AAX::Platform
