#pragma once

/** Counting the heap allocations a piece of real-time code makes: a test program that links
    glidra_test_allocation_counter has every form of the global operator new replaced by one that counts,
    on the calling thread, while counting is switched on. (That replacement is program-wide, so such tests
    live in executables of their own.) */

namespace Glidra::Test::AllocationCounter
{
/** Starts counting this thread's allocations from zero. */
void start() noexcept;
/** Stops counting; returns how many allocations this thread made since start(). */
int stop() noexcept;
/** How many allocations this thread made since start(), counting or not. */
int count() noexcept;

/** Runs a callable with counting on; returns the number of allocations it made on this thread. */
template <typename Callable> int allocationsIn(Callable&& callable)
{
    start();
    callable();
    return stop();
}
} // namespace Glidra::Test::AllocationCounter
