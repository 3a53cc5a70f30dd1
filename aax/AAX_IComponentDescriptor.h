#pragma once

/** AAX_IComponentDescriptor: one processing configuration of an effect (a stem-format pair) as it is
    described to the host: the fields of its processing context, its properties and its processing
    procedure. Implemented by the proxy AAX_VComponentDescriptor; the slot order below is fixed. */

#include "aax/AAX_HostInterfaces.h"
#include "aax/AAX_Errors.h"

class AAX_IPropertyMap;

class AAX_IComponentDescriptor
{
public:
    virtual ~AAX_IComponentDescriptor() = default;
    virtual AAX_Result Clear() = 0; ///< not called by the plug-in
    virtual AAX_Result AddAudioIn(uint32_t fieldIndex) = 0;
    virtual AAX_Result AddAudioOut(uint32_t fieldIndex) = 0;
    virtual AAX_Result AddAudioBufferLength(uint32_t fieldIndex) = 0;
    virtual AAX_Result AddSampleRate(uint32_t fieldIndex) = 0; ///< not called by the plug-in
    virtual AAX_Result AddClock(uint32_t fieldIndex) = 0;      ///< not called by the plug-in
    virtual AAX_Result AddSideChainIn(uint32_t fieldIndex) = 0;
    virtual AAX_Result AddDataInPort(uint32_t fieldIndex, uint32_t packetSize, int32_t bufferKind) = 0;
    virtual AAX_Result AddAuxOutputStem(uint32_t fieldIndex, int32_t stemFormat, const char* name) = 0;
    virtual AAX_Result AddPrivateData(uint32_t fieldIndex, int32_t size, int32_t options) = 0;
    virtual AAX_Result AddTemporaryData(uint32_t fieldIndex, uint32_t bytesPerSample) = 0; ///< not called
    virtual AAX_Result AddDmaInstance(uint32_t fieldIndex, int32_t mode) = 0;              ///< not called
    virtual AAX_Result AddMeters(uint32_t fieldIndex, const uint32_t* meterIds, uint32_t meterCount) = 0;
    virtual AAX_Result AddMIDINode(uint32_t fieldIndex, int32_t nodeKind, const char* name,
                                   uint32_t channelMask) = 0;
    virtual AAX_Result AddReservedField(uint32_t fieldIndex, uint32_t fieldKind) = 0; ///< not called
    /** A new property map owned by this descriptor (null when the host makes none). */
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;
    /** A new map owned by this descriptor holding the properties 10 to 401 of `source`. */
    virtual AAX_IPropertyMap* DuplicatePropertyMap(AAX_IPropertyMap* source) = 0;
    virtual AAX_Result AddProcessProc_Native(AAX_CProcessProc processProc, AAX_IPropertyMap* properties,
                                             AAX_CInstanceInitProc instanceInitProc,
                                             AAX_CBackgroundProc backgroundProc, uint32_t* outProcId) = 0;
    virtual AAX_Result AddProcessProc_TI(const char* libraryFileName, const char* processSymbol,
                                         AAX_IPropertyMap* properties, const char* instanceInitSymbol,
                                         const char* backgroundSymbol, uint32_t* outProcId) = 0;
    /** Registers every procedure the map names; writes their identifiers and a terminating 0 into
        outProcIds (room for `length` values) when it is not null. */
    virtual AAX_Result AddProcessProc(AAX_IPropertyMap* properties, uint32_t* outProcIds, int32_t length) = 0;
};
