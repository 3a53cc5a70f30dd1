#pragma once

/** AAX_VComponentDescriptor: proxy of a host component descriptor (one processing configuration).
    Made by AAX_VEffectDescriptor::NewComponentDescriptor, which owns it; it owns the property maps it
    hands out. Version 1 is created through the host's object-creation interface, versions 2 and 3
    are asked of version 1. Without version 3, AddProcessProc registers the procedures itself from
    the map's properties (ManuallyAddProcessProcs). */

#include "aax/AAX_IComponentDescriptor.h"

#include <set>

class AAX_VComponentDescriptor : public AAX_IComponentDescriptor
{
public:
    /** Throws the 32-bit code 0x80000005 when the host answers the object-creation query with
        success and a null pointer. A null host object gives a descriptor that holds nothing. */
    explicit AAX_VComponentDescriptor(IACFUnknown* hostObject);
    /** Deletes the owned property maps, then releases versions 3, 2, 1 and the host object. */
    ~AAX_VComponentDescriptor() override;
    AAX_VComponentDescriptor(const AAX_VComponentDescriptor&) = delete;
    AAX_VComponentDescriptor& operator=(const AAX_VComponentDescriptor&) = delete;

    AAX_Result Clear() override;
    AAX_Result AddAudioIn(uint32_t fieldIndex) override;
    AAX_Result AddAudioOut(uint32_t fieldIndex) override;
    AAX_Result AddAudioBufferLength(uint32_t fieldIndex) override;
    AAX_Result AddSampleRate(uint32_t fieldIndex) override;
    AAX_Result AddClock(uint32_t fieldIndex) override;
    AAX_Result AddSideChainIn(uint32_t fieldIndex) override;
    AAX_Result AddDataInPort(uint32_t fieldIndex, uint32_t packetSize, int32_t bufferKind) override;
    AAX_Result AddAuxOutputStem(uint32_t fieldIndex, int32_t stemFormat, const char* name) override;
    AAX_Result AddPrivateData(uint32_t fieldIndex, int32_t size, int32_t options) override;
    AAX_Result AddTemporaryData(uint32_t fieldIndex, uint32_t bytesPerSample) override;
    AAX_Result AddDmaInstance(uint32_t fieldIndex, int32_t mode) override;
    AAX_Result AddMeters(uint32_t fieldIndex, const uint32_t* meterIds, uint32_t meterCount) override;
    AAX_Result AddMIDINode(uint32_t fieldIndex, int32_t nodeKind, const char* name,
                           uint32_t channelMask) override;
    AAX_Result AddReservedField(uint32_t fieldIndex, uint32_t fieldKind) override;
    AAX_IPropertyMap* NewPropertyMap() override;
    AAX_IPropertyMap* DuplicatePropertyMap(AAX_IPropertyMap* source) override;
    AAX_Result AddProcessProc_Native(AAX_CProcessProc processProc, AAX_IPropertyMap* properties,
                                     AAX_CInstanceInitProc instanceInitProc,
                                     AAX_CBackgroundProc backgroundProc, uint32_t* outProcId) override;
    AAX_Result AddProcessProc_TI(const char* libraryFileName, const char* processSymbol,
                                 AAX_IPropertyMap* properties, const char* instanceInitSymbol,
                                 const char* backgroundSymbol, uint32_t* outProcId) override;
    AAX_Result AddProcessProc(AAX_IPropertyMap* properties, uint32_t* outProcIds, int32_t length) override;

    /** The host's version-1 object that AAX_VEffectDescriptor::AddComponent hands to the host. */
    AAX_IACFComponentDescriptor* HostComponentDescriptor() const noexcept { return mComponentDescriptorV1; }

private:
    /** AddProcessProc without version 3: registers the native and DSP-library procedures that the
        map names through slots 16 and 17 of version 1. */
    AAX_Result ManuallyAddProcessProcs(AAX_IPropertyMap* properties, uint32_t* outProcIds, int32_t length);

    IACFUnknown* mHostObject = nullptr;
    AAX_IACFComponentDescriptor* mComponentDescriptorV1 = nullptr;
    AAX_IACFComponentDescriptor_V2* mComponentDescriptorV2 = nullptr;
    AAX_IACFComponentDescriptor_V3* mComponentDescriptorV3 = nullptr;
    std::set<AAX_IPropertyMap*> mPropertyMaps;
};
