/*
 * Builds a host effect descriptor through proxies: version 1 is created through the host, version
 * 2 is asked of version 1, and each describing call is forwarded to one of them. The descriptor
 * keeps the host object so that the component descriptors and property maps it hands out can be
 * made over it. It deletes those children when it is destroyed. A call that needs a missing
 * version answers an error and does not reach the host.
 */
#include "aax/AAX_VEffectDescriptor.h"

#include "aax/AAX_ProxyHelpers.h"
#include "aax/AAX_VComponentDescriptor.h"
#include "aax/AAX_VPropertyMap.h"

using AAX::Proxy::ReleaseAndClear;
using namespace AAX::IDs;

AAX_VEffectDescriptor::AAX_VEffectDescriptor(IACFUnknown* hostObject) : mHostObject(hostObject)
{
    if (mHostObject == nullptr)
        return;
    // This reference is held for the life of the descriptor and given back last in the destructor.
    mHostObject->AddRef();
    try
    {
        AAX::Proxy::CreateThroughHost(mHostObject, CLSID_EffectDescriptor, IID_EffectDescriptor_V1,
                                      mEffectDescriptorV1);
        // Version 2 can only be asked of version 1, so a refused creation leaves both versions
        // empty.
        if (mEffectDescriptorV1 != nullptr)
            AAX::Proxy::Query(mEffectDescriptorV1, IID_EffectDescriptor_V2, mEffectDescriptorV2);
    }
    catch (...)
    {
        // A throwing constructor runs no destructor, so the reference taken above is released here
        // before the exception goes on.
        ReleaseAndClear(mHostObject);
        throw;
    }
}

AAX_VEffectDescriptor::~AAX_VEffectDescriptor()
{
    AAX::Proxy::DeleteOwned(mComponentDescriptors);
    AAX::Proxy::DeleteOwned(mPropertyMaps);
    ReleaseAndClear(mEffectDescriptorV2);
    ReleaseAndClear(mEffectDescriptorV1);
    ReleaseAndClear(mHostObject);
}

AAX_IComponentDescriptor* AAX_VEffectDescriptor::NewComponentDescriptor()
{
    auto* component = new AAX_VComponentDescriptor(mHostObject);
    // Kept in the set so that the destructor deletes it; the caller must not delete it.
    mComponentDescriptors.insert(component);
    return component;
}

AAX_Result AAX_VEffectDescriptor::AddComponent(AAX_IComponentDescriptor* component)
{
    if (mEffectDescriptorV1 == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    // A component not made by this layer has no host object, so the host receives null for it.
    auto* proxy = dynamic_cast<AAX_VComponentDescriptor*>(component);
    return mEffectDescriptorV1->AddComponent(proxy != nullptr ? proxy->HostComponentDescriptor() : nullptr);
}

#define FORWARD_V1(call)                                                                                     \
    return mEffectDescriptorV1 != nullptr ? mEffectDescriptorV1->call : AAX_ERROR_NULL_OBJECT

AAX_Result AAX_VEffectDescriptor::AddName(const char* name)
{
    FORWARD_V1(AddName(name));
}
AAX_Result AAX_VEffectDescriptor::AddCategory(uint32_t categoryFlags)
{
    FORWARD_V1(AddCategory(categoryFlags));
}
AAX_Result AAX_VEffectDescriptor::AddCategoryWithBypass(uint32_t categoryFlags, const char* parameterId)
{
    FORWARD_V1(AddCategoryWithBypass(categoryFlags, parameterId));
}
AAX_Result AAX_VEffectDescriptor::AddProcPtr(void* procedure, int32_t procedureKind)
{
    FORWARD_V1(AddProcPtr(procedure, procedureKind));
}
AAX_Result AAX_VEffectDescriptor::SetProperties(AAX_IPropertyMap* properties)
{
    FORWARD_V1(SetProperties(properties != nullptr ? properties->HostPropertyMap() : nullptr));
}
AAX_Result AAX_VEffectDescriptor::AddResource(int32_t resourceKind, const char* text)
{
    FORWARD_V1(AddResource(resourceKind, text));
}
AAX_Result AAX_VEffectDescriptor::AddMeterDescription(uint32_t meterId, const char* name,
                                                      AAX_IPropertyMap* properties)
{
    FORWARD_V1(
        AddMeterDescription(meterId, name, properties != nullptr ? properties->HostPropertyMap() : nullptr));
}

#undef FORWARD_V1

AAX_Result AAX_VEffectDescriptor::AddControlMidiNode(uint32_t nodeId, int32_t nodeKind, const char* name,
                                                     uint32_t channelMask)
{
    // Unlike the version-1 calls, a missing version 2 answers unimplemented rather than null
    // object.
    if (mEffectDescriptorV2 == nullptr)
        return AAX_ERROR_UNIMPLEMENTED;
    return mEffectDescriptorV2->AddControlMidiNode(nodeId, nodeKind, name, channelMask);
}

AAX_IPropertyMap* AAX_VEffectDescriptor::NewPropertyMap()
{
    AAX_IPropertyMap* map = AAX_VPropertyMap::Create(mHostObject);
    mPropertyMaps.insert(map);
    return map;
}
