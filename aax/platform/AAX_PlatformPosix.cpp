// The platform calls on Linux and other POSIX systems: a recursive pthread mutex and a per-thread number.

#include "aax/AAX_Platform.h"

#include <atomic>
#include <new>
#include <pthread.h>

namespace AAX::Platform
{
MutexHandle CreateMutex() noexcept
{
    auto* mutex = new (std::nothrow) pthread_mutex_t;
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
    const int made = pthread_mutex_init(mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    if (made != 0)
    {
        delete mutex;
        return nullptr;
    }
    return mutex;
}

bool WaitForMutex(MutexHandle mutex) noexcept
{
    return mutex != nullptr && pthread_mutex_lock(static_cast<pthread_mutex_t*>(mutex)) == 0;
}

bool ReleaseMutex(MutexHandle mutex) noexcept
{
    return mutex != nullptr && pthread_mutex_unlock(static_cast<pthread_mutex_t*>(mutex)) == 0;
}

void CloseMutex(MutexHandle mutex) noexcept
{
    if (mutex == nullptr)
        return;
    auto* m = static_cast<pthread_mutex_t*>(mutex);
    pthread_mutex_destroy(m);
    delete m;
}

uint32_t GetCurrentThreadId() noexcept
{
    // Numbers are handed out once per thread, from 1, so 0 stays free for "no owner".
    static std::atomic<uint32_t> next{1};
    thread_local const uint32_t id = next.fetch_add(1);
    return id;
}
} // namespace AAX::Platform
