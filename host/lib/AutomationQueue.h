#pragma once

/** AutomationQueue: the stand-in host's in-tray for what a plug-in posts through its automation delegate
    (touch, set-value request, release, current value), as a host queues them to answer on its own thread.

    A bounded queue of fixed records that any number of threads may push to and one thread pops from,
    without a lock and without allocating, so that a post from the plug-in's audio thread (a MIDI-driven
    change) costs the audio thread a few atomic operations only. The storage is made once, at construction.
    (The sequence-numbered ring of Dmitry Vyukov's bounded queue.)

    Threads: push from any thread; pop from the one consuming thread. */

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace Glidra::HostLib
{
/** One post of the plug-in, as the queue carries it: a parameter identifier of at most 31 characters
    (the longest the plug-in's parameters have), the kind and the normalised value, its place among all
    posts, and the block under way when it was made (0: none). */
struct QueuedPost
{
    static constexpr size_t kIdentifierSize = 32;

    int kind = 0;
    double value = 0.0;
    uint64_t sequence = 0;
    int64_t postedInBlock = 0;
    char parameterId[kIdentifierSize]{};

    void setIdentifier(const char* id) noexcept
    {
        const size_t length = strnlen(id, kIdentifierSize - 1);
        std::memcpy(parameterId, id, length);
        parameterId[length] = '\0';
    }
};

class AutomationQueue
{
public:
    /** Posts the queue holds before a poster has to wait for the consumer (a power of two). */
    static constexpr size_t kCapacity = size_t{1} << 14;

    AutomationQueue() : cells_(std::make_unique<Cell[]>(kCapacity))
    {
        for (size_t i = 0; i < kCapacity; ++i)
            cells_[i].sequence.store(i, std::memory_order_relaxed);
    }
    AutomationQueue(const AutomationQueue&) = delete;
    AutomationQueue& operator=(const AutomationQueue&) = delete;

    /** Adds a post; false when the queue is full. Any thread. */
    bool push(const QueuedPost& post) noexcept
    {
        size_t position = tail_.load(std::memory_order_relaxed);
        for (;;)
        {
            Cell& cell = cells_[position & (kCapacity - 1)];
            const size_t sequence = cell.sequence.load(std::memory_order_acquire);
            const auto difference =
                static_cast<std::ptrdiff_t>(sequence) - static_cast<std::ptrdiff_t>(position);
            if (difference == 0)
            {
                if (tail_.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
                {
                    cell.post = post;
                    cell.sequence.store(position + 1, std::memory_order_release);
                    return true;
                }
            }
            else if (difference < 0)
            {
                return false;
            }
            else
            {
                position = tail_.load(std::memory_order_relaxed);
            }
        }
    }

    /** Takes the oldest post; false when there is none. The consuming thread only. */
    bool pop(QueuedPost& post) noexcept
    {
        const size_t position = head_.load(std::memory_order_relaxed);
        Cell& cell = cells_[position & (kCapacity - 1)];
        const size_t sequence = cell.sequence.load(std::memory_order_acquire);
        if (static_cast<std::ptrdiff_t>(sequence) - static_cast<std::ptrdiff_t>(position + 1) < 0)
            return false;
        post = cell.post;
        cell.sequence.store(position + kCapacity, std::memory_order_release);
        head_.store(position + 1, std::memory_order_relaxed);
        return true;
    }

private:
    struct Cell
    {
        std::atomic<size_t> sequence{0};
        QueuedPost post;
    };

    std::unique_ptr<Cell[]> cells_;
    alignas(64) std::atomic<size_t> tail_{0};
    alignas(64) std::atomic<size_t> head_{0};
};
} // namespace Glidra::HostLib
