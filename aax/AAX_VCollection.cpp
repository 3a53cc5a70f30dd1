#include "aax/AAX_VCollection.h"

#include "aax/AAX_ProxyHelpers.h"
#include "aax/AAX_VEffectDescriptor.h"
#include "aax/AAX_VPropertyMap.h"

using AAX::Proxy::ReleaseAndClear;
using namespace AAX::IDs;

namespace
{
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
        IACFObjectCreator* creator = AAX::Proxy::AcquireObjectCreator(mHostObject);
        if (creator != nullptr)
        {
            AAX::Proxy::Create(creator, CLSID_Collection, IID_Collection, mHostCollection);
            creator->Release();
        }
    }
    catch (...)
    {
        ReleaseAndClear(mHostObject);
        throw; // the embedded description host releases its own references as it unwinds
    }
}

AAX_VCollection::~AAX_VCollection()
{
    for (AAX_IEffectDescriptor* descriptor : mEffectDescriptors)
        delete descriptor;
    mEffectDescriptors.clear();
    for (AAX_IPropertyMap* map : mPropertyMaps)
        delete map;
    mPropertyMaps.clear();
    ReleaseAndClear(mHostCollection);
    ReleaseAndClear(mHostObject);
    // mDescriptionHost releases the definition and the description host in its own destructor.
}

AAX_IEffectDescriptor* AAX_VCollection::NewDescriptor()
{
    auto* descriptor = new AAX_VEffectDescriptor(mHostObject);
    mEffectDescriptors.insert(descriptor);
    return descriptor;
}

AAX_Result AAX_VCollection::AddEffect(const char* effectId, AAX_IEffectDescriptor* descriptor)
{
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
