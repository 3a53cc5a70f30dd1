#pragma once

/** AAX_IEffectDescriptor: one effect as it is described to the host: names, category, creation
    procedures, meters and its components. Implemented by the proxy AAX_VEffectDescriptor. */

#include "aax/AAX_HostInterfaces.h"
#include "aax/AAX_Errors.h"

class AAX_IComponentDescriptor;
class AAX_IPropertyMap;

class AAX_IEffectDescriptor
{
public:
    virtual ~AAX_IEffectDescriptor() = default;
    /** A new component descriptor owned by this descriptor. */
    virtual AAX_IComponentDescriptor* NewComponentDescriptor() = 0;
    virtual AAX_Result AddComponent(AAX_IComponentDescriptor* component) = 0;
    virtual AAX_Result AddName(const char* name) = 0;
    virtual AAX_Result AddCategory(uint32_t categoryFlags) = 0;
    virtual AAX_Result AddCategoryWithBypass(uint32_t categoryFlags,
                                             const char* parameterId) = 0; ///< not called
    virtual AAX_Result AddProcPtr(void* procedure, int32_t procedureKind) = 0;
    /** A new property map owned by this descriptor (null when the host makes none). */
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;
    virtual AAX_Result SetProperties(AAX_IPropertyMap* properties) = 0;
    virtual AAX_Result AddResource(int32_t resourceKind, const char* text) = 0; ///< not called
    virtual AAX_Result AddMeterDescription(uint32_t meterId, const char* name,
                                           AAX_IPropertyMap* properties) = 0;
    virtual AAX_Result AddControlMidiNode(uint32_t nodeId, int32_t nodeKind, const char* name,
                                          uint32_t channelMask) = 0; ///< not called
};
