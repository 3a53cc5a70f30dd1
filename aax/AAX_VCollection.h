#pragma once

/** AAX_VCollection: proxy of the host's collection, made by ACFRegisterPlugin over the host object
    for the length of one registration and handed to the description callback. It owns the effect
    descriptors and property maps it hands out (and so everything below them), and embeds the
    description-host proxy. */

#include "aax/AAX_ICollection.h"
#include "aax/AAX_VDescriptionHost.h"

#include <set>

class AAX_VCollection : public AAX_ICollection
{
public:
    /** Keeps the host object, asks it for the description host and definition, and creates the host
        collection. Throws the 32-bit code 0x80000005 when the host answers the object-creation query
        with success and a null pointer. A null host object gives a collection that holds nothing. */
    explicit AAX_VCollection(IACFUnknown* hostObject);
    /** Deletes owned effect descriptors and property maps, then releases everything. */
    ~AAX_VCollection() override;
    AAX_VCollection(const AAX_VCollection&) = delete;
    AAX_VCollection& operator=(const AAX_VCollection&) = delete;

    AAX_IEffectDescriptor* NewDescriptor() override;
    /** Host slot 7 with the descriptor's host object; -20004 without a host collection or descriptor. */
    AAX_Result AddEffect(const char* effectId, AAX_IEffectDescriptor* descriptor) override;
    AAX_Result SetManufacturerName(const char* name) override;
    AAX_Result AddPackageName(const char* name) override;
    AAX_Result SetPackageVersion(uint32_t version) override;
    AAX_IPropertyMap* NewPropertyMap() override;
    AAX_Result SetProperties(AAX_IPropertyMap* properties) override;
    AAX_IDescriptionHost* DescriptionHost() override;
    const AAX_IDescriptionHost* DescriptionHost() const override;
    IACFUnknown* HostDefinition() const override;

    /** The host object the collection was made over (no reference added), or null. */
    IACFUnknown* GetHostObject() const noexcept { return mHostObject; }
    /** The host's collection object (no reference added), or null. */
    AAX_IACFCollection* GetHostCollection() const noexcept { return mHostCollection; }

private:
    IACFUnknown* mHostObject = nullptr;
    AAX_IACFCollection* mHostCollection = nullptr;
    AAX_VDescriptionHost mDescriptionHost;
    std::set<AAX_IEffectDescriptor*> mEffectDescriptors;
    std::set<AAX_IPropertyMap*> mPropertyMaps;
};
