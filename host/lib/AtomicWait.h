#pragma once

/** Waiting for an atomic to change, and waking its waiters, without a lock on the waking side.

    std::atomic's own wait and notify do this with the futex on Linux. The Windows build's C++ library
    (mingw-w64, GCC 12) has no such system call behind them and can lose a wake-up, leaving a waiter
    asleep for good; there the system's address wait (WaitOnAddress) does the same job as the futex. */

#include <atomic>
#include <type_traits>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace Glidra::HostLib
{
/** Blocks while `value` still holds `old` (returns at once when it does not). Any thread. */
template <typename T> void waitWhileEqual(const std::atomic<T>& value, T old)
{
    static_assert(std::is_integral_v<T> && std::atomic<T>::is_always_lock_free);
#if defined(_WIN32)
    static_assert(sizeof(std::atomic<T>) == sizeof(T));
    while (value.load() == old)
        WaitOnAddress(const_cast<std::atomic<T>*>(&value), &old, sizeof(T), INFINITE);
#else
    value.wait(old);
#endif
}

/** Wakes every thread waiting on `value` in waitWhileEqual. Takes no lock. */
template <typename T> void wakeAll(std::atomic<T>& value)
{
#if defined(_WIN32)
    WakeByAddressAll(&value);
#else
    value.notify_all();
#endif
}

/** Wakes one thread waiting on `value`. Takes no lock. */
template <typename T> void wakeOne(std::atomic<T>& value)
{
#if defined(_WIN32)
    WakeByAddressSingle(&value);
#else
    value.notify_one();
#endif
}
} // namespace Glidra::HostLib
