#pragma once

/** The few operating-system calls the AAX layer makes directly, behind names of our own.

    The layer needs one mutex that the owning thread may take again (the packet dispatcher's lock)
    and a numeric identifier of the calling thread. On Windows these are a kernel mutex and the thread
    id (platform/AAX_PlatformWindows.cpp); elsewhere a recursive POSIX mutex and a per-thread number
    (platform/AAX_PlatformPosix.cpp). The build compiles exactly one of the two. Handles are opaque. */

#include <cstdint>

namespace AAX::Platform
{
/** An opaque mutex handle; null means no mutex. */
using MutexHandle = void*;

/** Makes an unowned, unnamed mutex that its owner may lock again. Null when the system refuses. */
MutexHandle CreateMutex() noexcept;
/** Blocks until the calling thread owns the mutex. Returns false for a null handle or a failed wait. */
bool WaitForMutex(MutexHandle mutex) noexcept;
/** Gives up one ownership level of the calling thread. Returns false when it did not own it. */
bool ReleaseMutex(MutexHandle mutex) noexcept;
/** Destroys a mutex that no thread owns; a null handle is ignored. */
void CloseMutex(MutexHandle mutex) noexcept;
/** A number that identifies the calling thread among the live threads of the process; never 0. */
uint32_t GetCurrentThreadId() noexcept;
} // namespace AAX::Platform
