/*
 * Proxies the host's collection during one registration. The constructor takes a reference to the
 * host object and creates the host collection through it, and the embedded description host is
 * built from the same object. Descriptors and property maps handed out are kept in sets and
 * deleted with the collection, so callers must not delete them. Every call that reaches the host
 * answers the null-object error when no host collection exists.
 */
#include "aax/AAX_VCollection.h"

#include "aax/AAX_ProxyHelpers.h"
#include "aax/AAX_VEffectDescriptor.h"
#include "aax/AAX_VPropertyMap.h"

using AAX::Proxy::ReleaseAndClear;
using namespace AAX::IDs;

namespace
{
// Returns the same pointer with one reference added, so the member initialiser can store the host
// object and hold it in one step; null passes through untouched.
IACFUnknown* addRefed(IACFUnknown* object)
{
    if (object != nullptr)
        object->AddRef();
    return object;
}
} // namespace

AAX_VCollection::AAX_VCollection(IACFUnknown* hostObject)
    : mHostObject(addRefed(hostObject)), mDescriptionHost(hostObject)
{
    if (mHostObject == nullptr)
        return;
    try
    {
        AAX::Proxy::CreateThroughHost(mHostObject, CLSID_Collection, IID_Collection, mHostCollection);
    }
    catch (...)
    {
        // A throwing constructor skips the destructor, so the description host's interfaces and
        // the host object's reference are given back here before rethrowing.
        mDescriptionHost.ReleaseHostInterfaces();
        ReleaseAndClear(mHostObject);
        throw;
    }
}

AAX_VCollection::~AAX_VCollection()
{
    AAX::Proxy::DeleteOwned(mEffectDescriptors);
    AAX::Proxy::DeleteOwned(mPropertyMaps);
    // In the reverse order of acquisition: the host collection, the definition and description host,
    // and last the host object they were all obtained from.
    ReleaseAndClear(mHostCollection);
    mDescriptionHost.ReleaseHostInterfaces();
    ReleaseAndClear(mHostObject);
}

AAX_IEffectDescriptor* AAX_VCollection::NewDescriptor()
{
    auto* descriptor = new AAX_VEffectDescriptor(mHostObject);
    mEffectDescriptors.insert(descriptor);
    return descriptor;
}

AAX_Result AAX_VCollection::AddEffect(const char* effectId, AAX_IEffectDescriptor* descriptor)
{
    // Only descriptors made by NewDescriptor carry a host descriptor; any other implementation
    // fails the cast and gets the null-object error.
    auto* proxy = dynamic_cast<AAX_VEffectDescriptor*>(descriptor);
    if (mHostCollection == nullptr || proxy == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    return mHostCollection->AddEffect(effectId, proxy->HostEffectDescriptor());
}

AAX_Result AAX_VCollection::SetManufacturerName(const char* name)
{
    return mHostCollection != nullptr ? mHostCollection->SetManufacturerName(name) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VCollection::AddPackageName(const char* name)
{
    return mHostCollection != nullptr ? mHostCollection->AddPackageName(name) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VCollection::SetPackageVersion(uint32_t version)
{
    return mHostCollection != nullptr ? mHostCollection->SetPackageVersion(version) : AAX_ERROR_NULL_OBJECT;
}

AAX_IPropertyMap* AAX_VCollection::NewPropertyMap()
{
    AAX_IPropertyMap* map = AAX_VPropertyMap::Create(mHostObject);
    mPropertyMaps.insert(map);
    return map;
}

AAX_Result AAX_VCollection::SetProperties(AAX_IPropertyMap* properties)
{
    if (mHostCollection == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    // A null map is not rejected: it reaches the host as a null host map.
    return mHostCollection->SetProperties(properties != nullptr ? properties->HostPropertyMap() : nullptr);
}

AAX_IDescriptionHost* AAX_VCollection::DescriptionHost()
{
    return mDescriptionHost.Supported() ? &mDescriptionHost : nullptr;
}

const AAX_IDescriptionHost* AAX_VCollection::DescriptionHost() const
{
    return mDescriptionHost.Supported() ? &mDescriptionHost : nullptr;
}

IACFUnknown* AAX_VCollection::HostDefinition() const
{
    return mDescriptionHost.HostDefinition();
}
