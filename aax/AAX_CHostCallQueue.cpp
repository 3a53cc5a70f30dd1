#include "aax/AAX_CHostCallQueue.h"

#include "aax/AAX_Platform.h"

void AAX_CHostCallQueue::Add(Call call)
{
    const std::scoped_lock lock(mLock);
    mCalls.push_back(std::move(call));
}

void AAX_CHostCallQueue::Add(std::vector<Call> calls)
{
    const std::scoped_lock lock(mLock);
    for (auto& call : calls)
        mCalls.push_back(std::move(call));
}

AAX_CHostCallQueue::Call AAX_CHostCallQueue::Take()
{
    const std::scoped_lock lock(mLock);
    if (mCalls.empty())
        return {};
    Call call = std::move(mCalls.front());
    mCalls.pop_front();
    return call;
}

void AAX_CHostCallQueue::Send()
{
    const uint32_t self = AAX::Platform::GetCurrentThreadId();
    for (;;)
    {
        uint32_t none = 0;
        if (!mSender.compare_exchange_strong(none, self))
            return; // the sender under way makes this thread's calls too, after those queued before them
        while (Call call = Take())
            call();
        mSender.store(0);
        // A call queued after the last take by a thread that then found this one sending is still owed.
        const std::scoped_lock lock(mLock);
        if (mCalls.empty())
            return;
    }
}

void AAX_CHostCallQueue::Clear()
{
    std::deque<Call> dropped;
    {
        const std::scoped_lock lock(mLock);
        dropped.swap(mCalls);
    }
}
