// The operating-system calls of the AAX layer (the Windows or the POSIX unit, whichever this build
// compiled): the dispatcher's mutex must let its owner in again and keep every other thread out until
// the owner has released it as often as it took it; thread identifiers are non-zero and tell live
// threads apart.

#include "aax/AAX_Platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using namespace AAX::Platform;

/** A mutex closed at the end of the test. */
struct OwnedMutex
{
    OwnedMutex() : handle(CreateMutex()) {}
    ~OwnedMutex() { CloseMutex(handle); }
    OwnedMutex(const OwnedMutex&) = delete;
    OwnedMutex& operator=(const OwnedMutex&) = delete;
    MutexHandle handle;
};

TEST(Platform, OwnerMayTakeTheMutexAgainAndOthersWaitForTheLastRelease)
{
    OwnedMutex mutex;
    ASSERT_NE(mutex.handle, nullptr);
    ASSERT_TRUE(WaitForMutex(mutex.handle));
    ASSERT_TRUE(WaitForMutex(mutex.handle)); // the owner again: no deadlock

    std::atomic<bool> acquired{false};
    std::thread other(
        [&]
        {
            if (WaitForMutex(mutex.handle))
            {
                acquired = true;
                ReleaseMutex(mutex.handle);
            }
        });

    // One release of two: the mutex is still the owner's. (A correct mutex can never let the other
    // thread in here, however the threads are scheduled.)
    EXPECT_TRUE(ReleaseMutex(mutex.handle));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(acquired.load());

    EXPECT_TRUE(ReleaseMutex(mutex.handle));
    other.join();
    EXPECT_TRUE(acquired.load());
}

TEST(Platform, ReleaseByAThreadThatDoesNotOwnTheMutexFails)
{
    OwnedMutex mutex;
    ASSERT_NE(mutex.handle, nullptr);
    EXPECT_FALSE(ReleaseMutex(mutex.handle)); // nobody owns it

    ASSERT_TRUE(WaitForMutex(mutex.handle));
    bool releasedByOther = true;
    std::thread other([&] { releasedByOther = ReleaseMutex(mutex.handle); });
    other.join();
    EXPECT_FALSE(releasedByOther);
    EXPECT_TRUE(ReleaseMutex(mutex.handle));
}

TEST(Platform, NullHandleIsRefusedAndClosingItIsHarmless)
{
    EXPECT_FALSE(WaitForMutex(nullptr));
    EXPECT_FALSE(ReleaseMutex(nullptr));
    CloseMutex(nullptr);
}

TEST(Platform, ThreadIdentifiersAreNonZeroStableAndDistinct)
{
    const uint32_t self = GetCurrentThreadId();
    EXPECT_NE(self, 0u);
    EXPECT_EQ(GetCurrentThreadId(), self);

    // Both threads alive at once, so the system cannot hand the same number to both.
    uint32_t first = 0;
    uint32_t second = 0;
    std::atomic<int> arrived{0};
    auto body = [&](uint32_t& id)
    {
        id = GetCurrentThreadId();
        ++arrived;
        while (arrived.load() < 2)
            std::this_thread::yield();
    };
    std::thread a(body, std::ref(first));
    std::thread b(body, std::ref(second));
    a.join();
    b.join();
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_NE(first, self);
    EXPECT_NE(second, self);
}
} // namespace
