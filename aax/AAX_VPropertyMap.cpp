/*
 * Implements the property-map proxy, which sends each property operation to the host map version
 * that carries it and handles some cases on the plug-in side when the host lacks a version. Create
 * builds a fresh host map through the host's object creator and then searches several objects for
 * a description host, while FromHostObject only queries a map it is given. Integer properties need
 * version 1, ID lists version 2, and pointer properties version 3, or else the local map, which
 * accepts only the procedure and library-name numbers. The description host, when found, only
 * affects AddProperty's stem-format check.
 */
#include "aax/AAX_VPropertyMap.h"

#include "aax/AAX_Properties.h"
#include "aax/AAX_ProxyHelpers.h"

#include <set>

using AAX::Proxy::Query;
using AAX::Proxy::ReleaseAndClear;
using namespace AAX::IDs;

AAX_VPropertyMap* AAX_VPropertyMap::Create(IACFUnknown* hostObject)
{
    if (hostObject == nullptr)
        return nullptr;
    void* out = nullptr;
    // A non-zero answer means the host offers no object creator, so no proxy is built at all.
    if (hostObject->QueryInterface(IID_ObjectCreator, &out) != 0)
        return nullptr;
    auto* map = new AAX_VPropertyMap();
    auto* creator = static_cast<IACFObjectCreator*>(out);
    if (creator == nullptr)
        return map; // unlike the other proxies, a null answer gives an empty map rather than a throw

    // The new host map is made through the creator. If this yields no first version, versions 2
    // and 3 are not asked for, and only the description-host search runs.
    AAX::Proxy::Create(creator, CLSID_PropertyMap, IID_PropertyMap_V1, map->mPropertyMapV1);
    if (map->mPropertyMapV1 != nullptr)
    {
        // Versions 2 and 3 are asked of the version-1 object. A host that answers version 1 alone
        // leaves both null, so pointer properties fall back to the local map and ID lists are
        // unavailable.
        Query(map->mPropertyMapV1, IID_PropertyMap_V2, map->mPropertyMapV2);
        Query(map->mPropertyMapV1, IID_PropertyMap_V3, map->mPropertyMapV3);
    }
    // The description host may sit behind any of these objects; the first that answers wins.
    IACFUnknown* const candidates[] = {hostObject, creator, map->mPropertyMapV2, map->mPropertyMapV3,
                                       map->mPropertyMapV1};
    // Order matters: the host object and creator are tried before the map versions. The loop stops
    // at the first zero answer, so mDescriptionHost is filled from one object only.
    for (IACFUnknown* candidate : candidates)
        if (candidate != nullptr && Query(candidate, IID_DescriptionHost, map->mDescriptionHost) == 0)
            break;
    // The creator reference came from the successful query above and is given back here. The
    // created map's references stay in the proxy's fields until the destructor.
    creator->Release();
    return map;
}

AAX_VPropertyMap* AAX_VPropertyMap::FromHostObject(IACFUnknown* hostMap)
{
    // Unlike Create, this never returns null. A null host map gives a proxy holding no version:
    // its host-backed calls fail, but the local pointer map still works.
    auto* map = new AAX_VPropertyMap();
    if (hostMap == nullptr)
        return map;
    Query(hostMap, IID_PropertyMap_V1, map->mPropertyMapV1);
    Query(hostMap, IID_PropertyMap_V2, map->mPropertyMapV2);
    Query(hostMap, IID_PropertyMap_V3, map->mPropertyMapV3);
    Query(hostMap, IID_DescriptionHost, map->mDescriptionHost);
    return map;
}

AAX_VPropertyMap::~AAX_VPropertyMap()
{
    // Gives back each reference the queries and creation added, the description host first and
    // then the newest map version down to version 1.
    ReleaseAndClear(mDescriptionHost);
    ReleaseAndClear(mPropertyMapV3);
    ReleaseAndClear(mPropertyMapV2);
    ReleaseAndClear(mPropertyMapV1);
}

bool AAX_VPropertyMap::GetProperty(int32_t property, int32_t* outValue) const
{
    if (mPropertyMapV1 == nullptr)
        return false;
    return mPropertyMapV1->GetProperty(property, outValue) == 0;
}

bool AAX_VPropertyMap::GetPointerProperty(int32_t property, const void** outPointer) const
{
    // Version 3 takes precedence outright: while it is held, the local map is never consulted,
    // even for the local numbers.
    if (mPropertyMapV3 != nullptr)
        return mPropertyMapV3->GetPointerProperty(property, outPointer) == 0;
    // A null output pointer is refused only on the local path; with version 3, the host's call
    // receives it as given.
    if (outPointer == nullptr)
        return false;
    const auto found = mLocalPointerProperties.find(property);
    if (found == mLocalPointerProperties.end())
        return false;
    *outPointer = found->second;
    return true;
}

AAX_Result AAX_VPropertyMap::AddProperty(int32_t property, int32_t value)
{
    // Without a description host the host cannot be asked which stem formats exist: accept only the
    // layouts every host knows (index 12 or less) and the "any" and "none" markers.
    if ((property == AAX_eProperty_InputStemFormat || property == AAX_eProperty_OutputStemFormat) &&
        mDescriptionHost == nullptr)
    {
        // For example, a value whose layout index is 13 is refused unless it equals kAny or kNone,
        // while one with index 12 passes.
        const bool known = AAX::StemFormat::LayoutIndex(value) <= 12 || value == AAX::StemFormat::kAny ||
                           value == AAX::StemFormat::kNone;
        if (!known)
            return AAX_ERROR_PROPERTY_UNDEFINED;
    }
    // The stem check runs before the version-1 test, so an unknown stem format reports the
    // undefined-property error even when no host map is held.
    if (mPropertyMapV1 == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    return mPropertyMapV1->AddProperty(property, value);
}

AAX_Result AAX_VPropertyMap::AddPointerProperty(int32_t property, const char* text)
{
    // On the local path only the pointer is kept, so the text must stay alive for as long as the
    // map may hand it out.
    return AddPointerProperty(property, static_cast<const void*>(text));
}

AAX_Result AAX_VPropertyMap::AddPointerProperty(int32_t property, const void* pointer)
{
    if (mPropertyMapV3 != nullptr)
        return mPropertyMapV3->AddPointerProperty(property, pointer);
    if (!IsLocalPointerProperty(property))
        return AAX_ERROR_UNIMPLEMENTED;
    // Adding the same number again overwrites the earlier pointer rather than keeping both.
    mLocalPointerProperties[property] = pointer;
    return AAX_SUCCESS;
}

// Only version 1 removes properties; pointers kept in the local map are not affected by this call.
AAX_Result AAX_VPropertyMap::RemoveProperty(int32_t property)
{
    if (mPropertyMapV1 == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    return mPropertyMapV1->RemoveProperty(property);
}

AAX_Result AAX_VPropertyMap::AddPropertyIdList(int32_t property, const acfUID* ids, uint32_t count)
{
    if (mPropertyMapV2 == nullptr)
        return AAX_ERROR_UNIMPLEMENTED;
    return mPropertyMapV2->AddPropertyIdList(property, ids, count);
}

bool AAX_VPropertyMap::GetPropertyIdList(int32_t property, const acfUID** outIds, uint32_t* outCount) const
{
    if (mPropertyMapV2 == nullptr)
        return false;
    return mPropertyMapV2->GetPropertyIdList(property, outIds, outCount) == 0;
}

IACFUnknown* AAX_VPropertyMap::HostPropertyMap() const
{
    // No reference is added, so the caller borrows the pointer, which the destructor later
    // releases.
    if (mPropertyMapV3 != nullptr)
        return mPropertyMapV3;
    if (mPropertyMapV2 != nullptr)
        return mPropertyMapV2;
    return mPropertyMapV1;
}

bool AAX_VPropertyMap::IsLocalPointerProperty(int32_t property)
{
    // The procedure and library-name pointer properties, the only ones a host without version 3 lets
    // the plug-in keep for itself (they feed ManuallyAddProcessProcs).
    static const std::set<int32_t> numbers{
        AAX_eProperty_NativeProcessProc,    AAX_eProperty_NativeInstanceInitProc,
        AAX_eProperty_NativeBackgroundProc, AAX_eProperty_TIDLLFileName,
        AAX_eProperty_TIProcessProc,        AAX_eProperty_TIInstanceInitProc,
        AAX_eProperty_TIBackgroundProc};
    // The set is built once, on the first call, and count is 0 or 1 because set keys are unique.
    return numbers.count(property) != 0;
}
