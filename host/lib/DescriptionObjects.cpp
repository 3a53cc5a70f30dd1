/*
 * Implements the host objects a plug-in talks to while it describes itself. A root object creates
 * objects by class id and hands out the description host and host definition, host services
 * collect traces and assertions, and the collection, effect, component and property-map
 * descriptors store what the plug-in declares. Every interface method opens a recorded call with
 * formatted arguments, returns early when HostOptions forces a result, validates, stores, and
 * closes the call through done. Descriptors keep HostRef references to the maps, components and
 * effects handed to them, and each snapshot() copies stored state, recursively, into the plain
 * structs DescribeRun prints.
 */
#include "host/lib/DescriptionObjects.h"

#include "aax/AAX_Errors.h"
#include "aax/AAX_Properties.h"
#include "host/lib/HostSession.h"

#include <algorithm>

namespace Glidra::HostLib
{
using namespace AAX::IDs;

namespace
{
/** Ends a recorded call early when HostOptions forces a result on it. */
#define RETURN_IF_FORCED(call)                                                                               \
    if (const auto forcedResult = (call).forced())                                                           \
    return (call).done(*forcedResult)

// Names an argument object for the log: "null", the host object's own name when it is one of this
// host's objects, otherwise the raw address of a foreign object.
std::string objectArg(IACFUnknown* object)
{
    if (object == nullptr)
        return "null";
    if (auto* host = dynamic_cast<HostObject*>(object))
        return host->name();
    return Arg::pointer(object);
}

/** SetProperties of the descriptors that hold one property map: keeps a reference on the map. */
acfResult keepProperties(HostObject::Call& call, IACFUnknown* propertyMap,
                         HostRef<PropertyMapObject>& properties)
{
    // A forced result skips both the check and the store, so no map is kept.
    RETURN_IF_FORCED(call);
    PropertyMapObject* map = PropertyMapObject::from(propertyMap);
    // A null map and an object that isn't this host's property map both fail as a null argument;
    // on success any map kept by an earlier call is replaced.
    if (map == nullptr)
        return call.done(AAX_ERROR_NULL_ARGUMENT);
    properties = HostRef<PropertyMapObject>(map);
    return call.done(AAX_SUCCESS);
}
} // namespace

// Linear search returning the first match; maps filled through PropertyMapObject::set hold each
// number at most once, so the first match is also the only one.
std::optional<int32_t> PropertyMapSnapshot::value(int32_t number) const
{
    for (const auto& property : values)
        if (property.number == number)
            return property.value;
    return std::nullopt;
}

// The switch names every enumerator; a value outside them falls through to "?".
const char* FieldSnapshot::kindName(Kind kind)
{
    switch (kind)
    {
    case Kind::audioIn:
        return "audio input";
    case Kind::audioOut:
        return "audio output";
    case Kind::audioBufferLength:
        return "audio buffer length";
    case Kind::sampleRate:
        return "sample rate";
    case Kind::clock:
        return "clock";
    case Kind::sideChainIn:
        return "side-chain input";
    case Kind::dataInPort:
        return "data input port";
    case Kind::auxOutputStem:
        return "auxiliary output stem";
    case Kind::privateData:
        return "private data";
    case Kind::temporaryData:
        return "temporary data";
    case Kind::dmaInstance:
        return "DMA instance";
    case Kind::meters:
        return "meters";
    case Kind::midiNode:
        return "MIDI node";
    case Kind::reserved:
        return "reserved";
    }
    return "?";
}

// --------------------------------------------------------------------------------------------------
// Root object

RootObject::RootObject(HostSession& session)
    : HostComponent(session, "HostObject"), descriptionHost_(new DescriptionHostObject(session)),
      definition_(new HostDefinitionObject(session))
{
}

RootObject::~RootObject() = default;

acfResult RootObject::CreateInstance(const acfCLSID& classId, IACFUnknown* outer, const acfIID& interfaceId,
                                     void** out)
{
    // Class and interface ids are logged by registry name when they are well known, else as
    // registry text.
    auto call = begin("CreateInstance", {Arg::uidName(classId), objectArg(outer), Arg::uidName(interfaceId)});
    RETURN_IF_FORCED(call);
    // *out is cleared before any later failure, so an imposed or failed creation leaves the caller
    // holding null rather than a stale pointer.
    if (out == nullptr)
        return call.done(AAX_ERROR_NULL_ARGUMENT);
    *out = nullptr;
    // An answer configured for this interface in the options is returned without building
    // anything; otherwise the session builds the object from its registered class factories.
    if (const auto imposed = imposedResult(session().options().creationAnswer(interfaceId)))
        return call.done(*imposed);
    return call.done(session().createInstance(classId, interfaceId, out));
}

HostObject::Found RootObject::findInterface(const acfIID& iid)
{
    if (iid == IID_ObjectCreator)
        return self();
    // The description host is offered only when the options ask for it, so a run can behave like a
    // host without that interface.
    if (iid == IID_DescriptionHost && session().options().offerDescriptionHost)
        return {descriptionHost_->unknown(), descriptionHost_.get()};
    if (iid == IID_HostDefinition)
        return {definition_->unknown(), definition_.get()};
    return {};
}

// --------------------------------------------------------------------------------------------------
// Host services

acfResult HostServicesObject::AssertFailureNoFlags(const char* file, int32_t line, const char* note)
{
    // The no-flags variant stores its assertion with flags 0; a null file or note becomes an empty
    // string in the recorder but shows as null in the call log.
    auto call = begin("AssertFailureNoFlags", {Arg::text(file), Arg::integer(line), Arg::text(note)});
    RETURN_IF_FORCED(call);
    session().recorder().addAssertion({file != nullptr ? file : "", line, note != nullptr ? note : "", 0});
    return call.done(AAX_SUCCESS);
}

acfResult HostServicesObject::Trace(int32_t priority, const char* message)
{
    auto call = begin("Trace", {Arg::hex(static_cast<uint32_t>(priority)), Arg::text(message)});
    RETURN_IF_FORCED(call);
    // Traces from this method are stored with the stack flag off; StackTrace below sets it.
    session().recorder().addTrace({priority, message != nullptr ? message : "", false});
    return call.done(AAX_SUCCESS);
}

acfResult HostServicesObject::StackTrace(int32_t tracePriority, int32_t stackPriority, const char* message)
{
    auto call = begin("StackTrace", {Arg::hex(static_cast<uint32_t>(tracePriority)),
                                     Arg::hex(static_cast<uint32_t>(stackPriority)), Arg::text(message)});
    RETURN_IF_FORCED(call);
    // Only the trace priority is kept in the recorder; the stack priority appears only in the call
    // log.
    session().recorder().addTrace({tracePriority, message != nullptr ? message : "", true});
    return call.done(AAX_SUCCESS);
}

acfResult HostServicesObject::HandleAssertFailure(const char* file, int32_t line, const char* note,
                                                  int32_t flags)
{
    auto call = begin("HandleAssertFailure",
                      {Arg::text(file), Arg::integer(line), Arg::text(note), Arg::integer(flags)});
    RETURN_IF_FORCED(call);
    session().recorder().addAssertion(
        {file != nullptr ? file : "", line, note != nullptr ? note : "", flags});
    return call.done(AAX_SUCCESS);
}

HostObject::Found HostServicesObject::findInterface(const acfIID& iid)
{
    // All three host-services interface versions resolve to this same object.
    if (iid == IID_HostServices_V1 || iid == IID_HostServices_V2 || iid == IID_HostServices_V3)
        return self();
    return {};
}

HostObject::Found HostDefinitionObject::findInterface(const acfIID& iid)
{
    if (iid == IID_HostDefinition)
        return self();
    return {};
}

// --------------------------------------------------------------------------------------------------
// Description host and stem-format feature

acfResult DescriptionHostObject::AcquireFeatureProperties(const acfUID& featureId, IACFUnknown** out)
{
    auto call = begin("AcquireFeatureProperties", {Arg::uidName(featureId)});
    RETURN_IF_FORCED(call);
    if (out == nullptr)
        return call.done(AAX_ERROR_NULL_ARGUMENT);
    *out = nullptr;
    const auto& feature = session().options().stemFeature;
    // Only the stem-format feature is answered, and not when the options switch it off; any other
    // feature id reports unimplemented.
    if (featureId != Feature_StemFormat || feature.mode == StemFeatureOptions::Mode::off)
        return call.done(AAX_ERROR_UNIMPLEMENTED);
    // Limited mode advertises exactly the configured formats; any other enabled mode advertises
    // the full known list.
    auto* info = new FeatureInfoObject(
        session(), feature.mode == StemFeatureOptions::Mode::limited ? feature.formats : knownStemFormats());
    info->addRef(); // the caller's reference
    *out = info->unknown();
    return call.done(AAX_SUCCESS);
}

HostObject::Found DescriptionHostObject::findInterface(const acfIID& iid)
{
    if (iid == IID_DescriptionHost)
        return self();
    return {};
}

FeatureInfoObject::FeatureInfoObject(HostSession& session, std::vector<int32_t> supportedFormats)
    : HostComponent(session, "FeatureInfo"), supportedFormats_(std::move(supportedFormats))
{
}

acfResult FeatureInfoObject::SupportLevel(int32_t* level)
{
    auto call = begin("SupportLevel", {});
    RETURN_IF_FORCED(call);
    if (level == nullptr)
        return call.done(AAX_ERROR_NULL_ARGUMENT);
    *level = AAX_eSupportLevel_ByProperty;
    return call.done(AAX_SUCCESS);
}

acfResult FeatureInfoObject::AcquireProperties(IACFUnknown** out)
{
    auto call = begin("AcquireProperties", {});
    RETURN_IF_FORCED(call);
    if (out == nullptr)
        return call.done(AAX_ERROR_NULL_ARGUMENT);
    // Each call builds a fresh map with one entry per supported format, valued
    // AAX_eStemFormatSupported. set() records no calls, so only the plug-in's own queries on the
    // map show in the log.
    auto* map = new PropertyMapObject(session());
    for (const int32_t format : supportedFormats_)
        map->set(format, AAX_eStemFormatSupported);
    map->addRef(); // the caller's reference
    *out = map->unknown();
    return call.done(AAX_SUCCESS);
}

HostObject::Found FeatureInfoObject::findInterface(const acfIID& iid)
{
    if (iid == IID_FeatureInfo)
        return self();
    return {};
}

// --------------------------------------------------------------------------------------------------
// Property map

void PropertyMapObject::set(int32_t property, int32_t value)
{
    // Updates an existing entry in place or appends, so numbers stay unique and keep the order of
    // first insertion. It opens no recorded call, which lets the host fill maps without logging.
    for (auto& existing : values_)
        if (existing.number == property)
        {
            existing.value = value;
            return;
        }
    values_.push_back({property, value});
}

acfResult PropertyMapObject::GetProperty(int32_t property, int32_t* outValue)
{
    auto call = begin("GetProperty", {Arg::integer(property)});
    RETURN_IF_FORCED(call);
    for (const auto& existing : values_)
        if (existing.number == property)
        {
            // A null outValue is accepted; the call then only reports whether the property exists.
            if (outValue != nullptr)
                *outValue = existing.value;
            return call.done(AAX_SUCCESS);
        }
    return call.done(AAX_ERROR_PROPERTY_UNDEFINED);
}

acfResult PropertyMapObject::AddProperty(int32_t property, int32_t value)
{
    auto call = begin("AddProperty", {Arg::integer(property), Arg::hex(static_cast<uint32_t>(value))});
    RETURN_IF_FORCED(call);
    set(property, value);
    return call.done(AAX_SUCCESS);
}

acfResult PropertyMapObject::RemoveProperty(int32_t property)
{
    auto call = begin("RemoveProperty", {Arg::integer(property)});
    RETURN_IF_FORCED(call);
    // Succeeds only when at least one entry was removed; removing an absent number reports it
    // undefined.
    const auto before = values_.size();
    values_.erase(std::remove_if(values_.begin(), values_.end(),
                                 [property](const PropertySnapshot& p) { return p.number == property; }),
                  values_.end());
    return call.done(values_.size() != before ? AAX_SUCCESS : AAX_ERROR_PROPERTY_UNDEFINED);
}

acfResult PropertyMapObject::AddPropertyIdList(int32_t property, const acfUID* ids, uint32_t count)
{
    auto call = begin("AddPropertyIdList", {Arg::integer(property), Arg::integer(count)});
    RETURN_IF_FORCED(call);
    // A null list is accepted only with a count of zero, which stores an empty list.
    if (ids == nullptr && count != 0)
        return call.done(AAX_ERROR_NULL_ARGUMENT);
    // Each call replaces any earlier list for the same number; the ids are copied, so the caller's
    // array need not outlive the call.
    idLists_[property].assign(ids, ids + count);
    return call.done(AAX_SUCCESS);
}

acfResult PropertyMapObject::GetPropertyIdList(int32_t property, const acfUID** outIds, uint32_t* outCount)
{
    auto call = begin("GetPropertyIdList", {Arg::integer(property)});
    RETURN_IF_FORCED(call);
    const auto found = idLists_.find(property);
    if (found == idLists_.end())
        return call.done(AAX_ERROR_PROPERTY_UNDEFINED);
    // The pointer handed out points into this map's own vector, so replacing the list for that
    // number can invalidate it.
    if (outIds != nullptr)
        *outIds = found->second.data();
    if (outCount != nullptr)
        *outCount = static_cast<uint32_t>(found->second.size());
    return call.done(AAX_SUCCESS);
}

acfResult PropertyMapObject::GetPointerProperty(int32_t property, const void** outPointer)
{
    auto call = begin("GetPointerProperty", {Arg::integer(property)});
    RETURN_IF_FORCED(call);
    // Pointer properties live in a list of their own, apart from plain values, so one number can
    // hold both kinds.
    for (const auto& existing : pointers_)
        if (existing.number == property)
        {
            if (outPointer != nullptr)
                *outPointer = existing.pointer;
            return call.done(AAX_SUCCESS);
        }
    return call.done(AAX_ERROR_PROPERTY_UNDEFINED);
}

acfResult PropertyMapObject::AddPointerProperty(int32_t property, const void* pointer)
{
    auto call = begin("AddPointerProperty", {Arg::integer(property), Arg::pointer(pointer)});
    RETURN_IF_FORCED(call);
    for (auto& existing : pointers_)
        if (existing.number == property)
        {
            existing.pointer = pointer;
            return call.done(AAX_SUCCESS);
        }
    pointers_.push_back({property, pointer});
    return call.done(AAX_SUCCESS);
}

PropertyMapSnapshot PropertyMapObject::snapshot() const
{
    // Id lists are not part of the snapshot.
    return {values_, pointers_};
}

PropertyMapObject* PropertyMapObject::from(IACFUnknown* object)
{
    // Null for null and for objects that aren't this host's property maps alike;
    // AddProcessProc_Native checks the raw argument as well to tell the two apart.
    return object != nullptr ? dynamic_cast<PropertyMapObject*>(object) : nullptr;
}

HostObject::Found PropertyMapObject::findInterface(const acfIID& iid)
{
    if (iid == IID_PropertyMap_V1 || iid == IID_PropertyMap_V2 || iid == IID_PropertyMap_V3)
        return self();
    return {};
}

// --------------------------------------------------------------------------------------------------
// Component descriptor

acfResult ComponentDescriptorObject::addField(const char* method, std::vector<std::string> arguments,
                                              FieldSnapshot field)
{
    // Shared by every Add field method: each logs under its own name and arguments, then stores a
    // FieldSnapshot whose a, b and text meanings depend on the kind.
    auto call = begin(method, std::move(arguments));
    RETURN_IF_FORCED(call);
    // Field indices must be unique within a component; a repeat is rejected and the first field
    // stays.
    for (const auto& existing : fields_)
        if (existing.index == field.index)
            return call.done(AAX_ERROR_INVALID_FIELD_INDEX);
    fields_.push_back(std::move(field));
    return call.done(AAX_SUCCESS);
}

using Kind = FieldSnapshot::Kind;

acfResult ComponentDescriptorObject::Clear()
{
    auto call = begin("Clear", {});
    RETURN_IF_FORCED(call);
    // Clearing drops fields and procedures together, including the procedures' property-map
    // references.
    fields_.clear();
    procs_.clear();
    return call.done(AAX_SUCCESS);
}

acfResult ComponentDescriptorObject::AddReservedField(uint32_t fieldIndex, uint32_t fieldKind)
{
    // The reserved field keeps its kind number in a; b and text stay empty.
    return addField("AddReservedField", {Arg::integer(fieldIndex), Arg::integer(fieldKind)},
                    {fieldIndex, Kind::reserved, fieldKind, 0, {}});
}
acfResult ComponentDescriptorObject::AddAudioIn(uint32_t fieldIndex)
{
    return addField("AddAudioIn", {Arg::integer(fieldIndex)}, {fieldIndex, Kind::audioIn, 0, 0, {}});
}
acfResult ComponentDescriptorObject::AddAudioOut(uint32_t fieldIndex)
{
    return addField("AddAudioOut", {Arg::integer(fieldIndex)}, {fieldIndex, Kind::audioOut, 0, 0, {}});
}
acfResult ComponentDescriptorObject::AddAudioBufferLength(uint32_t fieldIndex)
{
    return addField("AddAudioBufferLength", {Arg::integer(fieldIndex)},
                    {fieldIndex, Kind::audioBufferLength, 0, 0, {}});
}
acfResult ComponentDescriptorObject::AddSampleRate(uint32_t fieldIndex)
{
    return addField("AddSampleRate", {Arg::integer(fieldIndex)}, {fieldIndex, Kind::sampleRate, 0, 0, {}});
}
acfResult ComponentDescriptorObject::AddClock(uint32_t fieldIndex)
{
    return addField("AddClock", {Arg::integer(fieldIndex)}, {fieldIndex, Kind::clock, 0, 0, {}});
}
acfResult ComponentDescriptorObject::AddSideChainIn(uint32_t fieldIndex)
{
    return addField("AddSideChainIn", {Arg::integer(fieldIndex)}, {fieldIndex, Kind::sideChainIn, 0, 0, {}});
}
acfResult ComponentDescriptorObject::AddDataInPort(uint32_t fieldIndex, uint32_t packetSize,
                                                   int32_t bufferKind)
{
    // Packet size goes in a and buffer kind in b, which fieldText prints back under those names.
    return addField("AddDataInPort",
                    {Arg::integer(fieldIndex), Arg::integer(packetSize), Arg::integer(bufferKind)},
                    {fieldIndex, Kind::dataInPort, packetSize, bufferKind, {}});
}
acfResult ComponentDescriptorObject::AddAuxOutputStem(uint32_t fieldIndex, int32_t stemFormat,
                                                      const char* name)
{
    // The stem format is stored in a; a null name is kept as empty text.
    return addField("AddAuxOutputStem",
                    {Arg::integer(fieldIndex), Arg::hex(static_cast<uint32_t>(stemFormat)), Arg::text(name)},
                    {fieldIndex, Kind::auxOutputStem, stemFormat, 0, name != nullptr ? name : ""});
}
acfResult ComponentDescriptorObject::AddPrivateData(uint32_t fieldIndex, int32_t size, int32_t options)
{
    return addField("AddPrivateData", {Arg::integer(fieldIndex), Arg::integer(size), Arg::integer(options)},
                    {fieldIndex, Kind::privateData, size, options, {}});
}
acfResult ComponentDescriptorObject::AddDmaInstance(uint32_t fieldIndex, int32_t mode)
{
    return addField("AddDmaInstance", {Arg::integer(fieldIndex), Arg::integer(mode)},
                    {fieldIndex, Kind::dmaInstance, mode, 0, {}});
}
acfResult ComponentDescriptorObject::AddMIDINode(uint32_t fieldIndex, int32_t nodeKind, const char* name,
                                                 uint32_t channelMask)
{
    // The node kind goes in a and the channel mask in b.
    return addField(
        "AddMIDINode",
        {Arg::integer(fieldIndex), Arg::integer(nodeKind), Arg::text(name), Arg::hex(channelMask)},
        {fieldIndex, Kind::midiNode, nodeKind, channelMask, name != nullptr ? name : ""});
}
acfResult ComponentDescriptorObject::AddMeters(uint32_t fieldIndex, const uint32_t* meterIds,
                                               uint32_t meterCount)
{
    // This check runs before addField and without the forced-result check, so a null id array with
    // a nonzero count is rejected even when the options force a result for AddMeters.
    if (meterIds == nullptr && meterCount != 0)
    {
        auto call = begin("AddMeters", {Arg::integer(fieldIndex), "null", Arg::integer(meterCount)});
        return call.done(AAX_ERROR_NULL_ARGUMENT);
    }
    // Only the count is stored; the meter ids are logged as an address and not kept.
    return addField("AddMeters", {Arg::integer(fieldIndex), Arg::pointer(meterIds), Arg::integer(meterCount)},
                    {fieldIndex, Kind::meters, meterCount, 0, {}});
}
acfResult ComponentDescriptorObject::AddTemporaryData(uint32_t fieldIndex, uint32_t bytesPerSample)
{
    return addField("AddTemporaryData", {Arg::integer(fieldIndex), Arg::integer(bytesPerSample)},
                    {fieldIndex, Kind::temporaryData, bytesPerSample, 0, {}});
}

acfResult ComponentDescriptorObject::AddProcessProc_Native(AAX_CProcessProc processProc,
                                                           IACFUnknown* propertyMap,
                                                           AAX_CInstanceInitProc instanceInitProc,
                                                           AAX_CBackgroundProc backgroundProc,
                                                           uint32_t* outProcId)
{
    auto call = begin("AddProcessProc_Native",
                      {Arg::pointer(reinterpret_cast<const void*>(processProc)), objectArg(propertyMap),
                       Arg::pointer(reinterpret_cast<const void*>(instanceInitProc)),
                       Arg::pointer(reinterpret_cast<const void*>(backgroundProc))});
    RETURN_IF_FORCED(call);
    // The process procedure is required. The property map is optional, but a non-null argument
    // must be this host's property map.
    if (processProc == nullptr)
        return call.done(AAX_ERROR_NULL_ARGUMENT);
    PropertyMapObject* map = PropertyMapObject::from(propertyMap);
    if (propertyMap != nullptr && map == nullptr)
        return call.done(AAX_ERROR_INVALID_ARGUMENT);
    // Proc pairs the printable data with a reference to the map, so the map's contents are read at
    // snapshot time rather than now.
    Proc proc{{}, HostRef<PropertyMapObject>(map)};
    proc.data.kind = "native";
    proc.data.process = reinterpret_cast<const void*>(processProc);
    proc.data.instanceInit = reinterpret_cast<const void*>(instanceInitProc);
    proc.data.background = reinterpret_cast<const void*>(backgroundProc);
    // Ids come from the session's nextProcId, shared by every component of the session; outProcId
    // may be null.
    proc.data.id = session().nextProcId();
    if (outProcId != nullptr)
        *outProcId = proc.data.id;
    procs_.push_back(std::move(proc));
    return call.done(AAX_SUCCESS);
}

acfResult ComponentDescriptorObject::AddProcessProc_TI(const char* libraryFileName, const char* processSymbol,
                                                       IACFUnknown* propertyMap,
                                                       const char* instanceInitSymbol,
                                                       const char* backgroundSymbol, uint32_t* outProcId)
{
    auto call = begin("AddProcessProc_TI",
                      {Arg::text(libraryFileName), Arg::text(processSymbol), objectArg(propertyMap),
                       Arg::text(instanceInitSymbol), Arg::text(backgroundSymbol)});
    RETURN_IF_FORCED(call);
    // Only the library file and process symbol are required and kept; the init and background
    // symbols are logged but not stored, and a foreign map is treated as no map.
    if (libraryFileName == nullptr || processSymbol == nullptr)
        return call.done(AAX_ERROR_NULL_ARGUMENT);
    PropertyMapObject* map = PropertyMapObject::from(propertyMap);
    Proc proc{{}, HostRef<PropertyMapObject>(map)};
    proc.data.kind = "TI";
    proc.data.libraryFileName = libraryFileName;
    proc.data.processSymbol = processSymbol;
    proc.data.id = session().nextProcId();
    if (outProcId != nullptr)
        *outProcId = proc.data.id;
    procs_.push_back(std::move(proc));
    return call.done(AAX_SUCCESS);
}

acfResult ComponentDescriptorObject::AddProcessProc(IACFUnknown* propertyMap, uint32_t* outProcIds,
                                                    int32_t length)
{
    auto call =
        begin("AddProcessProc", {objectArg(propertyMap), Arg::pointer(outProcIds), Arg::integer(length)});
    RETURN_IF_FORCED(call);
    PropertyMapObject* map = PropertyMapObject::from(propertyMap);
    // Here the map is mandatory, since it carries the procedures as pointer properties.
    if (map == nullptr)
        return call.done(AAX_ERROR_NULL_ARGUMENT);
    // The host reads the procedures from the map's pointer properties.
    const auto data = map->snapshot();
    auto pointer = [&data](int32_t number) -> const void*
    {
        for (const auto& p : data.pointers)
            if (p.number == number)
                return p.pointer;
        return nullptr;
    };
    std::vector<uint32_t> ids;
    // A procedure is created only when the map holds a native or AudioSuite plug-in id value; a
    // map with neither adds nothing and still succeeds.
    if (data.value(AAX_eProperty_PlugInID_Native) || data.value(AAX_eProperty_PlugInID_AudioSuite))
    {
        if (pointer(AAX_eProperty_NativeProcessProc) == nullptr)
            return call.done(AAX_ERROR_NULL_ARGUMENT);
        Proc proc{{}, HostRef<PropertyMapObject>(map)};
        proc.data.kind = "map";
        proc.data.process = pointer(AAX_eProperty_NativeProcessProc);
        proc.data.instanceInit = pointer(AAX_eProperty_NativeInstanceInitProc);
        proc.data.background = pointer(AAX_eProperty_NativeBackgroundProc);
        proc.data.id = session().nextProcId();
        ids.push_back(proc.data.id);
        procs_.push_back(std::move(proc));
    }
    if (outProcIds != nullptr)
    {
        // The id list is zero-terminated, so length must exceed the id count: one id needs at
        // least 2 slots, none needs 1. The procedure has already been added when the overflow is
        // reported.
        if (length <= static_cast<int32_t>(ids.size()))
            return call.done(AAX_ERROR_ARGUMENT_BUFFER_OVERFLOW);
        std::copy(ids.begin(), ids.end(), outProcIds);
        outProcIds[ids.size()] = 0;
    }
    return call.done(AAX_SUCCESS);
}

ComponentSnapshot ComponentDescriptorObject::snapshot() const
{
    ComponentSnapshot snapshot;
    snapshot.fields = fields_;
    for (const auto& proc : procs_)
    {
        // Starts from the stored data and adds whether a map was given along with that map's
        // current contents, so changes made to the map after the procedure was added do show.
        ProcessProcSnapshot data = proc.data;
        data.hasProperties = static_cast<bool>(proc.map);
        if (proc.map)
            data.properties = proc.map->snapshot();
        snapshot.processProcs.push_back(std::move(data));
    }
    return snapshot;
}

HostObject::Found ComponentDescriptorObject::findInterface(const acfIID& iid)
{
    if (iid == IID_ComponentDescriptor_V1 || iid == IID_ComponentDescriptor_V2 ||
        iid == IID_ComponentDescriptor_V3)
        return self();
    return {};
}

// --------------------------------------------------------------------------------------------------
// Effect descriptor

acfResult EffectDescriptorObject::AddComponent(IACFUnknown* componentDescriptor)
{
    auto call = begin("AddComponent", {objectArg(componentDescriptor)});
    RETURN_IF_FORCED(call);
    // A null descriptor has its own error code, a foreign object is an invalid argument. The same
    // component may be added more than once and then appears more than once.
    if (componentDescriptor == nullptr)
        return call.done(AAX_ERROR_NULL_COMPONENT);
    auto* component = dynamic_cast<ComponentDescriptorObject*>(componentDescriptor);
    if (component == nullptr)
        return call.done(AAX_ERROR_INVALID_ARGUMENT);
    components_.emplace_back(component);
    return call.done(AAX_SUCCESS);
}

acfResult EffectDescriptorObject::AddName(const char* name)
{
    auto call = begin("AddName", {Arg::text(name)});
    RETURN_IF_FORCED(call);
    if (name == nullptr)
        return call.done(AAX_ERROR_NULL_ARGUMENT);
    // Empty names are rejected with their own error; names are kept in call order, duplicates
    // included.
    if (name[0] == '\0')
        return call.done(AAX_ERROR_EMPTY_EFFECT_NAME);
    names_.emplace_back(name);
    return call.done(AAX_SUCCESS);
}

acfResult EffectDescriptorObject::AddCategory(uint32_t categoryFlags)
{
    auto call = begin("AddCategory", {Arg::hex(categoryFlags)});
    RETURN_IF_FORCED(call);
    categories_.push_back(categoryFlags);
    return call.done(AAX_SUCCESS);
}

acfResult EffectDescriptorObject::AddCategoryWithBypass(uint32_t categoryFlags, const char* parameterId)
{
    auto call = begin("AddCategoryWithBypass", {Arg::hex(categoryFlags), Arg::text(parameterId)});
    RETURN_IF_FORCED(call);
    // The bypass parameter id is logged but not kept; only the category flags join the list.
    categories_.push_back(categoryFlags);
    return call.done(AAX_SUCCESS);
}

acfResult EffectDescriptorObject::AddProcPtr(void* procedure, int32_t procedureKind)
{
    auto call = begin("AddProcPtr", {Arg::pointer(procedure), Arg::integer(procedureKind)});
    RETURN_IF_FORCED(call);
    if (procedure == nullptr)
        return call.done(AAX_ERROR_NULL_ARGUMENT);
    // Procedure pointers are kept in call order with their kind.
    procPtrs_.push_back({procedure, procedureKind});
    return call.done(AAX_SUCCESS);
}

acfResult EffectDescriptorObject::SetProperties(IACFUnknown* propertyMap)
{
    auto call = begin("SetProperties", {objectArg(propertyMap)});
    return keepProperties(call, propertyMap, properties_);
}

acfResult EffectDescriptorObject::AddResource(int32_t resourceKind, const char* text)
{
    auto call = begin("AddResource", {Arg::integer(resourceKind), Arg::text(text)});
    RETURN_IF_FORCED(call);
    // Resources are logged and accepted, but nothing is stored.
    return call.done(AAX_SUCCESS);
}

acfResult EffectDescriptorObject::AddMeterDescription(uint32_t meterId, const char* name,
                                                      IACFUnknown* propertyMap)
{
    auto call = begin("AddMeterDescription", {Arg::hex(meterId), Arg::text(name), objectArg(propertyMap)});
    RETURN_IF_FORCED(call);
    // The meter's map is optional and a foreign one counts as none; the meter is kept either way,
    // with a null name stored as empty.
    PropertyMapObject* map = PropertyMapObject::from(propertyMap);
    MeterSnapshot meter{meterId, name != nullptr ? name : "", {}};
    meters_.emplace_back(meter, HostRef<PropertyMapObject>(map));
    return call.done(AAX_SUCCESS);
}

acfResult EffectDescriptorObject::AddControlMidiNode(uint32_t nodeId, int32_t nodeKind, const char* name,
                                                     uint32_t channelMask)
{
    auto call = begin("AddControlMidiNode",
                      {Arg::hex(nodeId), Arg::integer(nodeKind), Arg::text(name), Arg::hex(channelMask)});
    RETURN_IF_FORCED(call);
    // MIDI control nodes are logged only and don't appear in the snapshot.
    return call.done(AAX_SUCCESS);
}

EffectSnapshot EffectDescriptorObject::snapshot() const
{
    EffectSnapshot snapshot;
    snapshot.names = names_;
    snapshot.categories = categories_;
    snapshot.procPtrs = procPtrs_;
    // Components, properties and meter maps are read at the time of this call. The effect id isn't
    // known here and Collection::snapshot fills it in.
    for (const auto& component : components_)
        snapshot.components.push_back(component->snapshot());
    if (properties_)
        snapshot.properties = properties_->snapshot();
    for (const auto& [meter, map] : meters_)
    {
        MeterSnapshot copy = meter;
        if (map)
            copy.properties = map->snapshot();
        snapshot.meters.push_back(std::move(copy));
    }
    return snapshot;
}

HostObject::Found EffectDescriptorObject::findInterface(const acfIID& iid)
{
    if (iid == IID_EffectDescriptor_V1 || iid == IID_EffectDescriptor_V2)
        return self();
    return {};
}

// --------------------------------------------------------------------------------------------------
// Collection and plug-in definition

Collection::Collection(HostSession& session) : HostComponent(session, "Collection")
{
    // Registering with the session lets runDescribe fall back to the most recently created
    // collection when no plug-in definition comes back.
    session.collectionCreated(this);
}

acfResult Collection::Reserved3()
{
    // The reserved slots answer unimplemented every time and skip the forced-result check.
    auto call = begin("Reserved3", {});
    return call.done(AAX_ERROR_UNIMPLEMENTED);
}
acfResult Collection::Reserved4()
{
    auto call = begin("Reserved4", {});
    return call.done(AAX_ERROR_UNIMPLEMENTED);
}
acfResult Collection::Reserved5()
{
    auto call = begin("Reserved5", {});
    return call.done(AAX_ERROR_UNIMPLEMENTED);
}
acfResult Collection::Reserved6()
{
    auto call = begin("Reserved6", {});
    return call.done(AAX_ERROR_UNIMPLEMENTED);
}

acfResult Collection::AddEffect(const char* effectId, IACFUnknown* effectDescriptor)
{
    auto call = begin("AddEffect", {Arg::text(effectId), objectArg(effectDescriptor)});
    RETURN_IF_FORCED(call);
    if (effectId == nullptr || effectDescriptor == nullptr)
        return call.done(AAX_ERROR_NULL_ARGUMENT);
    auto* effect = dynamic_cast<EffectDescriptorObject*>(effectDescriptor);
    if (effect == nullptr)
        return call.done(AAX_ERROR_INVALID_ARGUMENT);
    // Effect ids must be unique within a collection; a repeat is rejected and the first descriptor
    // stays.
    for (const auto& existing : effects_)
        if (existing.first == effectId)
            return call.done(AAX_ERROR_DUPLICATE_EFFECT_ID);
    effects_.emplace_back(effectId, HostRef<EffectDescriptorObject>(effect));
    return call.done(AAX_SUCCESS);
}

acfResult Collection::SetManufacturerName(const char* name)
{
    auto call = begin("SetManufacturerName", {Arg::text(name)});
    RETURN_IF_FORCED(call);
    if (name == nullptr)
        return call.done(AAX_ERROR_NULL_ARGUMENT);
    // A later call replaces the earlier name.
    manufacturer_ = name;
    return call.done(AAX_SUCCESS);
}

acfResult Collection::AddPackageName(const char* name)
{
    auto call = begin("AddPackageName", {Arg::text(name)});
    RETURN_IF_FORCED(call);
    if (name == nullptr)
        return call.done(AAX_ERROR_NULL_ARGUMENT);
    // Package names accumulate in call order, duplicates included.
    packageNames_.emplace_back(name);
    return call.done(AAX_SUCCESS);
}

acfResult Collection::SetPackageVersion(uint32_t version)
{
    auto call = begin("SetPackageVersion", {Arg::hex(version)});
    RETURN_IF_FORCED(call);
    packageVersion_ = version;
    return call.done(AAX_SUCCESS);
}

acfResult Collection::SetProperties(IACFUnknown* propertyMap)
{
    auto call = begin("SetProperties", {objectArg(propertyMap)});
    return keepProperties(call, propertyMap, properties_);
}

DescriptionSnapshot Collection::snapshot() const
{
    DescriptionSnapshot snapshot;
    snapshot.manufacturer = manufacturer_;
    snapshot.packageNames = packageNames_;
    snapshot.packageVersion = packageVersion_;
    for (const auto& [id, effect] : effects_)
    {
        EffectSnapshot data = effect->snapshot();
        // The effect id lives in the collection's list, not in the descriptor, so it is attached
        // here.
        data.id = id;
        snapshot.effects.push_back(std::move(data));
    }
    if (properties_)
        snapshot.properties = properties_->snapshot();
    return snapshot;
}

HostObject::Found Collection::findInterface(const acfIID& iid)
{
    if (iid == IID_Collection)
        return self();
    if (iid == IID_PluginDefinition)
    {
        // Each query for the plug-in definition builds a new object pointing back at this
        // collection; runDescribe recognizes it through PluginDefinitionObject::from and reads the
        // description from that collection.
        auto* definition = new PluginDefinitionObject(session(), *this);
        return {definition->unknown(), definition};
    }
    return {};
}

PluginDefinitionObject::PluginDefinitionObject(HostSession& session, Collection& collection)
    : HostComponent(session, "PluginDefinition"), collection_(&collection)
{
}

PluginDefinitionObject* PluginDefinitionObject::from(IACFUnknown* object)
{
    // Null both for null and for objects that aren't this host's plug-in definitions.
    return object != nullptr ? dynamic_cast<PluginDefinitionObject*>(object) : nullptr;
}

HostObject::Found PluginDefinitionObject::findInterface(const acfIID& iid)
{
    if (iid == IID_PluginDefinition)
        return self();
    return {};
}

// --------------------------------------------------------------------------------------------------

void registerDescriptionClasses(HostSession& session)
{
    // Maps each class id to the factory the session uses when CreateInstance asks for that class.
    // The root, description host, feature info and plug-in definition objects are not created this
    // way here.
    session.registerClass(CLSID_HostServices,
                          [](HostSession& s) -> HostObject* { return new HostServicesObject(s); });
    session.registerClass(CLSID_Collection, [](HostSession& s) -> HostObject* { return new Collection(s); });
    session.registerClass(CLSID_EffectDescriptor,
                          [](HostSession& s) -> HostObject* { return new EffectDescriptorObject(s); });
    session.registerClass(CLSID_ComponentDescriptor,
                          [](HostSession& s) -> HostObject* { return new ComponentDescriptorObject(s); });
    session.registerClass(CLSID_PropertyMap,
                          [](HostSession& s) -> HostObject* { return new PropertyMapObject(s); });
}
} // namespace Glidra::HostLib
