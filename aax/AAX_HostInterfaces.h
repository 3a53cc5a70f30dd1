#pragma once

/** Every host interface the plug-in reaches, as the host implements it, plus the identifiers used
    to obtain them.

    Each interface is an abstract class on IACFUnknown whose methods sit in fixed virtual-table slots:
    slots 0 to 2 are QueryInterface, AddRef and Release, the interface's own methods follow from slot 3
    in declaration order, and a later version derives from the earlier one so that it keeps every
    earlier slot first. The slot number of each method is written next to it; tests/aax reads the
    slot of every method from the compiler and holds the layout to those numbers.

    Methods marked "not called by the plug-in" exist so that the methods after them keep their slots;
    their argument lists are this host convention's own. The plug-in's AAX_V... proxies forward to
    these methods (aax/AAX_V*.h), and the stand-in host (host/lib/) implements them.

    Unless a method says otherwise it returns a 32-bit result, 0 for success, and writes its answers
    through the pointers passed.
*/

#include "aax/ACFTypes.h"

#include <cstdint>

/** A boolean as it crosses the interface: one byte, 0 for false. */
using AAX_CBoolean = uint8_t;

/** A stem format: layout index in the upper 16 bits, channel count in the lower 16 bits. */
using AAX_EStemFormat = int32_t;

/** Native processing callback as registered with AddProcessProc_Native: the host passes an array of
    per-instance context pointers [instancesBegin, instancesEnd). */
using AAX_CProcessProc = void (*)(void* const instancesBegin[], const void* instancesEnd);
/** Per-instance initialisation callback of a processing procedure (unused by this plug-in). */
using AAX_CInstanceInitProc = int32_t (*)(const void* instanceContext, int32_t action);
/** Background callback of a processing procedure (unused by this plug-in). */
using AAX_CBackgroundProc = int32_t (*)();

// ---------------------------------------------------------------------------------------------------
// Component-model interfaces
// ---------------------------------------------------------------------------------------------------

/** The host's object-creation interface, asked of the object the host passes in. */
struct IACFObjectCreator : IACFUnknown
{
    /** Slot 3. Creates a host object of class `classId` and writes its `interfaceId` interface, with a
        reference for the caller, into *out. `outer` is always null from the plug-in. */
    virtual acfResult CreateInstance(const acfCLSID& classId, IACFUnknown* outer, const acfIID& interfaceId,
                                     void** out) = 0;
};

// ---------------------------------------------------------------------------------------------------
// Host services (assertions and trace)
// ---------------------------------------------------------------------------------------------------

struct AAX_IACFHostServices : IACFUnknown
{
    /** Slot 3. Not called by the plug-in: an assertion report without flags. */
    virtual acfResult AssertFailureNoFlags(const char* file, int32_t line, const char* note) = 0;
    /** Slot 4. A trace message at a priority. */
    virtual acfResult Trace(int32_t priority, const char* message) = 0;
};

struct AAX_IACFHostServices_V2 : AAX_IACFHostServices
{
    /** Slot 5. Not called by the plug-in: a trace with the caller's stack at a second priority. */
    virtual acfResult StackTrace(int32_t tracePriority, int32_t stackPriority, const char* message) = 0;
};

struct AAX_IACFHostServices_V3 : AAX_IACFHostServices_V2
{
    /** Slot 6. A failed assertion: source file, line, the failed condition and flags (1 from this
        layer). */
    virtual acfResult HandleAssertFailure(const char* file, int32_t line, const char* note,
                                          int32_t flags) = 0;
};

// ---------------------------------------------------------------------------------------------------
// Description (registration time)
// ---------------------------------------------------------------------------------------------------

struct AAX_IACFCollection : IACFUnknown
{
    virtual acfResult Reserved3() = 0; ///< Slot 3. Not called by the plug-in.
    virtual acfResult Reserved4() = 0; ///< Slot 4. Not called by the plug-in.
    virtual acfResult Reserved5() = 0; ///< Slot 5. Not called by the plug-in.
    virtual acfResult Reserved6() = 0; ///< Slot 6. Not called by the plug-in.
    /** Slot 7. Adds an effect under its identifier; `effectDescriptor` is the host's own descriptor
        object (version 1). */
    virtual acfResult AddEffect(const char* effectId, IACFUnknown* effectDescriptor) = 0;
    virtual acfResult SetManufacturerName(const char* name) = 0; ///< Slot 8.
    virtual acfResult AddPackageName(const char* name) = 0;      ///< Slot 9.
    /** Slot 10. major << 16 | minor << 8 | revision. */
    virtual acfResult SetPackageVersion(uint32_t version) = 0;
    /** Slot 11. A host property map object (or null). */
    virtual acfResult SetProperties(IACFUnknown* propertyMap) = 0;
};

struct AAX_IACFDescriptionHost : IACFUnknown
{
    /** Slot 3. Writes the host's feature-information object for `featureId` into *out, or answers
        non-zero when the host does not know the feature. */
    virtual acfResult AcquireFeatureProperties(const acfUID& featureId, IACFUnknown** out) = 0;
};

struct AAX_IACFFeatureInfo : IACFUnknown
{
    /** Slot 3. How far the host supports the feature; 4 means its property map answers item by item. */
    virtual acfResult SupportLevel(int32_t* level) = 0;
    /** Slot 4. Writes a property-map object describing the feature into *out. */
    virtual acfResult AcquireProperties(IACFUnknown** out) = 0;
};

struct AAX_IACFEffectDescriptor : IACFUnknown
{
    /** Slot 3. The host's component-descriptor object (version 1), or null. */
    virtual acfResult AddComponent(IACFUnknown* componentDescriptor) = 0;
    virtual acfResult AddName(const char* name) = 0;           ///< Slot 4.
    virtual acfResult AddCategory(uint32_t categoryFlags) = 0; ///< Slot 5.
    /** Slot 6. Not called by the plug-in: a category together with the parameter that bypasses it. */
    virtual acfResult AddCategoryWithBypass(uint32_t categoryFlags, const char* parameterId) = 0;
    /** Slot 7. A procedure pointer of a kind (0 effect-parameters creation, 1 GUI creation). */
    virtual acfResult AddProcPtr(void* procedure, int32_t procedureKind) = 0;
    virtual acfResult SetProperties(IACFUnknown* propertyMap) = 0; ///< Slot 8.
    /** Slot 9. Not called by the plug-in: a resource reference of a kind. */
    virtual acfResult AddResource(int32_t resourceKind, const char* text) = 0;
    /** Slot 10. A meter: identifier, name, and a property map describing it. */
    virtual acfResult AddMeterDescription(uint32_t meterId, const char* name, IACFUnknown* propertyMap) = 0;
};

struct AAX_IACFEffectDescriptor_V2 : AAX_IACFEffectDescriptor
{
    /** Slot 11. Not called by the plug-in: a MIDI node for control data. */
    virtual acfResult AddControlMidiNode(uint32_t nodeId, int32_t nodeKind, const char* name,
                                         uint32_t channelMask) = 0;
};

struct AAX_IACFComponentDescriptor : IACFUnknown
{
    virtual acfResult Clear() = 0; ///< Slot 3. Not called by the plug-in.
    virtual acfResult AddReservedField(uint32_t fieldIndex, uint32_t fieldKind) = 0; ///< Slot 4. Not called.
    virtual acfResult AddAudioIn(uint32_t fieldIndex) = 0;                           ///< Slot 5.
    virtual acfResult AddAudioOut(uint32_t fieldIndex) = 0;                          ///< Slot 6.
    virtual acfResult AddAudioBufferLength(uint32_t fieldIndex) = 0;                 ///< Slot 7.
    virtual acfResult AddSampleRate(uint32_t fieldIndex) = 0;                        ///< Slot 8. Not called.
    virtual acfResult AddClock(uint32_t fieldIndex) = 0;                             ///< Slot 9. Not called.
    virtual acfResult AddSideChainIn(uint32_t fieldIndex) = 0;                       ///< Slot 10.
    /** Slot 11. A port that receives packets of `packetSize` bytes; `bufferKind` is how the host
        queues them. */
    virtual acfResult AddDataInPort(uint32_t fieldIndex, uint32_t packetSize, int32_t bufferKind) = 0;
    /** Slot 12. */
    virtual acfResult AddAuxOutputStem(uint32_t fieldIndex, int32_t stemFormat, const char* name) = 0;
    /** Slot 13. A per-instance block of `size` bytes that the host keeps for the plug-in. */
    virtual acfResult AddPrivateData(uint32_t fieldIndex, int32_t size, int32_t options) = 0;
    virtual acfResult AddDmaInstance(uint32_t fieldIndex, int32_t mode) = 0; ///< Slot 14. Not called.
    /** Slot 15. A MIDI node of a kind, its name and the MIDI channels it takes (bit n = channel n+1). */
    virtual acfResult AddMIDINode(uint32_t fieldIndex, int32_t nodeKind, const char* name,
                                  uint32_t channelMask) = 0;
    /** Slot 16. Registers a native processing procedure for the property map's configuration and
        writes the host's identifier of it into *outProcId. */
    virtual acfResult AddProcessProc_Native(AAX_CProcessProc processProc, IACFUnknown* propertyMap,
                                            AAX_CInstanceInitProc instanceInitProc,
                                            AAX_CBackgroundProc backgroundProc, uint32_t* outProcId) = 0;
    /** Slot 17. Registers a procedure that lives in a separate DSP library, by file and symbol names. */
    virtual acfResult AddProcessProc_TI(const char* libraryFileName, const char* processSymbol,
                                        IACFUnknown* propertyMap, const char* instanceInitSymbol,
                                        const char* backgroundSymbol, uint32_t* outProcId) = 0;
    /** Slot 18. */
    virtual acfResult AddMeters(uint32_t fieldIndex, const uint32_t* meterIds, uint32_t meterCount) = 0;
};

struct AAX_IACFComponentDescriptor_V2 : AAX_IACFComponentDescriptor
{
    /** Slot 19. Not called by the plug-in: scratch memory sized per sample of the buffer. */
    virtual acfResult AddTemporaryData(uint32_t fieldIndex, uint32_t bytesPerSample) = 0;
};

struct AAX_IACFComponentDescriptor_V3 : AAX_IACFComponentDescriptor_V2
{
    /** Slot 20. Registers every procedure the property map names; writes the identifiers followed
        by a 0 into outProcIds (room for `length` values). */
    virtual acfResult AddProcessProc(IACFUnknown* propertyMap, uint32_t* outProcIds, int32_t length) = 0;
};

struct AAX_IACFPropertyMap : IACFUnknown
{
    /** Slot 3. Answers 0 and writes the value when the property is present, non-zero otherwise. */
    virtual acfResult GetProperty(int32_t property, int32_t* outValue) = 0;
    virtual acfResult AddProperty(int32_t property, int32_t value) = 0; ///< Slot 4.
    virtual acfResult RemoveProperty(int32_t property) = 0;             ///< Slot 5.
};

struct AAX_IACFPropertyMap_V2 : AAX_IACFPropertyMap
{
    /** Slot 6. Not called by the plug-in: a property whose value is a list of identifiers. */
    virtual acfResult AddPropertyIdList(int32_t property, const acfUID* ids, uint32_t count) = 0;
    /** Slot 7. Not called by the plug-in: answers 0 when the list property is present. */
    virtual acfResult GetPropertyIdList(int32_t property, const acfUID** outIds, uint32_t* outCount) = 0;
};

struct AAX_IACFPropertyMap_V3 : AAX_IACFPropertyMap_V2
{
    /** Slot 8. Answers 0 and writes the pointer when the pointer property is present. */
    virtual acfResult GetPointerProperty(int32_t property, const void** outPointer) = 0;
    virtual acfResult AddPointerProperty(int32_t property, const void* pointer) = 0; ///< Slot 9.
};

// ---------------------------------------------------------------------------------------------------
// Instance time
// ---------------------------------------------------------------------------------------------------

struct AAX_IACFController : IACFUnknown
{
    /** Slot 3. Not called by the plug-in: the effect identifier into a buffer of `capacity` bytes. */
    virtual acfResult GetEffectIdentifier(char* text, uint32_t capacity) = 0;
    virtual acfResult GetSampleRate(float* sampleRate) = 0;                 ///< Slot 4.
    virtual acfResult GetInputStemFormat(AAX_EStemFormat* stemFormat) = 0;  ///< Slot 5.
    virtual acfResult GetOutputStemFormat(AAX_EStemFormat* stemFormat) = 0; ///< Slot 6.
    virtual acfResult GetSignalLatency(int32_t* samples) = 0;               ///< Slot 7. Not called.
    virtual acfResult GetCycleCount(int32_t* cycles) = 0;                   ///< Slot 8. Not called.
    virtual acfResult GetTODLocation(int64_t* location) = 0;                ///< Slot 9. Not called.
    virtual acfResult SetSignalLatency(int32_t samples) = 0;                ///< Slot 10.
    virtual acfResult SetCycleCount(int32_t cycles) = 0;                    ///< Slot 11. Not called.
    /** Slot 12. Posts `size` bytes to the port of field `fieldIndex`; the host copies them. */
    virtual acfResult PostPacket(uint32_t fieldIndex, const void* payload, uint32_t size) = 0;
    virtual acfResult GetCurrentMeterValue(uint32_t meterId, float* value) = 0;     ///< Slot 13. Not called.
    virtual acfResult GetMeterPeakValue(uint32_t meterId, float* value) = 0;        ///< Slot 14. Not called.
    virtual acfResult ClearMeterPeakValue(uint32_t meterId) = 0;                    ///< Slot 15. Not called.
    virtual acfResult GetMeterClipped(uint32_t meterId, AAX_CBoolean* clipped) = 0; ///< Slot 16. Not called.
    virtual acfResult ClearMeterClipped(uint32_t meterId) = 0;                      ///< Slot 17. Not called.
    virtual acfResult GetMeterCount(uint32_t* count) = 0;                           ///< Slot 18. Not called.
    virtual acfResult GetNextMIDIPacket(uint32_t* port, void* packet) = 0;          ///< Slot 19. Not called.
};

struct AAX_IACFController_V2 : AAX_IACFController
{
    /** Slot 20. Not called by the plug-in: a notification of a type with a payload. */
    virtual acfResult SendNotification(uint32_t notificationType, const void* data, uint32_t size) = 0;
    virtual acfResult GetHybridSignalLatency(int32_t* samples) = 0;       ///< Slot 21. Not called.
    virtual acfResult GetCurrentAutomationTimestamp(uint32_t* stamp) = 0; ///< Slot 22. Not called.
    virtual acfResult GetHostName(char* text, uint32_t capacity) = 0;     ///< Slot 23. Not called.
};

struct AAX_IACFController_V3 : AAX_IACFController_V2
{
    virtual acfResult GetPlugInTargetPlatform(int32_t* platform) = 0; ///< Slot 24. Not called.
    /** Slot 25. Writes a value above 0 for an AudioSuite (offline) instance. */
    virtual acfResult GetIsAudioSuite(AAX_CBoolean* isAudioSuite) = 0;
};

/** The controller's page-table services; each fills a host page-table object made by the plug-in. */
struct AAX_IACFPageTableController : IACFUnknown
{
    /** Slot 3. */
    virtual acfResult CopyTableForEffect(const char* effectId, const char* layoutName, uint32_t tableType,
                                         int32_t pageSize, IACFUnknown* pageTable) = 0;
    /** Slot 4. */
    virtual acfResult CopyTableOfLayoutForEffect(const char* effectId, const char* layoutName,
                                                 const char* pageTableLayout, uint32_t tableType,
                                                 int32_t pageSize, IACFUnknown* pageTable) = 0;
};

struct AAX_IACFPageTableController_V2 : AAX_IACFPageTableController
{
    /** Slot 5. */
    virtual acfResult CopyTableForEffectFromFile(const char* filePath, int32_t pathEncoding,
                                                 const char* effectId, const char* layoutName,
                                                 uint32_t tableType, int32_t pageSize,
                                                 IACFUnknown* pageTable) = 0;
    /** Slot 6. */
    virtual acfResult CopyTableOfLayoutFromFile(const char* filePath, int32_t pathEncoding,
                                                const char* layoutName, const char* pageTableLayout,
                                                uint32_t tableType, int32_t pageSize,
                                                IACFUnknown* pageTable) = 0;
};

struct AAX_IACFTransport : IACFUnknown
{
    virtual acfResult GetTempo(double* beatsPerMinute) = 0;                   ///< Slot 3.
    virtual acfResult GetMeter(int32_t* numerator, int32_t* denominator) = 0; ///< Slot 4.
    virtual acfResult IsPlaying(AAX_CBoolean* playing) = 0;                   ///< Slot 5.
    /** Slot 6. Ticks of 1/960000 quarter note. */
    virtual acfResult GetTickPosition(int64_t* ticks) = 0;
    virtual acfResult GetLoopPosition(AAX_CBoolean* looping, int64_t* startTick,
                                      int64_t* endTick) = 0;                               ///< Slot 7.
    virtual acfResult GetSamplePosition(int64_t* samplePosition) = 0;                      ///< Slot 8.
    virtual acfResult GetTickPositionAtSample(int64_t* ticks, int64_t samplePosition) = 0; ///< Slot 9.
    virtual acfResult GetCustomTickPosition(int64_t* ticks,
                                            int64_t samplePosition) = 0; ///< Slot 10. Not called.
    virtual acfResult GetBarBeatPosition(int32_t* bars, int32_t* beats, int64_t* displayTicks,
                                         int64_t samplePosition) = 0; ///< Slot 11. Not called.
    virtual acfResult GetTicksPerQuarter(uint32_t* ticks) = 0;        ///< Slot 12. Not called.
};

struct AAX_IACFTransport_V2 : AAX_IACFTransport
{
    virtual acfResult GetSelectionStart(int64_t* samplePosition) = 0;           ///< Slot 13.
    virtual acfResult GetTimeCode(int32_t* frameRateCode, int32_t* offset) = 0; ///< Slot 14.
    virtual acfResult GetCurrentTicksPerBeat(uint32_t* ticks) = 0;              ///< Slot 15. Not called.
    virtual acfResult GetSelectionEnd(int64_t* samplePosition) = 0;             ///< Slot 16. Not called.
};

struct AAX_IACFTransport_V3 : AAX_IACFTransport_V2
{
    virtual acfResult IsMetronomeEnabled(int32_t* enabled) = 0; ///< Slot 17. Not called.
};

struct AAX_IACFAutomationDelegate : IACFUnknown
{
    virtual acfResult RegisterParameter(const char* parameterId) = 0;                      ///< Slot 3.
    virtual acfResult UnregisterParameter(const char* parameterId) = 0;                    ///< Slot 4.
    virtual acfResult PostSetValueRequest(const char* parameterId, double normalized) = 0; ///< Slot 5.
    virtual acfResult PostCurrentValue(const char* parameterId, double normalized) = 0;    ///< Slot 6.
    virtual acfResult PostTouchRequest(const char* parameterId) = 0;                       ///< Slot 7.
    virtual acfResult PostReleaseRequest(const char* parameterId) = 0;                     ///< Slot 8.
    virtual acfResult GetTouchState(const char* parameterId,
                                    AAX_CBoolean* touched) = 0; ///< Slot 9. Not called.
};

/** A host page table (control-surface layout); the plug-in never calls it beyond holding it. */
struct AAX_IACFPageTable : IACFUnknown
{
    virtual acfResult Clear() = 0;                                                ///< Slot 3.
    virtual acfResult Empty(AAX_CBoolean* empty) = 0;                             ///< Slot 4.
    virtual acfResult GetNumPages(int32_t* pages) = 0;                            ///< Slot 5.
    virtual acfResult InsertPage(int32_t page) = 0;                               ///< Slot 6.
    virtual acfResult RemovePage(int32_t page) = 0;                               ///< Slot 7.
    virtual acfResult GetNumMappedParameterIDs(int32_t page, int32_t* count) = 0; ///< Slot 8.
    virtual acfResult ClearMappedParameter(int32_t page, int32_t slot) = 0;       ///< Slot 9.
    virtual acfResult GetMappedParameterID(int32_t page, int32_t slot, char* text,
                                           uint32_t capacity) = 0;                             ///< Slot 10.
    virtual acfResult MapParameterID(const char* parameterId, int32_t page, int32_t slot) = 0; ///< Slot 11.
};

struct AAX_IACFPageTable_V2 : AAX_IACFPageTable
{
    virtual acfResult GetNumParametersWithNameVariations(int32_t* count) = 0; ///< Slot 12.
    virtual acfResult GetNameVariationParameterIDAtIndex(int32_t index, char* text,
                                                         uint32_t capacity) = 0; ///< Slot 13.
    virtual acfResult GetNumNameVariationsForParameter(const char* parameterId,
                                                       int32_t* count) = 0; ///< Slot 14.
    virtual acfResult GetParameterNameVariationAtIndex(const char* parameterId, int32_t index, char* text,
                                                       uint32_t capacity, int32_t* length) = 0; ///< Slot 15.
    virtual acfResult GetParameterNameVariationOfLength(const char* parameterId, int32_t length, char* text,
                                                        uint32_t capacity) = 0;     ///< Slot 16.
    virtual acfResult ClearParameterNameVariations() = 0;                           ///< Slot 17.
    virtual acfResult ClearNameVariationsForParameter(const char* parameterId) = 0; ///< Slot 18.
    virtual acfResult SetParameterNameVariation(const char* parameterId, const char* name,
                                                int32_t length) = 0; ///< Slot 19.
};

/** The host's window for the editor. The first two methods answer values, not results. */
struct AAX_IACFViewContainer : IACFUnknown
{
    /** Slot 3. The kind of the native view: 3 means GetPtr is a native window handle. */
    virtual int32_t GetType() = 0;
    /** Slot 4. The native view. */
    virtual void* GetPtr() = 0;
    virtual acfResult GetModifiers(uint32_t* modifiers) = 0;                                     ///< Slot 5.
    virtual acfResult SetViewSize(int32_t width, int32_t height) = 0;                            ///< Slot 6.
    virtual acfResult HandleParameterMouseDown(const char* parameterId, uint32_t modifiers) = 0; ///< Slot 7.
    virtual acfResult HandleParameterMouseDrag(const char* parameterId, uint32_t modifiers) = 0; ///< Slot 8.
    virtual acfResult HandleParameterMouseUp(const char* parameterId, uint32_t modifiers) = 0;   ///< Slot 9.
};

struct AAX_IACFViewContainer_V2 : AAX_IACFViewContainer
{
    virtual acfResult HandleMultipleParametersMouseDown(const char* const* parameterIds, uint32_t count,
                                                        uint32_t modifiers) = 0; ///< Slot 10.
    virtual acfResult HandleMultipleParametersMouseDrag(const char* const* parameterIds, uint32_t count,
                                                        uint32_t modifiers) = 0; ///< Slot 11.
    virtual acfResult HandleMultipleParametersMouseUp(const char* const* parameterIds, uint32_t count,
                                                      uint32_t modifiers) = 0; ///< Slot 12.
};

// ---------------------------------------------------------------------------------------------------
// Identifiers
// ---------------------------------------------------------------------------------------------------

namespace AAX::IDs
{
// Component model.
inline constexpr acfIID IID_ObjectCreator = acfUIDFromString("382B6A96-7FD0-11D6-BCFE-00306542A024");
/** The plug-in definition the host's collection answers; returned to the host from registration. */
inline constexpr acfIID IID_PluginDefinition = acfUIDFromString("00EEF015-7FD0-11D6-8485-00306542A024");
/** The host's definition, asked of the host object. */
inline constexpr acfIID IID_HostDefinition = acfUIDFromString("E51741F1-7FCF-11D6-AAC3-00306542A024");

// Host services.
inline constexpr acfCLSID CLSID_HostServices = acfUIDFromString("88882C2D-EBBC-42EF-C0AB-8981B0BD0CCA");
inline constexpr acfIID IID_HostServices_V1 = acfUIDFromString("96D42C2D-EBBC-41EF-B0AB-9991A0ED0CCA");
inline constexpr acfIID IID_HostServices_V2 = acfUIDFromString("A207EE9E-B442-11E4-A71E-12E3F512A338");
inline constexpr acfIID IID_HostServices_V3 = acfUIDFromString("12BEA399-9A4F-4353-8098-3916FA71898D");

// Description.
inline constexpr acfCLSID CLSID_Collection = acfUIDFromString("89882C2D-77BC-42EF-707B-7981B7BD0CCA");
inline constexpr acfIID IID_Collection = acfUIDFromString("96D42C2D-EBBC-41DF-B1AB-9991A2EE0CCA");
inline constexpr acfIID IID_DescriptionHost = acfUIDFromString("E5BC71DF-4C1F-4CC4-814A-5A7DD0E70EF5");
inline constexpr acfIID IID_FeatureInfo = acfUIDFromString("24545609-A7C4-44D4-ABB8-CF13EA9D0BDF");
inline constexpr acfCLSID CLSID_EffectDescriptor = acfUIDFromString("89872C2D-75BC-423F-401B-F9A1BAAD0CCA");
inline constexpr acfIID IID_EffectDescriptor_V1 = acfUIDFromString("96D42C2D-EBBC-41EF-D1CB-499442E40FDA");
inline constexpr acfIID IID_EffectDescriptor_V2 = acfUIDFromString("41ECCC52-416B-4072-84BD-40B05210A74C");
inline constexpr acfCLSID CLSID_ComponentDescriptor =
    acfUIDFromString("94872C3D-95BC-413D-D0DB-D9B12AAD0CCA");
inline constexpr acfIID IID_ComponentDescriptor_V1 = acfUIDFromString("96E42C2D-E2BC-51EF-61C7-48994AEB0CDA");
inline constexpr acfIID IID_ComponentDescriptor_V2 = acfUIDFromString("1895259E-AAA9-4F0F-A985-149837B76F89");
inline constexpr acfIID IID_ComponentDescriptor_V3 = acfUIDFromString("979CFCD4-2BCB-43AE-9CD0-2D0ECD2ADCD5");
inline constexpr acfCLSID CLSID_PropertyMap = acfUIDFromString("A587AD3D-D53C-4ADC-D0DD-D9D12DDDDCDA");
inline constexpr acfIID IID_PropertyMap_V1 = acfUIDFromString("96EE2C2D-EECC-5EFF-E2D7-E849E3E2EEEE");
inline constexpr acfIID IID_PropertyMap_V2 = acfUIDFromString("7177DF80-7C9C-11E2-B92A-0800200C9A66");
inline constexpr acfIID IID_PropertyMap_V3 = acfUIDFromString("6D4AB208-D34B-4368-B4F1-58BC243F45C9");
/** The stem-format feature that a description host may offer. */
inline constexpr acfUID Feature_StemFormat = acfUIDFromString("729DD3E6-D3DC-484C-9169-F064A012601D");

// Instance time.
inline constexpr acfIID IID_Controller_V1 = acfUIDFromString("9D5E3E3D-52DC-5EFB-2018-DE1DE2E63F4E");
inline constexpr acfIID IID_Controller_V2 = acfUIDFromString("4C59AA0E-D7C0-4205-8B6C-32468D42D202");
inline constexpr acfIID IID_Controller_V3 = acfUIDFromString("DD6F168C-DA86-44F8-B864-D6CD221926E7");
inline constexpr acfIID IID_PageTableController_V1 = acfUIDFromString("2E9D35FB-BACC-4B2C-B5D7-C6E851F569BD");
inline constexpr acfIID IID_PageTableController_V2 = acfUIDFromString("06C6B83E-9D87-4938-8A38-F8E45B10A24A");
inline constexpr acfIID IID_Transport_V1 = acfUIDFromString("5CEE4EF4-6337-4359-B63B-FE58DC36543A");
inline constexpr acfIID IID_Transport_V2 = acfUIDFromString("203CBD9F-982C-4FE6-A827-07480257AEC3");
inline constexpr acfIID IID_Transport_V3 = acfUIDFromString("AF79E815-ECFE-1FB4-8A2E-24AB0EC08EF0");
inline constexpr acfIID IID_AutomationDelegate = acfUIDFromString("9D5E3D3D-42DC-5EFA-2217-EEE2E8E53E2E");
inline constexpr acfCLSID CLSID_PageTable = acfUIDFromString("DBC22879-A24E-4AC6-9721-938B72D8E81B");
inline constexpr acfIID IID_PageTable_V1 = acfUIDFromString("33C9E5BE-1CE3-4085-91A7-09D6F8EE4B64");
inline constexpr acfIID IID_PageTable_V2 = acfUIDFromString("D0F25D1B-9C5B-4D2E-8F1F-45BC934732F7");
inline constexpr acfIID IID_ViewContainer_V1 = acfUIDFromString("22DA0BBC-D550-4D5E-8CC6-734483B8837F");
inline constexpr acfIID IID_ViewContainer_V2 = acfUIDFromString("9143A0BE-7A79-4D02-AE25-AADBA76A50B2");

// The plug-in's own effect-parameters interface, versions 1 to 4 (the object answers all four).
inline constexpr acfIID IID_EffectParameters_V1 = acfUIDFromString("964E333D-334C-533F-C2C7-3834C3C23E3E");
inline constexpr acfIID IID_EffectParameters_V2 = acfUIDFromString("F1F47D06-308F-4CC5-9C7C-50A83F8AB813");
inline constexpr acfIID IID_EffectParameters_V3 = acfUIDFromString("D2540E9D-9163-42BB-A6FD-81E10EA32498");
inline constexpr acfIID IID_EffectParameters_V4 = acfUIDFromString("2E485536-31A3-4697-9C16-E59BF6B28A41");
} // namespace AAX::IDs
