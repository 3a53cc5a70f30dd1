#pragma once

/** AAX_VPropertyMap: proxy of a host property map.

    Made either by the factory Create (a fresh host map, created through the host's object-creation
    interface) or over a map the host handed back (FromHostObject, for feature information). Holds up
    to three versions of the host map and, when the host offers one, the host's description host,
    whose presence lifts the plug-in's own check of stem-format values. Without version 3 the pointer
    properties 36 to 42 are kept in a local map instead of the host's. */

#include "aax/AAX_IPropertyMap.h"

#include <map>

class AAX_VPropertyMap : public AAX_IPropertyMap
{
public:
    /** Factory: null when the host object is null or refuses the object-creation query; a map holding
        no version when that query succeeds with a null answer; otherwise a map over a fresh host map. */
    static AAX_VPropertyMap* Create(IACFUnknown* hostObject);
    /** A map over a host map object that the host handed back: every version and the description host
        are asked of that object. */
    static AAX_VPropertyMap* FromHostObject(IACFUnknown* hostMap);

    ~AAX_VPropertyMap() override;
    AAX_VPropertyMap(const AAX_VPropertyMap&) = delete;
    AAX_VPropertyMap& operator=(const AAX_VPropertyMap&) = delete;

    /** Version 1, host slot 3; false without it. */
    bool GetProperty(int32_t property, int32_t* outValue) const override;
    /** Version 3, host slot 8; without it the local pointer map. */
    bool GetPointerProperty(int32_t property, const void** outPointer) const override;
    /** After the stem-format check (-20039 without touching the host), version 1, host slot 4. */
    AAX_Result AddProperty(int32_t property, int32_t value) override;
    AAX_Result AddPointerProperty(int32_t property, const char* text) override;
    /** Version 3, host slot 9; without it the local pointer map (numbers 36 to 42 only, else -20009). */
    AAX_Result AddPointerProperty(int32_t property, const void* pointer) override;
    /** Version 1, host slot 5. */
    AAX_Result RemoveProperty(int32_t property) override;
    /** Version 2, host slot 6; -20009 without it. */
    AAX_Result AddPropertyIdList(int32_t property, const acfUID* ids, uint32_t count) override;
    /** Version 2, host slot 7; false without it. */
    bool GetPropertyIdList(int32_t property, const acfUID** outIds, uint32_t* outCount) const override;
    /** Version 3 if held, else 2, else 1, else null. */
    IACFUnknown* HostPropertyMap() const override;

    /** Whether the host's description host was found (for tests and diagnostics). */
    bool HasDescriptionHost() const noexcept { return mDescriptionHost != nullptr; }

private:
    AAX_VPropertyMap() = default;

    /** The numbers that may be kept locally as pointer properties. */
    static bool IsLocalPointerProperty(int32_t property);

    AAX_IACFPropertyMap* mPropertyMapV1 = nullptr;
    AAX_IACFPropertyMap_V2* mPropertyMapV2 = nullptr;
    AAX_IACFPropertyMap_V3* mPropertyMapV3 = nullptr;
    AAX_IACFDescriptionHost* mDescriptionHost = nullptr;
    std::map<int32_t, const void*> mLocalPointerProperties;
};
