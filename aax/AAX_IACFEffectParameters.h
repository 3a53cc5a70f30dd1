#pragma once

/** The host-visible effect-parameters interface, versions 1 to 4, in virtual-table slot order.

    The host reaches every plug-in instance through it: initialisation, parameters, coefficients (packet
    dispatch), private data, state chunks, notifications, curve data and page tables. Slots 0 to 2 are
    QueryInterface, AddRef and Release; each version keeps the slots of the one before it first. The
    plug-in implements it (AAX_CEffectParameters), and the stand-in host calls it. Slots marked
    "no meaning here" hold their place for hosts that call them; their answers are constants.
*/

#include "aax/AAX_Errors.h"
#include "aax/AAX_HostInterfaces.h"
#include "aax/AAX_IString.h"
#include "aax/AAX_SPlugInChunk.h"

#include <cstdint>

class AAX_IParameter;

/** A parameter identifier as it crosses the interface. */
using AAX_CParamIDPtr = const char*;

struct AAX_IACFEffectParameters : IACFUnknown
{
    virtual acfResult Initialize(IACFUnknown* hostObject) = 0;                                      ///< 3
    virtual acfResult Uninitialize() = 0;                                                           ///< 4
    virtual acfResult NotificationReceived(uint32_t type, const void* data, uint32_t size) = 0;     ///< 5
    virtual acfResult GetNumberOfParameters(int32_t* count) = 0;                                    ///< 6
    virtual acfResult GetMasterBypassParameter(AAX_IString* identifier) = 0;                        ///< 7
    virtual acfResult GetParameterIsAutomatable(AAX_CParamIDPtr id, AAX_CBoolean* automatable) = 0; ///< 8
    virtual acfResult GetParameterNumberOfSteps(AAX_CParamIDPtr id, int32_t* steps) = 0;            ///< 9
    virtual acfResult GetParameterName(AAX_CParamIDPtr id, AAX_IString* name) = 0;                  ///< 10
    virtual acfResult GetParameterNameOfLength(AAX_CParamIDPtr id, AAX_IString* name,
                                               int32_t length) = 0;                              ///< 11
    virtual acfResult GetParameterDefaultNormalizedValue(AAX_CParamIDPtr id, double* value) = 0; ///< 12
    virtual acfResult SetParameterDefaultNormalizedValue(AAX_CParamIDPtr id, double value) = 0;  ///< 13
    virtual acfResult GetParameterType(AAX_CParamIDPtr id, int32_t* type) = 0;                   ///< 14
    virtual acfResult GetParameterOrientation(AAX_CParamIDPtr id, int32_t* orientation) = 0;     ///< 15
    virtual acfResult GetParameter(AAX_CParamIDPtr id, AAX_IParameter** parameter) = 0;          ///< 16
    virtual acfResult GetParameterIndex(AAX_CParamIDPtr id, int32_t* index) = 0;                 ///< 17
    virtual acfResult GetParameterIDFromIndex(int32_t index, AAX_IString* id) = 0;               ///< 18
    /** Slot 19: no meaning here; writes 0 to `value` and answers unimplemented. */
    virtual acfResult GetParameterValueInfo(AAX_CParamIDPtr id, int32_t selector, int32_t* value) = 0;
    virtual acfResult GetParameterValueFromString(AAX_CParamIDPtr id, double* value,
                                                  const AAX_IString& text) = 0; ///< 20
    virtual acfResult GetParameterStringFromValue(AAX_CParamIDPtr id, double value, AAX_IString* text,
                                                  int32_t maxLength) = 0; ///< 21
    virtual acfResult GetParameterValueString(AAX_CParamIDPtr id, AAX_IString* text,
                                              int32_t maxLength) = 0;                       ///< 22
    virtual acfResult GetParameterNormalizedValue(AAX_CParamIDPtr id, double* value) = 0;   ///< 23
    virtual acfResult SetParameterNormalizedValue(AAX_CParamIDPtr id, double value) = 0;    ///< 24
    virtual acfResult SetParameterNormalizedRelative(AAX_CParamIDPtr id, double delta) = 0; ///< 25
    virtual acfResult TouchParameter(AAX_CParamIDPtr id) = 0;                               ///< 26
    virtual acfResult ReleaseParameter(AAX_CParamIDPtr id) = 0;                             ///< 27
    /** Slot 28: no meaning here; answers 0. */
    virtual acfResult UpdateParameterTouch(AAX_CParamIDPtr id, AAX_CBoolean touched) = 0;
    /** Slot 29: the host's way of telling the plug-in a value; `source` is not used. */
    virtual acfResult UpdateParameterNormalizedValue(AAX_CParamIDPtr id, double value, int32_t source) = 0;
    virtual acfResult UpdateParameterNormalizedRelative(AAX_CParamIDPtr id, double delta) = 0; ///< 30
    /** Slot 31: posts the dirty packets. */
    virtual acfResult GenerateCoefficients() = 0;
    /** Slot 32: fills a private-data block of the processing context. */
    virtual acfResult ResetFieldData(uint32_t fieldIndex, void* data, uint32_t size) = 0;
    virtual acfResult GetNumberOfChunks(int32_t* count) = 0;                                        ///< 33
    virtual acfResult GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkId) = 0;                 ///< 34
    virtual acfResult GetChunkSize(AAX_CTypeID chunkId, uint32_t* size) = 0;                        ///< 35
    virtual acfResult GetChunk(AAX_CTypeID chunkId, AAX_SPlugInChunk* chunk) = 0;                   ///< 36
    virtual acfResult SetChunk(AAX_CTypeID chunkId, const AAX_SPlugInChunk* chunk) = 0;             ///< 37
    virtual acfResult CompareActiveChunk(const AAX_SPlugInChunk* chunk, AAX_CBoolean* isEqual) = 0; ///< 38
    virtual acfResult GetNumberOfChanges(int32_t* count) = 0;                                       ///< 39
    /** Slot 40: no meaning here; answers 0. */
    virtual acfResult TimerWakeup() = 0;
};

struct AAX_IACFEffectParameters_V2 : AAX_IACFEffectParameters
{
    /** Slot 41: curve data for a display; this plug-in has none. */
    virtual acfResult GetCurveData(uint32_t curveType, const float* positions, uint32_t count,
                                   float* values) = 0;
    /** Slot 42: no meaning here; writes 0 to `value` and answers 0. */
    virtual acfResult GetCustomValue(uint32_t selector, uint32_t index, const void* data, int32_t* value) = 0;
    virtual acfResult ReservedSlot43(const void* data) = 0; ///< 43: answers 0.
    virtual acfResult ReservedSlot44(const void* data) = 0; ///< 44: answers 0.
    virtual acfResult ReservedSlot45(const void* data) = 0; ///< 45: answers unimplemented.
};

struct AAX_IACFEffectParameters_V3 : AAX_IACFEffectParameters_V2
{
    virtual acfResult ReservedSlot46(const void* data) = 0; ///< 46: answers 0.
    virtual acfResult ReservedSlot47(const void* data) = 0; ///< 47: answers 0.
    virtual acfResult GetCurveDataMeterIds(uint32_t curveType, uint32_t* xMeterId,
                                           uint32_t* yMeterId) = 0; ///< 48
    virtual acfResult GetCurveDataDisplayRange(uint32_t curveType, float* xMin, float* xMax, float* yMin,
                                               float* yMax) = 0; ///< 49
};

struct AAX_IACFEffectParameters_V4 : AAX_IACFEffectParameters_V3
{
    /** Slot 50: fills a host page table for a table type and page size. */
    virtual acfResult UpdatePageTable(uint32_t tableType, int32_t pageSize, IACFUnknown* hostObject,
                                      IACFUnknown* pageTable) = 0;
};
