// Every form of the global allocation functions, so that every allocation is counted and every pair of
// allocation and release matches under the sanitizers.

#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
// Replaces every form of global new and delete for the whole program: each new goes through
// allocate, which counts the calling thread's allocations while that thread's flag is on and takes
// memory from malloc, and each delete gives it back with free. The flag and count are
// thread_local, so other threads never change this thread's count.
thread_local bool counting = false;
thread_local int allocations = 0;

void* allocate(std::size_t size)
{
    if (counting)
        ++allocations;
    // A zero-byte request asks malloc for one byte, so success never returns null; failure throws
    // bad_alloc.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace Glidra::Test::AllocationCounter
{
void start() noexcept
{
    allocations = 0;
    counting = true;
}

int stop() noexcept
{
    counting = false;
    // The count is kept after counting stops, so count() still reads the last total.
    return allocations;
}

int count() noexcept
{
    return allocations;
}
} // namespace Glidra::Test::AllocationCounter

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        // The allocation is counted even when malloc fails; this form turns the throw into
        // nullptr.
        return allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
