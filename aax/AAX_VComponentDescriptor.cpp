/*
 * Proxies one host component descriptor. The constructor holds a reference to the host object,
 * creates version 1 through it, and asks version 1 for versions 2 and 3. Each Add method forwards
 * to the lowest version that offers it. Property maps come from NewPropertyMap, are kept in a set
 * and are deleted with the descriptor. AddProcessProc passes straight to version 3 when present;
 * otherwise ManuallyAddProcessProcs reads procedure pointers and library symbols out of the map,
 * registers them through the version-1 native and DSP-library calls, and gathers the returned
 * identifiers into a zero-terminated list.
 */
#include "aax/AAX_VComponentDescriptor.h"

#include "aax/AAX_Properties.h"
#include "aax/AAX_ProxyHelpers.h"
#include "aax/AAX_VHostServices.h"
#include "aax/AAX_VPropertyMap.h"

#include <vector>

using AAX::Proxy::ReleaseAndClear;
using namespace AAX::IDs;

namespace
{
// The source path under which the maker's layer reports this file's assertions.
constexpr const char* kAssertFile =
    "C:\\SDKs\\AAX241s\\Libs\\AAXLibrary\\source\\AAX_VComponentDescriptor.cpp";
constexpr int32_t kAssertLinePropertyLost = 89;
constexpr int32_t kAssertLineRemoveFailed = 93;

// Turns a plug-in map into the host object it wraps, letting a null map reach the host as a null
// argument.
IACFUnknown* hostMapOf(AAX_IPropertyMap* map)
{
    return map != nullptr ? map->HostPropertyMap() : nullptr;
}
} // namespace

AAX_VComponentDescriptor::AAX_VComponentDescriptor(IACFUnknown* hostObject) : mHostObject(hostObject)
{
    if (mHostObject == nullptr)
        return;
    // The reference is taken only for a non-null host object. A null one leaves every member null,
    // so version-1 calls answer the null-object error and AddTemporaryData answers unimplemented.
    mHostObject->AddRef();
    try
    {
        AAX::Proxy::CreateThroughHost(mHostObject, CLSID_ComponentDescriptor, IID_ComponentDescriptor_V1,
                                      mComponentDescriptorV1);
        // Versions 2 and 3 are asked only of a created version 1, so they stay null when creation
        // gave nothing.
        if (mComponentDescriptorV1 != nullptr)
        {
            AAX::Proxy::Query(mComponentDescriptorV1, IID_ComponentDescriptor_V2, mComponentDescriptorV2);
            AAX::Proxy::Query(mComponentDescriptorV1, IID_ComponentDescriptor_V3, mComponentDescriptorV3);
        }
    }
    catch (...)
    {
        // A throw skips the destructor, so the host object's reference taken above is given back
        // here before rethrowing.
        ReleaseAndClear(mHostObject);
        throw;
    }
}

AAX_VComponentDescriptor::~AAX_VComponentDescriptor()
{
    // Property maps go first, while the descriptor objects and the host object they were made
    // through are still held. The versions are then released in the reverse order of acquisition.
    AAX::Proxy::DeleteOwned(mPropertyMaps);
    ReleaseAndClear(mComponentDescriptorV3);
    ReleaseAndClear(mComponentDescriptorV2);
    ReleaseAndClear(mComponentDescriptorV1);
    ReleaseAndClear(mHostObject);
}

// Each forwarding operation: version 1 answers -20004 when absent, later versions -20009.
#define FORWARD_V1(call)                                                                                     \
    return mComponentDescriptorV1 != nullptr ? mComponentDescriptorV1->call : AAX_ERROR_NULL_OBJECT

AAX_Result AAX_VComponentDescriptor::Clear()
{
    FORWARD_V1(Clear());
}
AAX_Result AAX_VComponentDescriptor::AddAudioIn(uint32_t fieldIndex)
{
    FORWARD_V1(AddAudioIn(fieldIndex));
}
AAX_Result AAX_VComponentDescriptor::AddAudioOut(uint32_t fieldIndex)
{
    FORWARD_V1(AddAudioOut(fieldIndex));
}
AAX_Result AAX_VComponentDescriptor::AddAudioBufferLength(uint32_t fieldIndex)
{
    FORWARD_V1(AddAudioBufferLength(fieldIndex));
}
AAX_Result AAX_VComponentDescriptor::AddSampleRate(uint32_t fieldIndex)
{
    FORWARD_V1(AddSampleRate(fieldIndex));
}
AAX_Result AAX_VComponentDescriptor::AddClock(uint32_t fieldIndex)
{
    FORWARD_V1(AddClock(fieldIndex));
}
AAX_Result AAX_VComponentDescriptor::AddSideChainIn(uint32_t fieldIndex)
{
    FORWARD_V1(AddSideChainIn(fieldIndex));
}
AAX_Result AAX_VComponentDescriptor::AddDataInPort(uint32_t fieldIndex, uint32_t packetSize,
                                                   int32_t bufferKind)
{
    FORWARD_V1(AddDataInPort(fieldIndex, packetSize, bufferKind));
}
AAX_Result AAX_VComponentDescriptor::AddAuxOutputStem(uint32_t fieldIndex, int32_t stemFormat,
                                                      const char* name)
{
    FORWARD_V1(AddAuxOutputStem(fieldIndex, stemFormat, name));
}
AAX_Result AAX_VComponentDescriptor::AddPrivateData(uint32_t fieldIndex, int32_t size, int32_t options)
{
    FORWARD_V1(AddPrivateData(fieldIndex, size, options));
}
AAX_Result AAX_VComponentDescriptor::AddTemporaryData(uint32_t fieldIndex, uint32_t bytesPerSample)
{
    // Temporary data exists only from version 2 on, so this method checks that pointer instead of
    // using the version-1 macro.
    if (mComponentDescriptorV2 == nullptr)
        return AAX_ERROR_UNIMPLEMENTED;
    return mComponentDescriptorV2->AddTemporaryData(fieldIndex, bytesPerSample);
}
AAX_Result AAX_VComponentDescriptor::AddDmaInstance(uint32_t fieldIndex, int32_t mode)
{
    FORWARD_V1(AddDmaInstance(fieldIndex, mode));
}
AAX_Result AAX_VComponentDescriptor::AddMeters(uint32_t fieldIndex, const uint32_t* meterIds,
                                               uint32_t meterCount)
{
    FORWARD_V1(AddMeters(fieldIndex, meterIds, meterCount));
}
AAX_Result AAX_VComponentDescriptor::AddMIDINode(uint32_t fieldIndex, int32_t nodeKind, const char* name,
                                                 uint32_t channelMask)
{
    FORWARD_V1(AddMIDINode(fieldIndex, nodeKind, name, channelMask));
}
AAX_Result AAX_VComponentDescriptor::AddReservedField(uint32_t fieldIndex, uint32_t fieldKind)
{
    FORWARD_V1(AddReservedField(fieldIndex, fieldKind));
}

AAX_IPropertyMap* AAX_VComponentDescriptor::NewPropertyMap()
{
    // Every map, including those DuplicatePropertyMap makes, is recorded here and deleted in the
    // destructor; callers must not delete it.
    AAX_IPropertyMap* map = AAX_VPropertyMap::Create(mHostObject);
    mPropertyMaps.insert(map);
    return map;
}

AAX_IPropertyMap* AAX_VComponentDescriptor::DuplicatePropertyMap(AAX_IPropertyMap* source)
{
    // A null source still yields a new empty map, and a failed creation yields null.
    AAX_IPropertyMap* copy = NewPropertyMap();
    if (copy == nullptr || source == nullptr)
        return copy;
    // Property numbers in use lie between 10 and 401; a pointer property is copied only where no
    // value property of the same number exists.
    for (int32_t property = 10; property <= 401; ++property)
    {
        int32_t value = 0;
        const void* pointer = nullptr;
        // For example, if number 12 holds the value 5, the copy gets value 5 for 12 and the
        // pointer lookup for 12 is skipped.
        if (source->GetProperty(property, &value))
            copy->AddProperty(property, value);
        else if (source->GetPointerProperty(property, &pointer))
            copy->AddPointerProperty(property, pointer);
    }
    return copy;
}

AAX_Result AAX_VComponentDescriptor::AddProcessProc_Native(AAX_CProcessProc processProc,
                                                           AAX_IPropertyMap* properties,
                                                           AAX_CInstanceInitProc instanceInitProc,
                                                           AAX_CBackgroundProc backgroundProc,
                                                           uint32_t* outProcId)
{
    // Only the host map of properties reaches the host; the plug-in map object itself is not
    // passed on.
    FORWARD_V1(AddProcessProc_Native(processProc, hostMapOf(properties), instanceInitProc, backgroundProc,
                                     outProcId));
}

AAX_Result AAX_VComponentDescriptor::AddProcessProc_TI(const char* libraryFileName, const char* processSymbol,
                                                       AAX_IPropertyMap* properties,
                                                       const char* instanceInitSymbol,
                                                       const char* backgroundSymbol, uint32_t* outProcId)
{
    FORWARD_V1(AddProcessProc_TI(libraryFileName, processSymbol, hostMapOf(properties), instanceInitSymbol,
                                 backgroundSymbol, outProcId));
}

#undef FORWARD_V1

AAX_Result AAX_VComponentDescriptor::AddProcessProc(AAX_IPropertyMap* properties, uint32_t* outProcIds,
                                                    int32_t length)
{
    // With version 3 the host does the whole job, even for a null map. Only the fallback needs
    // version 1 and a real map to read from.
    if (mComponentDescriptorV3 != nullptr)
        return mComponentDescriptorV3->AddProcessProc(hostMapOf(properties), outProcIds, length);
    if (mComponentDescriptorV1 == nullptr || properties == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    return ManuallyAddProcessProcs(properties, outProcIds, length);
}

AAX_Result AAX_VComponentDescriptor::ManuallyAddProcessProcs(AAX_IPropertyMap* properties,
                                                             uint32_t* outProcIds, int32_t length)
{
    // value is only a sink: the three lookups record which plug-in identifiers the map holds, not
    // what they are.
    int32_t value = 0;
    const bool hasNative = properties->GetProperty(AAX_eProperty_PlugInID_Native, &value);
    const bool hasAudioSuite = properties->GetProperty(AAX_eProperty_PlugInID_AudioSuite, &value);
    const bool hasTI = properties->GetProperty(AAX_eProperty_PlugInID_TI, &value);
    std::vector<uint32_t> procIds;

    // An AudioSuite identifier without a native one still registers the native procedures.
    if (hasNative || hasAudioSuite)
    {
        const void* processProc = nullptr;
        const void* initProc = nullptr;
        const void* backgroundProc = nullptr;
        // A missing process procedure is only traced. Registration goes on with a null pointer,
        // and the host's answer decides the outcome.
        if (!properties->GetPointerProperty(AAX_eProperty_NativeProcessProc, &processProc))
            AAX_VHostServices::Trace(
                AAX_VHostServices::kPriorityHigh,
                "AAX_VComponentDescriptor.cpp: ManuallyAddProcessProcs() - no value found for "
                "AAX_eProperty_NativeProcessProc");
        // The instance-init and background procedures are optional: when absent they stay null and
        // are passed as null.
        properties->GetPointerProperty(AAX_eProperty_NativeInstanceInitProc, &initProc);
        properties->GetPointerProperty(AAX_eProperty_NativeBackgroundProc, &backgroundProc);

        // The native registration must not carry the buffer-length property: register a copy without it.
        AAX_IPropertyMap* nativeProperties = properties;
        int32_t bufferLength = 0;
        if (properties->GetProperty(AAX_eProperty_NativeAudioBufferLength, &bufferLength))
        {
            // The copy is owned through mPropertyMaps, so it lives until the descriptor is
            // destroyed and is not freed here.
            AAX_IPropertyMap* duplicate = DuplicatePropertyMap(properties);
            // When the copy could not be made, has no host map, or lost the property,
            // nativeProperties stays the original map and the buffer length is registered with it.
            if (duplicate != nullptr && duplicate->HostPropertyMap() != nullptr)
            {
                const bool gotPropertySuccess =
                    duplicate->GetProperty(AAX_eProperty_NativeAudioBufferLength, &bufferLength);
                if (!gotPropertySuccess)
                {
                    AAX_VHostServices::HandleAssertFailure(kAssertFile, kAssertLinePropertyLost,
                                                           "0 != gotPropertySuccess", 1);
                }
                else
                {
                    // A failed removal is reported, yet the copy is still used.
                    const AAX_Result removeNativeAudioBufferLengthResult =
                        duplicate->RemoveProperty(AAX_eProperty_NativeAudioBufferLength);
                    if (removeNativeAudioBufferLengthResult != AAX_SUCCESS)
                        AAX_VHostServices::HandleAssertFailure(
                            kAssertFile, kAssertLineRemoveFailed,
                            "AAX_SUCCESS == removeNativeAudioBufferLengthResult", 1);
                    nativeProperties = duplicate;
                }
            }
        }

        uint32_t procId = 0;
        // The void pointers stored in the map are cast back to the procedure types the host call
        // expects.
        const AAX_Result result = AddProcessProc_Native(
            reinterpret_cast<AAX_CProcessProc>(const_cast<void*>(processProc)), nativeProperties,
            reinterpret_cast<AAX_CInstanceInitProc>(const_cast<void*>(initProc)),
            reinterpret_cast<AAX_CBackgroundProc>(const_cast<void*>(backgroundProc)), &procId);
        // A failed native registration returns at once: no DSP-library registration is tried and
        // outProcIds is left unwritten.
        if (result != AAX_SUCCESS)
            return result;
        procIds.push_back(procId);
    }

    // The DSP-library registration reads the file name and symbol names as strings and passes the
    // original map, with any buffer-length property still in it.
    if (hasTI)
    {
        const void* libraryFileName = nullptr;
        const void* processSymbol = nullptr;
        const void* initSymbol = nullptr;
        const void* backgroundSymbol = nullptr;
        // A missing file name or process symbol is traced in the same way as the native process
        // procedure and passed as null.
        if (!properties->GetPointerProperty(AAX_eProperty_TIDLLFileName, &libraryFileName))
            AAX_VHostServices::Trace(
                AAX_VHostServices::kPriorityHigh,
                "AAX_VComponentDescriptor.cpp: ManuallyAddProcessProcs() - no value found for "
                "AAX_eProperty_TIDLLFileName");
        if (!properties->GetPointerProperty(AAX_eProperty_TIProcessProc, &processSymbol))
            AAX_VHostServices::Trace(
                AAX_VHostServices::kPriorityHigh,
                "AAX_VComponentDescriptor.cpp: ManuallyAddProcessProcs() - no value found for "
                "AAX_eProperty_TIProcessProc");
        properties->GetPointerProperty(AAX_eProperty_TIInstanceInitProc, &initSymbol);
        properties->GetPointerProperty(AAX_eProperty_TIBackgroundProc, &backgroundSymbol);

        uint32_t procId = 0;
        const AAX_Result result = AddProcessProc_TI(
            static_cast<const char*>(libraryFileName), static_cast<const char*>(processSymbol), properties,
            static_cast<const char*>(initSymbol), static_cast<const char*>(backgroundSymbol), &procId);
        if (result != AAX_SUCCESS)
            return result;
        procIds.push_back(procId);
    }

    // A null outProcIds discards the identifiers, but the call still succeeds once the
    // registrations have.
    if (outProcIds != nullptr)
    {
        // Room is needed for every identifier and the terminating 0.
        if (length <= static_cast<int32_t>(procIds.size()))
            return AAX_ERROR_ARGUMENT_BUFFER_OVERFLOW;
        // Example: native and DSP-library both registered give two identifiers. A length of 2
        // fails with buffer overflow, while a length of 3 receives id, id, 0. A length of 0 or
        // less always fails when outProcIds is given.
        for (size_t i = 0; i < procIds.size(); ++i)
            outProcIds[i] = procIds[i];
        outProcIds[procIds.size()] = 0;
    }
    return AAX_SUCCESS;
}
