#pragma once

/** The stand-in host's description-time objects: the root host object (object creation, description
    host, host definition), host services, the collection with its plug-in definition, effect and
    component descriptors, property maps and the stem-format feature.

    Each keeps what the plug-in registers, takes counted references to the host objects handed to it
    (a descriptor added to a collection, a property map registered with a procedure) and gives them
    back when it dies. Every method records its call and honours the forced results of HostOptions. */

#include "host/lib/DescriptionSnapshot.h"
#include "host/lib/HostObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Glidra::HostLib
{
class DescriptionHostObject;
class HostDefinitionObject;

/** The object every entry point receives. */
class RootObject final : public HostComponent<IACFObjectCreator>
{
public:
    explicit RootObject(HostSession& session);
    ~RootObject() override;

    acfResult CreateInstance(const acfCLSID& classId, IACFUnknown* outer, const acfIID& interfaceId,
                             void** out) override;

protected:
    Found findInterface(const acfIID& iid) override;

private:
    HostRef<DescriptionHostObject> descriptionHost_;
    HostRef<HostDefinitionObject> definition_;
};

/** Host services, versions 1 to 3: collects the plug-in's traces and assertions. */
class HostServicesObject final : public HostComponent<AAX_IACFHostServices_V3>
{
public:
    explicit HostServicesObject(HostSession& session) : HostComponent(session, "HostServices") {}

    acfResult AssertFailureNoFlags(const char* file, int32_t line, const char* note) override;
    acfResult Trace(int32_t priority, const char* message) override;
    acfResult StackTrace(int32_t tracePriority, int32_t stackPriority, const char* message) override;
    acfResult HandleAssertFailure(const char* file, int32_t line, const char* note, int32_t flags) override;

protected:
    Found findInterface(const acfIID& iid) override;
};

class HostDefinitionObject final : public HostComponent<IACFUnknown>
{
public:
    explicit HostDefinitionObject(HostSession& session) : HostComponent(session, "HostDefinition") {}

protected:
    Found findInterface(const acfIID& iid) override;
};

class DescriptionHostObject final : public HostComponent<AAX_IACFDescriptionHost>
{
public:
    explicit DescriptionHostObject(HostSession& session) : HostComponent(session, "DescriptionHost") {}

    /** The stem-format feature (per HostOptions::stemFeature), handed back with a reference for the
        caller; any other feature is unknown. */
    acfResult AcquireFeatureProperties(const acfUID& featureId, IACFUnknown** out) override;

protected:
    Found findInterface(const acfIID& iid) override;
};

class FeatureInfoObject final : public HostComponent<AAX_IACFFeatureInfo>
{
public:
    FeatureInfoObject(HostSession& session, std::vector<int32_t> supportedFormats);

    /** 4: the property map answers format by format. */
    acfResult SupportLevel(int32_t* level) override;
    /** A new property map answering 2 for every supported format, with a reference for the caller. */
    acfResult AcquireProperties(IACFUnknown** out) override;

protected:
    Found findInterface(const acfIID& iid) override;

private:
    std::vector<int32_t> supportedFormats_;
};

class PropertyMapObject final : public HostComponent<AAX_IACFPropertyMap_V3>
{
public:
    explicit PropertyMapObject(HostSession& session) : HostComponent(session, "PropertyMap") {}

    acfResult GetProperty(int32_t property, int32_t* outValue) override;
    acfResult AddProperty(int32_t property, int32_t value) override;
    acfResult RemoveProperty(int32_t property) override;
    acfResult AddPropertyIdList(int32_t property, const acfUID* ids, uint32_t count) override;
    acfResult GetPropertyIdList(int32_t property, const acfUID** outIds, uint32_t* outCount) override;
    acfResult GetPointerProperty(int32_t property, const void** outPointer) override;
    acfResult AddPointerProperty(int32_t property, const void* pointer) override;

    /** Sets a value without recording a call (the host filling its own maps). */
    void set(int32_t property, int32_t value);
    PropertyMapSnapshot snapshot() const;

    /** The host's map behind an interface pointer the plug-in passed, or null. */
    static PropertyMapObject* from(IACFUnknown* object);

protected:
    Found findInterface(const acfIID& iid) override;

private:
    std::vector<PropertySnapshot> values_;
    std::vector<PointerPropertySnapshot> pointers_;
    std::map<int32_t, std::vector<acfUID>> idLists_;
};

class ComponentDescriptorObject final : public HostComponent<AAX_IACFComponentDescriptor_V3>
{
public:
    explicit ComponentDescriptorObject(HostSession& session) : HostComponent(session, "ComponentDescriptor")
    {
    }

    acfResult Clear() override;
    acfResult AddReservedField(uint32_t fieldIndex, uint32_t fieldKind) override;
    acfResult AddAudioIn(uint32_t fieldIndex) override;
    acfResult AddAudioOut(uint32_t fieldIndex) override;
    acfResult AddAudioBufferLength(uint32_t fieldIndex) override;
    acfResult AddSampleRate(uint32_t fieldIndex) override;
    acfResult AddClock(uint32_t fieldIndex) override;
    acfResult AddSideChainIn(uint32_t fieldIndex) override;
    acfResult AddDataInPort(uint32_t fieldIndex, uint32_t packetSize, int32_t bufferKind) override;
    acfResult AddAuxOutputStem(uint32_t fieldIndex, int32_t stemFormat, const char* name) override;
    acfResult AddPrivateData(uint32_t fieldIndex, int32_t size, int32_t options) override;
    acfResult AddDmaInstance(uint32_t fieldIndex, int32_t mode) override;
    acfResult AddMIDINode(uint32_t fieldIndex, int32_t nodeKind, const char* name,
                          uint32_t channelMask) override;
    acfResult AddProcessProc_Native(AAX_CProcessProc processProc, IACFUnknown* propertyMap,
                                    AAX_CInstanceInitProc instanceInitProc,
                                    AAX_CBackgroundProc backgroundProc, uint32_t* outProcId) override;
    acfResult AddProcessProc_TI(const char* libraryFileName, const char* processSymbol,
                                IACFUnknown* propertyMap, const char* instanceInitSymbol,
                                const char* backgroundSymbol, uint32_t* outProcId) override;
    acfResult AddMeters(uint32_t fieldIndex, const uint32_t* meterIds, uint32_t meterCount) override;
    acfResult AddTemporaryData(uint32_t fieldIndex, uint32_t bytesPerSample) override;
    acfResult AddProcessProc(IACFUnknown* propertyMap, uint32_t* outProcIds, int32_t length) override;

    ComponentSnapshot snapshot() const;

protected:
    Found findInterface(const acfIID& iid) override;

private:
    struct Proc
    {
        ProcessProcSnapshot data;
        HostRef<PropertyMapObject> map;
    };
    acfResult addField(const char* method, std::vector<std::string> arguments, FieldSnapshot field);

    std::vector<FieldSnapshot> fields_;
    std::vector<Proc> procs_;
};

class EffectDescriptorObject final : public HostComponent<AAX_IACFEffectDescriptor_V2>
{
public:
    explicit EffectDescriptorObject(HostSession& session) : HostComponent(session, "EffectDescriptor") {}

    acfResult AddComponent(IACFUnknown* componentDescriptor) override;
    acfResult AddName(const char* name) override;
    acfResult AddCategory(uint32_t categoryFlags) override;
    acfResult AddCategoryWithBypass(uint32_t categoryFlags, const char* parameterId) override;
    acfResult AddProcPtr(void* procedure, int32_t procedureKind) override;
    acfResult SetProperties(IACFUnknown* propertyMap) override;
    acfResult AddResource(int32_t resourceKind, const char* text) override;
    acfResult AddMeterDescription(uint32_t meterId, const char* name, IACFUnknown* propertyMap) override;
    acfResult AddControlMidiNode(uint32_t nodeId, int32_t nodeKind, const char* name,
                                 uint32_t channelMask) override;

    /** The effect as registered; `id` is filled in by the collection. */
    EffectSnapshot snapshot() const;

protected:
    Found findInterface(const acfIID& iid) override;

private:
    std::vector<std::string> names_;
    std::vector<uint32_t> categories_;
    std::vector<ProcPtrSnapshot> procPtrs_;
    std::vector<HostRef<ComponentDescriptorObject>> components_;
    HostRef<PropertyMapObject> properties_;
    std::vector<std::pair<MeterSnapshot, HostRef<PropertyMapObject>>> meters_;
};

class Collection final : public HostComponent<AAX_IACFCollection>
{
public:
    explicit Collection(HostSession& session);

    acfResult Reserved3() override;
    acfResult Reserved4() override;
    acfResult Reserved5() override;
    acfResult Reserved6() override;
    /** Adds an effect; -20044 for a null identifier or descriptor, -20043 for an object that is not
        this host's effect descriptor, -20035 for an identifier already added. */
    acfResult AddEffect(const char* effectId, IACFUnknown* effectDescriptor) override;
    acfResult SetManufacturerName(const char* name) override;
    acfResult AddPackageName(const char* name) override;
    acfResult SetPackageVersion(uint32_t version) override;
    acfResult SetProperties(IACFUnknown* propertyMap) override;

    DescriptionSnapshot snapshot() const;

protected:
    /** The collection, and the plug-in definition (a separate object holding the collection). */
    Found findInterface(const acfIID& iid) override;

private:
    std::optional<std::string> manufacturer_;
    std::vector<std::string> packageNames_;
    std::optional<uint32_t> packageVersion_;
    std::vector<std::pair<std::string, HostRef<EffectDescriptorObject>>> effects_;
    HostRef<PropertyMapObject> properties_;
};

/** What ACFRegisterPlugin hands back to the host: the plug-in definition, which gives the host the
    collection's description. */
class PluginDefinitionObject final : public HostComponent<IACFUnknown>
{
public:
    PluginDefinitionObject(HostSession& session, Collection& collection);

    Collection& collection() const noexcept { return *collection_.get(); }
    /** The definition behind an interface pointer the plug-in handed back, or null. */
    static PluginDefinitionObject* from(IACFUnknown* object);

protected:
    Found findInterface(const acfIID& iid) override;

private:
    HostRef<Collection> collection_;
};

/** Registers the creatable classes of this file with a session. */
void registerDescriptionClasses(HostSession& session);
} // namespace Glidra::HostLib
