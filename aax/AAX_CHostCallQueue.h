#pragma once

/** AAX_CHostCallQueue: the calls an instance owes the host about its parameters (touch, set-value request,
    release), kept in the order the changes were made and made in that order once no lock is held.

    A change reaches the plug-in's code while locks are held: the framework's parameter listener lock during
    the listener call, a whole-state load's exclusion while it applies its values. A host may hand such a call
    to a thread of its own and wait for it, and that thread may touch the same parameter or start a load of
    its own, so nothing is sent from there: the call is queued, and the entry point that caused it sends the
    queue before it returns, after it let go of every lock. Calls are sent by one thread at a time, oldest
    first, so that the host hears two loads' requests one load after the other, in the order the loads were
    applied: the host's answers then leave the values of the load applied last. A thread that finds another
    sending leaves its calls to that thread, which sends them once its call returns (waiting for it could be
    waiting for a host that waits for this thread); a call made while this thread is already sending (a host
    answering inside one of the calls) is sent by the loop under way.

    Threads: any thread but the audio thread (adding allocates and takes the queue's own lock, held only to
    add or take a call, never while one runs). */

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class AAX_CHostCallQueue
{
public:
    using Call = std::function<void()>;

    AAX_CHostCallQueue() = default;
    AAX_CHostCallQueue(const AAX_CHostCallQueue&) = delete;
    AAX_CHostCallQueue& operator=(const AAX_CHostCallQueue&) = delete;

    /** Adds one call at the end. */
    void Add(Call call);
    /** Adds calls at the end together: no other thread's call comes between them. */
    void Add(std::vector<Call> calls);
    /** Makes every queued call, oldest first, unless the queue is being sent already (by another thread, or
        further up this thread's stack): that sender makes them. Call with no lock held. */
    void Send();
    /** Drops every queued call (the host's proxies are going). */
    void Clear();

private:
    /** The next call, or an empty one when none is queued. */
    Call Take();

    std::mutex mLock;
    std::deque<Call> mCalls;
    /** The platform number of the thread sending at this moment; 0 when none is. */
    std::atomic<uint32_t> mSender{0};
};
