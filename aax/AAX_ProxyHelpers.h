#pragma once

/** Helpers shared by the AAX_V... host-interface proxies: releasing and clearing a held host
    reference, and obtaining one by query or by creation. */

#include "aax/AAX_HostInterfaces.h"

#include <set>

namespace AAX::Proxy
{
/** Releases the reference `member` holds, if any, and clears it. */
template <typename Interface> void ReleaseAndClear(Interface*& member) noexcept
{
    if (member != nullptr)
    {
        auto* held = member;
        member = nullptr;
        held->Release();
    }
}

/** Releases what `member` held, then asks `source` for `iid` into it. A refused query leaves it null.
    Returns the query's result (-20004 without a source). */
template <typename Interface> acfResult Query(IACFUnknown* source, const acfIID& iid, Interface*& member)
{
    ReleaseAndClear(member);
    if (source == nullptr)
        return -20004;
    void* out = nullptr;
    const acfResult result = source->QueryInterface(iid, &out);
    // A failing answer carries no reference, whatever it wrote: it is not used and not released.
    if (result == 0)
        member = static_cast<Interface*>(out);
    return result;
}

/** Asks `hostObject` for the object-creation interface. Null when there is no host object or the
    query is refused; a query that succeeds with a null answer throws the 32-bit code 0x80000005 when
    `throwOnNull` is set and gives null otherwise. The caller releases what it gets. */
IACFObjectCreator* AcquireObjectCreator(IACFUnknown* hostObject, bool throwOnNull = true);

/** Releases what `member` held, then creates class `classId` with interface `iid` into it through
    `creator` (null outer object). A refused creation, or one that answers null, leaves it null.
    Returns the creation's result (-20004 without a creator). */
template <typename Interface>
acfResult Create(IACFObjectCreator* creator, const acfCLSID& classId, const acfIID& iid, Interface*& member)
{
    ReleaseAndClear(member);
    if (creator == nullptr)
        return -20004;
    void* out = nullptr;
    const acfResult result = creator->CreateInstance(classId, nullptr, iid, &out);
    if (result == 0)
        member = static_cast<Interface*>(out);
    return result;
}
/** Creates the first version of a proxy's host interface as the proxies do: asks `hostObject` for the
    object-creation interface (see AcquireObjectCreator: a null answer to that query throws
    0x80000005), creates class `classId` with interface `iid` into `member`, and releases the
    object-creation interface again. A refused query or creation leaves `member` null. Returns the
    creation's result (-20004 when there was no object-creation interface). */
template <typename Interface>
acfResult CreateThroughHost(IACFUnknown* hostObject, const acfCLSID& classId, const acfIID& iid,
                            Interface*& member)
{
    ReleaseAndClear(member);
    IACFObjectCreator* creator = AcquireObjectCreator(hostObject);
    if (creator == nullptr)
        return -20004;
    const acfResult result = Create(creator, classId, iid, member);
    creator->Release();
    return result;
}

/** Deletes the child proxies a parent owns (through their virtual destructors) and empties the set. */
template <typename Child> void DeleteOwned(std::set<Child*>& children) noexcept
{
    for (Child* child : children)
        delete child;
    children.clear();
}
} // namespace AAX::Proxy
