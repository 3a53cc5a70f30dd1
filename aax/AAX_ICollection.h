#pragma once

/** AAX_ICollection: what the description callback fills: the effects of the library, the maker and
    package names and version. Implemented by the proxy AAX_VCollection, which ACFRegisterPlugin makes
    over the host object for the length of one registration. */

#include "aax/AAX_HostInterfaces.h"
#include "aax/AAX_Errors.h"

class AAX_IDescriptionHost;
class AAX_IEffectDescriptor;
class AAX_IPropertyMap;

class AAX_ICollection
{
public:
    virtual ~AAX_ICollection() = default;
    /** A new effect descriptor owned by the collection. */
    virtual AAX_IEffectDescriptor* NewDescriptor() = 0;
    virtual AAX_Result AddEffect(const char* effectId, AAX_IEffectDescriptor* descriptor) = 0;
    virtual AAX_Result SetManufacturerName(const char* name) = 0;
    virtual AAX_Result AddPackageName(const char* name) = 0;
    /** major << 16 | minor << 8 | revision. */
    virtual AAX_Result SetPackageVersion(uint32_t version) = 0;
    /** A new property map owned by the collection (null when the host makes none). */
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;
    virtual AAX_Result SetProperties(AAX_IPropertyMap* properties) = 0;
    /** The description host, or null when the host offers none. */
    virtual AAX_IDescriptionHost* DescriptionHost() = 0;
    virtual const AAX_IDescriptionHost* DescriptionHost() const = 0;
    /** The host's definition interface (no reference added), or null. */
    virtual IACFUnknown* HostDefinition() const = 0;
};
