#pragma once

/** AAX_IPropertyMap: the plug-in side of a host property map (number → 32-bit value, plus pointer
    properties). The one implementation is the proxy AAX_VPropertyMap. Slot order: destructor,
    GetProperty, GetPointerProperty, AddProperty, the two AddPointerProperty forms, RemoveProperty,
    AddPropertyIdList, GetPropertyIdList, HostPropertyMap. */

#include "aax/AAX_HostInterfaces.h"
#include "aax/AAX_Errors.h"

class AAX_IPropertyMap
{
public:
    virtual ~AAX_IPropertyMap() = default;
    /** True and the value when the property is present. */
    virtual bool GetProperty(int32_t property, int32_t* outValue) const = 0;
    /** True and the pointer when the pointer property is present; false for a null out pointer. */
    virtual bool GetPointerProperty(int32_t property, const void** outPointer) const = 0;
    virtual AAX_Result AddProperty(int32_t property, int32_t value) = 0;
    virtual AAX_Result AddPointerProperty(int32_t property, const char* text) = 0;
    virtual AAX_Result AddPointerProperty(int32_t property, const void* pointer) = 0;
    virtual AAX_Result RemoveProperty(int32_t property) = 0;
    /** Not called by the plug-in. */
    virtual AAX_Result AddPropertyIdList(int32_t property, const acfUID* ids, uint32_t count) = 0;
    /** Not called by the plug-in. */
    virtual bool GetPropertyIdList(int32_t property, const acfUID** outIds, uint32_t* outCount) const = 0;
    /** The host object behind the map (newest version held), or null; no reference is added. */
    virtual IACFUnknown* HostPropertyMap() const = 0;
};
