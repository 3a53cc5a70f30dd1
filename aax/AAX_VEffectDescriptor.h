#pragma once

/** AAX_VEffectDescriptor: proxy of a host effect descriptor. Made by AAX_VCollection::NewDescriptor,
    which owns it; it owns the component descriptors and property maps it hands out. Version 1 is
    created through the host's object-creation interface, version 2 is asked of version 1. */

#include "aax/AAX_IEffectDescriptor.h"

#include <set>

class AAX_VEffectDescriptor : public AAX_IEffectDescriptor
{
public:
    /** Throws the 32-bit code 0x80000005 when the host answers the object-creation query with
        success and a null pointer. A null host object gives a descriptor that holds nothing. */
    explicit AAX_VEffectDescriptor(IACFUnknown* hostObject);
    /** Deletes owned component descriptors and property maps, then releases versions 2, 1 and the
        host object. */
    ~AAX_VEffectDescriptor() override;
    AAX_VEffectDescriptor(const AAX_VEffectDescriptor&) = delete;
    AAX_VEffectDescriptor& operator=(const AAX_VEffectDescriptor&) = delete;

    AAX_IComponentDescriptor* NewComponentDescriptor() override;
    /** Version 1, host slot 3, with the component's host object (null for a null component). */
    AAX_Result AddComponent(AAX_IComponentDescriptor* component) override;
    AAX_Result AddName(const char* name) override;
    AAX_Result AddCategory(uint32_t categoryFlags) override;
    AAX_Result AddCategoryWithBypass(uint32_t categoryFlags, const char* parameterId) override;
    AAX_Result AddProcPtr(void* procedure, int32_t procedureKind) override;
    AAX_IPropertyMap* NewPropertyMap() override;
    AAX_Result SetProperties(AAX_IPropertyMap* properties) override;
    AAX_Result AddResource(int32_t resourceKind, const char* text) override;
    AAX_Result AddMeterDescription(uint32_t meterId, const char* name, AAX_IPropertyMap* properties) override;
    AAX_Result AddControlMidiNode(uint32_t nodeId, int32_t nodeKind, const char* name,
                                  uint32_t channelMask) override;

    /** The host's version-1 object that AAX_VCollection::AddEffect hands to the host. */
    AAX_IACFEffectDescriptor* HostEffectDescriptor() const noexcept { return mEffectDescriptorV1; }

private:
    IACFUnknown* mHostObject = nullptr;
    AAX_IACFEffectDescriptor* mEffectDescriptorV1 = nullptr;
    AAX_IACFEffectDescriptor_V2* mEffectDescriptorV2 = nullptr;
    std::set<AAX_IComponentDescriptor*> mComponentDescriptors;
    std::set<AAX_IPropertyMap*> mPropertyMaps;
};
