/*
 * Implements reference counting and object accounting for the plug-in's COM-style objects. Each
 * construction raises a process-wide count and each destruction lowers it, and the release that
 * brings the reference count to zero runs FinalRelease and then deletes the object.
 */
#include "aax/CACFUnknown.h"

std::atomic<int32_t> CACFUnknown::sActiveObjects{0};

CACFUnknown::CACFUnknown() : mOuterUnknown(&mInnerUnknown), mInnerUnknown(this)
{
    sActiveObjects.fetch_add(1);
}

CACFUnknown::~CACFUnknown()
{
    sActiveObjects.fetch_sub(1);
}

void CACFUnknown::DeleteThis()
{
    delete this;
}

acfResult CACFUnknown::InternalQueryInterface(const acfIID& iid, void** out)
{
    // This base answers only IID_IACFUnknown, adding a reference through the inner unknown; any
    // other identifier leaves null in the output and fails.
    if (out == nullptr)
        return ACF::kNoInterface;
    *out = nullptr;
    if (iid == IID_IACFUnknown)
    {
        *out = static_cast<IACFUnknown*>(&mInnerUnknown);
        mInnerUnknown.AddRef();
        return ACF::kOK;
    }
    return ACF::kNoInterface;
}

acfUInt32 CACFUnknown::InternalAddRef()
{
    return mRefCount.fetch_add(1) + 1;
}

acfUInt32 CACFUnknown::InternalRelease()
{
    // The new count comes from fetch_sub's own return rather than a second read, so exactly one
    // release sees zero and deletes the object.
    const acfUInt32 count = mRefCount.fetch_sub(1) - 1;
    if (count == 0)
    {
        FinalRelease();
        DeleteThis();
    }
    return count;
}

int32_t CACFUnknown::GetActiveObjectCount() noexcept
{
    // A plain read: the host asks from its own thread while objects change the count atomically.
    return sActiveObjects.load(std::memory_order_relaxed);
}
