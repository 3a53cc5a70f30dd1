/*
 * Exercises the AAX description proxies against a recording host session. The proxies are the
 * collection, effect and component descriptors, property maps and feature info. The session can
 * refuse interface queries or object creations and force results. It records calls, trace
 * messages, assertions and leftover references. Each test builds proxies over the session's host
 * object inside a scope and checks their results and the recorded host calls. It then expects
 * finish() to report nothing left, so every reference a proxy took must be given back on
 * destruction, even after a refusal. Over a null, broken or refusing host, most proxies still hand
 * out child proxies, and those refuse calls with error codes instead of crashing.
 */
#include "StartedHost.h"

#include "aax/AAX_IComponentDescriptor.h"
#include "aax/AAX_IDescriptionHost.h"
#include "aax/AAX_IEffectDescriptor.h"
#include "aax/AAX_IFeatureInfo.h"
#include "aax/AAX_Properties.h"
#include "aax/AAX_VCollection.h"
#include "aax/AAX_VComponentDescriptor.h"
#include "aax/AAX_VPropertyMap.h"
#include "host/lib/DescriptionObjects.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace Glidra::HostLib;
using GlidraTest::StartedHost;

/** The host's map behind a proxy. */
PropertyMapObject* hostMap(AAX_IPropertyMap* map)
{
    // Goes from a proxy to the session's own map object through the host map pointer, so a test
    // can read what the host actually stored; a null proxy gives null.
    return map != nullptr ? PropertyMapObject::from(map->HostPropertyMap()) : nullptr;
}

TEST(DescriptionProxies, CollectionOverNullHostHoldsNothingButStillHandsOutDescriptors)
{
    // With no host object, most calls refuse with -20004. AddControlMidiNode and AddTemporaryData
    // return -20009 instead, and the test pins both codes.
    AAX_VCollection collection(nullptr);
    EXPECT_EQ(collection.HostDefinition(), nullptr);
    EXPECT_EQ(collection.DescriptionHost(), nullptr);
    EXPECT_EQ(collection.SetManufacturerName("Orvane"), -20004);
    EXPECT_EQ(collection.AddPackageName("Glidra"), -20004);
    EXPECT_EQ(collection.SetPackageVersion(1), -20004);
    EXPECT_EQ(collection.SetProperties(nullptr), -20004);
    EXPECT_EQ(collection.NewPropertyMap(), nullptr);

    // NewDescriptor and NewComponentDescriptor still return proxies here, so describing code runs
    // down its usual path without null checks.
    AAX_IEffectDescriptor* effect = collection.NewDescriptor();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->AddName("x"), -20004);
    EXPECT_EQ(effect->AddCategory(4), -20004);
    EXPECT_EQ(effect->AddControlMidiNode(1, 0, "x", 1), -20009);
    AAX_IComponentDescriptor* component = effect->NewComponentDescriptor();
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->AddAudioIn(0), -20004);
    EXPECT_EQ(component->AddTemporaryData(0, 4), -20009);
    EXPECT_EQ(component->AddProcessProc(nullptr, nullptr, 0), -20004);
    EXPECT_EQ(collection.AddEffect("id", effect), -20004);
}

TEST(DescriptionProxies, AddEffectHandsTheHostItsOwnDescriptor)
{
    StartedHost host;
    {
        AAX_VCollection collection(host.session.hostObject());
        // A null effect is refused before any host call, which the empty AddEffect record proves.
        EXPECT_EQ(collection.AddEffect("id", nullptr), -20004);
        EXPECT_TRUE(host.session.recorder().callsTo("AddEffect").empty()); // refused without calling the host

        AAX_IEffectDescriptor* effect = collection.NewDescriptor();
        EXPECT_EQ(effect->AddName("Tonvale Glidra"), 0);
        EXPECT_EQ(collection.AddEffect("com.example.effect", effect), 0);
        const auto calls = host.session.recorder().callsTo("AddEffect", "Collection");
        ASSERT_EQ(calls.size(), 1u);
        // The recorded second argument names the host's own effect descriptor, so the proxy passes
        // down the object it wraps rather than itself.
        EXPECT_EQ(calls[0].arguments[1].rfind("EffectDescriptor#", 0), 0u);

        ASSERT_NE(collection.DescriptionHost(), nullptr);
        EXPECT_NE(collection.HostDefinition(), nullptr);
        // The host-side snapshot shows that the name set through the proxy reached the host's
        // descriptor.
        const auto snapshot = host.session.collections().back()->snapshot();
        ASSERT_EQ(snapshot.effects.size(), 1u);
        EXPECT_EQ(snapshot.effects[0].names, std::vector<std::string>{"Tonvale Glidra"});
    }
    // The collection proxy gave back every reference it and its children held.
    EXPECT_TRUE(host.finish().empty());
}

TEST(DescriptionProxies, CollectionGivesBackTheHostObjectLast)
{
    // Everything the collection holds was obtained from the host object, so that goes back last:
    // the reverse of the order in which they were taken.
    StartedHost host;
    size_t releasesBefore = 0;
    {
        AAX_VCollection collection(host.session.hostObject());
        ASSERT_NE(collection.GetHostCollection(), nullptr);
        ASSERT_NE(collection.DescriptionHost(), nullptr);
        ASSERT_NE(collection.HostDefinition(), nullptr);
        // Counts the releases made so far, so that only those from the collection's destructor are
        // inspected below.
        releasesBefore = host.session.recorder().callsTo("Release").size();
    }
    const auto releases = host.session.recorder().callsTo("Release");
    std::vector<std::string> kinds;
    for (size_t i = releasesBefore; i < releases.size(); ++i)
        kinds.push_back(releases[i].object.substr(0, releases[i].object.find('#')));
    EXPECT_EQ(kinds,
              (std::vector<std::string>{"Collection", "HostDefinition", "DescriptionHost", "HostObject"}));
    EXPECT_TRUE(host.finish().empty());
}

TEST(DescriptionProxies, StemFormatCheckWithoutDescriptionHost)
{
    // The case notes show that the high 16 bits carry the layout index. Index 20 (0x00140009) and
    // index 13 (0x000D000A) are refused without a description host, while index 12 and the "any"
    // and "no stem" values pass. Properties other than 51 and 52 pass unchecked.
    const struct
    {
        int32_t property;
        uint32_t value;
        bool forwarded;
    } cases[] = {
        {51, 0x00140009u, false}, // layout index 20: unknown without a description host
        {52, 0x000D000Au, false}, {51, 0x00010002u, true},
        {52, 0x000C0008u, true}, // index 12, the highest every host knows
        {52, 0xFFFF0000u, true}, // "any"
        {52, 0xFF9C0000u, true}, // "no stem"
        {11, 0x00140009u, true}, // other properties are not checked
    };
    HostOptions options;
    options.offerDescriptionHost = false;
    StartedHost host(options);
    {
        std::unique_ptr<AAX_VPropertyMap> map(AAX_VPropertyMap::Create(host.session.hostObject()));
        ASSERT_NE(map, nullptr);
        EXPECT_FALSE(map->HasDescriptionHost());
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.property << " " << std::hex << c.value);
            const auto before = host.session.recorder().callsTo("AddProperty").size();
            const AAX_Result result = map->AddProperty(c.property, static_cast<int32_t>(c.value));
            // A refusal returns -20039 and leaves the host's AddProperty count unchanged; a pass
            // adds exactly one host call.
            EXPECT_EQ(result, c.forwarded ? 0 : -20039);
            EXPECT_EQ(host.session.recorder().callsTo("AddProperty").size(), before + (c.forwarded ? 1 : 0));
        }
    }
    EXPECT_TRUE(host.finish().empty());
}

TEST(DescriptionProxies, DescriptionHostLiftsTheStemFormatCheck)
{
    StartedHost host;
    {
        std::unique_ptr<AAX_VPropertyMap> map(AAX_VPropertyMap::Create(host.session.hostObject()));
        ASSERT_TRUE(map->HasDescriptionHost());
        // With a description host, the value refused in the previous test is forwarded and read
        // back. Property 52 was never added, so GetProperty reports false.
        EXPECT_EQ(map->AddProperty(51, 0x00140009), 0);
        int32_t value = 0;
        EXPECT_TRUE(map->GetProperty(51, &value));
        EXPECT_EQ(value, 0x00140009);
        EXPECT_FALSE(map->GetProperty(52, &value));
    }
    EXPECT_TRUE(host.finish().empty());
}

TEST(DescriptionProxies, PointerPropertiesStayLocalWithoutVersionThree)
{
    HostOptions options;
    // Refusing version 3 of the property map leaves the proxy on version 2, which has no pointer
    // property call, so the proxy holds pointer properties itself.
    options.queryAnswers[AAX::IDs::IID_PropertyMap_V3] = Answer::refuse;
    StartedHost host(options);
    {
        std::unique_ptr<AAX_VPropertyMap> map(AAX_VPropertyMap::Create(host.session.hostObject()));
        int anchor = 0;
        EXPECT_EQ(map->AddPointerProperty(36, &anchor), 0);
        const void* read = nullptr;
        EXPECT_TRUE(map->GetPointerProperty(36, &read));
        EXPECT_EQ(read, &anchor);
        // A second add under the same number replaces the stored pointer.
        EXPECT_EQ(map->AddPointerProperty(36, "replaced"), 0);
        EXPECT_TRUE(map->GetPointerProperty(36, &read));
        EXPECT_STREQ(static_cast<const char*>(read), "replaced");

        // Held locally, only 36 is accepted here; 35 and 43 return -20009. A null output pointer
        // or a number never added reads as false, and the host never sees AddPointerProperty.
        EXPECT_EQ(map->AddPointerProperty(35, &anchor), -20009);
        EXPECT_EQ(map->AddPointerProperty(43, &anchor), -20009);
        EXPECT_FALSE(map->GetPointerProperty(36, nullptr));
        EXPECT_FALSE(map->GetPointerProperty(37, &read));
        EXPECT_TRUE(host.session.recorder().callsTo("AddPointerProperty").empty());
        // Version 2 is still there; the host map is reported by its newest version held.
        EXPECT_NE(map->HostPropertyMap(), nullptr);
    }
    EXPECT_TRUE(host.finish().empty());
}

TEST(DescriptionProxies, PointerPropertiesGoToTheHostWithVersionThree)
{
    StartedHost host;
    {
        std::unique_ptr<AAX_VPropertyMap> map(AAX_VPropertyMap::Create(host.session.hostObject()));
        int anchor = 0;
        // With version 3, the proxy forwards pointer properties of any number to the host and
        // reads them back from there.
        EXPECT_EQ(map->AddPointerProperty(35, &anchor), 0); // any number: the host decides
        const void* read = nullptr;
        EXPECT_TRUE(map->GetPointerProperty(35, &read));
        EXPECT_EQ(read, &anchor);
        EXPECT_EQ(host.session.recorder().callsTo("AddPointerProperty", "PropertyMap").size(), 1u);
    }
    EXPECT_TRUE(host.finish().empty());
}

TEST(DescriptionProxies, PropertyMapFactoryCases)
{
    // A null host object gives no map at all. A refused object creator likewise gives null, and
    // afterwards the session must report no leaks.
    EXPECT_EQ(AAX_VPropertyMap::Create(nullptr), nullptr);
    {
        HostOptions refuse;
        refuse.queryAnswers[AAX::IDs::IID_ObjectCreator] = Answer::refuse;
        HostSession session(refuse);
        EXPECT_EQ(AAX_VPropertyMap::Create(session.hostObject()), nullptr);
        session.releaseHostReferences();
        EXPECT_TRUE(session.leaks().empty());
    }
    {
        // A broken host: no throw from the map factory, just a map that holds nothing.
        HostOptions broken;
        broken.queryAnswers[AAX::IDs::IID_ObjectCreator] = Answer::succeedWithNull;
        HostSession session(broken);
        // A creator that is reported found but is null still yields a map proxy. Its calls refuse
        // with -20004, and AddPropertyIdList with a null list gives -20009.
        std::unique_ptr<AAX_VPropertyMap> map(AAX_VPropertyMap::Create(session.hostObject()));
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->HostPropertyMap(), nullptr);
        EXPECT_EQ(map->AddProperty(11, 1), -20004);
        EXPECT_EQ(map->RemoveProperty(11), -20004);
        EXPECT_EQ(map->AddPropertyIdList(11, nullptr, 0), -20009);
        int32_t value = 0;
        EXPECT_FALSE(map->GetProperty(11, &value));
        // The map is destroyed before the session releases its own references, so leaks() covers
        // every reference both held.
        map.reset();
        session.releaseHostReferences();
        EXPECT_TRUE(session.leaks().empty());
    }
}

TEST(DescriptionProxies, NullObjectCreatorThrowsFromDescriptorConstructors)
{
    HostOptions broken;
    broken.queryAnswers[AAX::IDs::IID_ObjectCreator] = Answer::succeedWithNull;
    HostSession session(broken);
    // Unlike the property map factory, the collection and component descriptor constructors throw
    // the acfResult. The component constructor throws 0x80000005.
    EXPECT_THROW(AAX_VCollection{session.hostObject()}, acfResult);
    try
    {
        AAX_VComponentDescriptor component(session.hostObject());
        FAIL() << "no exception";
    }
    catch (acfResult code)
    {
        EXPECT_EQ(code, static_cast<acfResult>(0x80000005u));
    }
    // The half-made proxies gave back what they had taken.
    session.releaseHostReferences();
    EXPECT_TRUE(session.leaks().empty());
}

TEST(DescriptionProxies, DuplicateCopiesPropertiesTenTo401)
{
    StartedHost host;
    {
        AAX_VComponentDescriptor component(host.session.hostObject());
        AAX_IPropertyMap* source = component.NewPropertyMap();
        // Properties 10 and 401 are copied and 9 and 402 are not, and pointer property 36 is
        // copied too.
        for (const int32_t number : {9, 10, 401, 402})
            source->AddProperty(number, number * 2);
        int anchor = 0;
        source->AddPointerProperty(36, &anchor);

        AAX_IPropertyMap* copy = component.DuplicatePropertyMap(source);
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy, source);
        int32_t value = 0;
        EXPECT_TRUE(copy->GetProperty(10, &value));
        EXPECT_EQ(value, 20);
        EXPECT_TRUE(copy->GetProperty(401, &value));
        EXPECT_EQ(value, 802);
        EXPECT_FALSE(copy->GetProperty(9, &value));
        EXPECT_FALSE(copy->GetProperty(402, &value));
        const void* pointer = nullptr;
        EXPECT_TRUE(copy->GetPointerProperty(36, &pointer));
        EXPECT_EQ(pointer, &anchor);
    }
    EXPECT_TRUE(host.finish().empty());
}

// A procedure with the right signature, stored as the native process pointer; registration only
// records it.
void dummyProcess(void* const[], const void*) {}

/** A component descriptor over a host without version 3, so AddProcessProc registers by itself. */
class ManualProcs : public testing::Test
{
protected:
    // Refusing version 3 of the component descriptor makes AddProcessProc read the map itself and
    // make one per-type host call, as the traced ManuallyAddProcessProcs message shows.
    static HostOptions withoutVersionThree()
    {
        HostOptions options;
        options.queryAnswers[AAX::IDs::IID_ComponentDescriptor_V3] = Answer::refuse;
        return options;
    }

    // host is declared before component, so it is built first and destroyed last. finish() still
    // resets component explicitly before asking the host for leftovers.
    StartedHost host{withoutVersionThree()};
    std::unique_ptr<AAX_VComponentDescriptor> component =
        std::make_unique<AAX_VComponentDescriptor>(host.session.hostObject());

    AAX_IPropertyMap* nativeMap()
    {
        AAX_IPropertyMap* map = component->NewPropertyMap();
        // A native ID with a native process pointer is enough for exactly one native registration.
        map->AddProperty(AAX_eProperty_PlugInID_Native, 0x6A636363);
        map->AddPointerProperty(AAX_eProperty_NativeProcessProc,
                                reinterpret_cast<const void*>(&dummyProcess));
        return map;
    }

    std::vector<std::string> finish()
    {
        component.reset();
        return host.finish();
    }
};

TEST_F(ManualProcs, ArrayTooShortForTheTerminatorOverflowsAfterRegistering)
{
    AAX_IPropertyMap* map = nativeMap();
    uint32_t ids[1] = {0xFFFFFFFF};
    // The procedure is registered, but with room for one entry there is no space for the zero
    // terminator. The call returns -20046 and writes nothing.
    EXPECT_EQ(component->AddProcessProc(map, ids, 1), -20046);
    EXPECT_EQ(host.session.recorder().callsTo("AddProcessProc_Native").size(), 1u);
    EXPECT_EQ(ids[0], 0xFFFFFFFFu); // nothing written
    EXPECT_TRUE(finish().empty());
}

TEST_F(ManualProcs, WritesIdentifiersAndTerminator)
{
    AAX_IPropertyMap* map = nativeMap();
    // A count of 2 holds one identifier plus the zero terminator; ids[2] lies beyond the count and
    // must keep its 7.
    uint32_t ids[3] = {7, 7, 7};
    EXPECT_EQ(component->AddProcessProc(map, ids, 2), 0);
    const auto calls = host.session.recorder().callsTo("AddProcessProc_Native");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(ids[0], 0u);
    EXPECT_EQ(ids[1], 0u);
    EXPECT_EQ(ids[2], 7u);
    EXPECT_TRUE(host.session.recorder().callsTo("AddProcessProc").empty()); // slot 20 never reached
    EXPECT_TRUE(finish().empty());
}

TEST_F(ManualProcs, NothingToRegisterLeavesOnlyTheTerminator)
{
    AAX_IPropertyMap* map = component->NewPropertyMap();
    uint32_t ids[2] = {7, 7};
    // Without a plug-in ID in the map, nothing is registered and only the terminator is written; a
    // null map returns -20004.
    EXPECT_EQ(component->AddProcessProc(map, ids, 2), 0);
    EXPECT_EQ(ids[0], 0u);
    EXPECT_EQ(ids[1], 7u);
    EXPECT_TRUE(host.session.recorder().callsTo("AddProcessProc_Native").empty());
    EXPECT_EQ(component->AddProcessProc(nullptr, ids, 2), -20004);
    EXPECT_TRUE(finish().empty());
}

TEST_F(ManualProcs, MissingProcedureIsTracedAndRegisteredAsNull)
{
    AAX_IPropertyMap* map = component->NewPropertyMap();
    map->AddProperty(AAX_eProperty_PlugInID_AudioSuite, 0x6A796363);
    // The stand-in host refuses a null procedure; that refusal is handed back unchanged.
    EXPECT_EQ(component->AddProcessProc(map, nullptr, 0), -20044);
    const auto messages = host.traceMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "AAX_VComponentDescriptor.cpp: ManuallyAddProcessProcs() - no value found for "
                           "AAX_eProperty_NativeProcessProc");
    EXPECT_TRUE(finish().empty());
}

TEST_F(ManualProcs, NativeRegistrationGetsACopyWithoutTheBufferLength)
{
    AAX_IPropertyMap* map = nativeMap();
    map->AddProperty(AAX_eProperty_NativeAudioBufferLength, 64);
    // When the buffer length, property 54, is present, the host is handed a copy with 54 removed,
    // while the caller's map keeps it.
    EXPECT_EQ(component->AddProcessProc(map, nullptr, 0), 0);
    const auto calls = host.session.recorder().callsTo("AddProcessProc_Native");
    ASSERT_EQ(calls.size(), 1u);
    // The map the host got is not the one passed in, and lacks property 54.
    EXPECT_NE(calls[0].arguments[1], hostMap(map)->name());
    EXPECT_TRUE(hostMap(map)->snapshot().value(AAX_eProperty_NativeAudioBufferLength).has_value());
    const auto registered = host.session.recorder().callsTo("RemoveProperty");
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(registered[0].arguments[0], "54");
    // The removal went to the map the host received, not to the caller's map.
    EXPECT_EQ(registered[0].object, calls[0].arguments[1]);
    EXPECT_TRUE(host.session.recorder().assertions().empty());
    EXPECT_TRUE(finish().empty());
}

TEST_F(ManualProcs, FailedRemovalIsAssertedWithItsLine)
{
    // A forced RemoveProperty failure does not fail registration: AddProcessProc still returns 0,
    // and the failure appears as one host assertion with its check text, file and flags.
    host.session.options().forcedResults["PropertyMap.RemoveProperty"] = -20009;
    AAX_IPropertyMap* map = nativeMap();
    map->AddProperty(AAX_eProperty_NativeAudioBufferLength, 64);
    EXPECT_EQ(component->AddProcessProc(map, nullptr, 0), 0);
    const auto assertions = host.session.recorder().assertions();
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_EQ(assertions[0].line, 93);
    EXPECT_EQ(assertions[0].note, "AAX_SUCCESS == removeNativeAudioBufferLengthResult");
    EXPECT_EQ(assertions[0].file,
              "C:\\SDKs\\AAX241s\\Libs\\AAXLibrary\\source\\AAX_VComponentDescriptor.cpp");
    EXPECT_EQ(assertions[0].flags, 1);
    EXPECT_TRUE(finish().empty());
}

TEST_F(ManualProcs, TIProcedureIsRegisteredByName)
{
    AAX_IPropertyMap* map = component->NewPropertyMap();
    map->AddProperty(AAX_eProperty_PlugInID_TI, 0x6A746363);
    // TI registration takes the DLL file name and the process symbol as strings from pointer
    // properties. Without TIProcessProc, the proxy traces the gap and the host refuses with
    // -20044.
    map->AddPointerProperty(AAX_eProperty_TIDLLFileName, "Glidra.dll");
    uint32_t ids[2] = {};
    EXPECT_EQ(component->AddProcessProc(map, ids, 2), -20044); // no process symbol: the host refuses
    const auto messages = host.traceMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "AAX_VComponentDescriptor.cpp: ManuallyAddProcessProcs() - no value found for "
                           "AAX_eProperty_TIProcessProc");
    map->AddPointerProperty(AAX_eProperty_TIProcessProc, "GlidraProcess");
    EXPECT_EQ(component->AddProcessProc(map, ids, 2), 0);
    const auto calls = host.session.recorder().callsTo("AddProcessProc_TI");
    // Two calls are recorded: the refused first one and the accepted second one, carrying both
    // quoted names.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].arguments[0], "\"Glidra.dll\"");
    EXPECT_EQ(calls[1].arguments[1], "\"GlidraProcess\"");
    EXPECT_NE(ids[0], 0u);
    EXPECT_EQ(ids[1], 0u);
    EXPECT_TRUE(finish().empty());
}

TEST(DescriptionProxies, VersionThreeRegistersThroughTheHost)
{
    StartedHost host;
    {
        AAX_VComponentDescriptor component(host.session.hostObject());
        AAX_IPropertyMap* map = component.NewPropertyMap();
        map->AddProperty(AAX_eProperty_PlugInID_Native, 0x6A636262);
        map->AddPointerProperty(AAX_eProperty_NativeProcessProc,
                                reinterpret_cast<const void*>(&dummyProcess));
        uint32_t ids[2] = {};
        // With version 3, the whole map goes to the host's own AddProcessProc, with no per-type
        // call, and the identifier array is still filled.
        EXPECT_EQ(component.AddProcessProc(map, ids, 2), 0);
        EXPECT_EQ(host.session.recorder().callsTo("AddProcessProc", "ComponentDescriptor").size(), 1u);
        EXPECT_TRUE(host.session.recorder().callsTo("AddProcessProc_Native").empty());
        EXPECT_NE(ids[0], 0u);
    }
    EXPECT_TRUE(host.finish().empty());
}

TEST(DescriptionProxies, StemFeatureIsReachedThroughTheDescriptionHost)
{
    HostOptions options;
    options.stemFeature.mode = StemFeatureOptions::Mode::limited;
    options.stemFeature.formats = {0x00010002};
    StartedHost host(options);
    {
        AAX_VCollection collection(host.session.hostObject());
        AAX_IDescriptionHost* descriptionHost = collection.DescriptionHost();
        ASSERT_NE(descriptionHost, nullptr);
        // An unknown feature identifier yields null rather than an empty feature proxy.
        EXPECT_EQ(descriptionHost->AcquireFeatureProperties(
                      acfUIDFromString("00000000-0000-0000-0000-000000000001")),
                  nullptr);

        std::unique_ptr<AAX_IFeatureInfo> feature(
            descriptionHost->AcquireFeatureProperties(AAX::IDs::Feature_StemFormat));
        ASSERT_NE(feature, nullptr);
        EXPECT_EQ(feature->ID(), AAX::IDs::Feature_StemFormat);
        int32_t level = 0;
        EXPECT_EQ(feature->SupportLevel(&level), 0);
        // In limited mode with one listed format, the support level reads 4. The feature's map
        // lists that format with value 2, and formats not listed read as false.
        EXPECT_EQ(level, 4);
        std::unique_ptr<AAX_IPropertyMap> formats(feature->AcquireProperties());
        ASSERT_NE(formats, nullptr);
        int32_t value = 0;
        EXPECT_TRUE(formats->GetProperty(0x00010002, &value));
        EXPECT_EQ(value, 2);
        EXPECT_FALSE(formats->GetProperty(0x00000001, &value));
    }
    // Feature information and its map were handed back with references that the proxies returned.
    EXPECT_TRUE(host.finish().empty());
}

TEST(DescriptionProxies, RefusedCreationsLeaveEmptyProxiesWithoutCrashing)
{
    HostOptions options;
    // Refusing creation of the collection, effect, component and map objects leaves each proxy
    // empty. Each New call still returns a proxy, and every call on them refuses with -20004.
    for (const auto& id : {AAX::IDs::IID_Collection, AAX::IDs::IID_EffectDescriptor_V1,
                           AAX::IDs::IID_ComponentDescriptor_V1, AAX::IDs::IID_PropertyMap_V1})
        options.creationAnswers[id] = Answer::refuse;
    StartedHost host(options);
    {
        AAX_VCollection collection(host.session.hostObject());
        AAX_IEffectDescriptor* effect = collection.NewDescriptor();
        AAX_IComponentDescriptor* component = effect->NewComponentDescriptor();
        AAX_IPropertyMap* map = component->NewPropertyMap();
        ASSERT_NE(map, nullptr); // a proxy holding nothing
        EXPECT_EQ(map->AddProperty(11, 1), -20004);
        EXPECT_EQ(component->AddAudioIn(0), -20004);
        EXPECT_EQ(effect->AddComponent(component), -20004);
        EXPECT_EQ(collection.AddEffect("id", effect), -20004);
        EXPECT_EQ(collection.SetManufacturerName("Orvane"), -20004);
    }
    EXPECT_TRUE(host.finish().empty());
}
} // namespace
