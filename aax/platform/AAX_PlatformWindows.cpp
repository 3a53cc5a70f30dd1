// The platform calls on Windows: a kernel mutex (recursive by nature: its owner may wait on it again,
// and must release it as often) and the system's thread identifier.

#include "aax/AAX_Platform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// windows.h maps CreateMutex to its A/W variant; the name here is our own function.
#undef CreateMutex

namespace AAX::Platform
{
MutexHandle CreateMutex() noexcept
{
    // Unnamed, not inherited, not owned by the creating thread.
    return ::CreateMutexW(nullptr, FALSE, nullptr);
}

bool WaitForMutex(MutexHandle mutex) noexcept
{
    if (mutex == nullptr)
        return false;
    // An abandoned mutex (its owner ended without releasing it) passes to the caller all the same.
    const DWORD result = ::WaitForSingleObject(static_cast<HANDLE>(mutex), INFINITE);
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

bool ReleaseMutex(MutexHandle mutex) noexcept
{
    return mutex != nullptr && ::ReleaseMutex(static_cast<HANDLE>(mutex)) != 0;
}

void CloseMutex(MutexHandle mutex) noexcept
{
    if (mutex != nullptr)
        ::CloseHandle(static_cast<HANDLE>(mutex));
}

uint32_t GetCurrentThreadId() noexcept
{
    // Unique among the live threads of the system, and never 0.
    return static_cast<uint32_t>(::GetCurrentThreadId());
}
} // namespace AAX::Platform
