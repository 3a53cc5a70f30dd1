// The seven entry points of the built library in the orders a host may call them.

#include "LoadedLibrary.h"

#include "host/lib/DescriptionObjects.h"

#include <gtest/gtest.h>

namespace
{
using namespace Glidra::HostLib;
using GlidraTest::pluginLibrary;

// Counts the host's CreateInstance calls whose first argument names the host-services class; one
// call per version asked for.
size_t hostServicesCreations(const HostSession& session)
{
    size_t count = 0;
    for (const auto& call : session.recorder().callsTo("CreateInstance", "HostObject"))
        count += call.arguments[0] == "CLSID_HostServices";
    return count;
}

/** Registers with a host that refuses the plug-in definition: the library traces that failure. */
int32_t registerExpectingTrace(PluginLibrary& library, HostSession& session)
{
    // Only the result is returned; the definition pointer is not looked at.
    IACFUnknown* definition = nullptr;
    return library.registerPlugin(session.hostObject(), &definition);
}

// A host whose query for the plug-in definition is refused, so registration fails with -20004 and
// a started library traces that failure through the host.
HostOptions refusingDefinition()
{
    HostOptions options;
    options.queryAnswers[AAX::IDs::IID_PluginDefinition] = Answer::refuse;
    return options;
}

// A second startup must reuse what the first acquired: the count of host-services creations stays
// at three.
TEST(EntryPoints, StartupTwiceKeepsTheFirstServicesAndShutdownReleasesThem)
{
    PluginLibrary& library = pluginLibrary();
    ASSERT_TRUE(library.isLoaded());
    HostSession session;
    EXPECT_EQ(library.startup(session.hostObject()), 0);
    EXPECT_EQ(hostServicesCreations(session), 3u); // versions 1, 2 and 3
    EXPECT_EQ(library.startup(session.hostObject()), 0);
    EXPECT_EQ(hostServicesCreations(session), 3u);
    EXPECT_EQ(library.shutdown(session.hostObject()), 0);
    // The session drops its own references first, so leaks lists only what the library kept.
    session.releaseHostReferences();
    EXPECT_TRUE(session.leaks().empty()) << testing::PrintToString(session.leaks());
}

// After startup(nullptr) the library has no host to trace through: registration still fails with
// -20004, but the host's trace count stays where it was.
TEST(EntryPoints, StartupWithNullHostStopsLikeShutdown)
{
    PluginLibrary& library = pluginLibrary();
    ASSERT_TRUE(library.isLoaded());
    HostSession session(refusingDefinition());
    ASSERT_EQ(library.startup(session.hostObject()), 0);
    EXPECT_EQ(registerExpectingTrace(library, session), -20004);
    // Taken while started, to show later that no trace was added.
    const size_t tracesWhileStarted = session.recorder().traces().size();
    EXPECT_GT(tracesWhileStarted, 0u);

    EXPECT_EQ(library.startup(nullptr), 0);
    EXPECT_EQ(registerExpectingTrace(library, session), -20004);
    EXPECT_EQ(session.recorder().traces().size(), tracesWhileStarted); // no proxy, no traces

    session.releaseHostReferences();
    EXPECT_TRUE(session.leaks().empty()) << testing::PrintToString(session.leaks());
}

// Shutdown when nothing was started answers 0, with a host or null, and never calls the host.
TEST(EntryPoints, ShutdownWithoutStartupDoesNothing)
{
    PluginLibrary& library = pluginLibrary();
    ASSERT_TRUE(library.isLoaded());
    HostSession session;
    EXPECT_EQ(library.shutdown(session.hostObject()), 0);
    EXPECT_EQ(library.shutdown(nullptr), 0);
    EXPECT_TRUE(session.recorder().calls().empty());
}

// Return values are not checked here; what matters is where traces land: none in the first host
// after its shutdown, some in the second, so the restart reached the new host.
TEST(EntryPoints, RestartAfterShutdownReachesTheNewHost)
{
    PluginLibrary& library = pluginLibrary();
    ASSERT_TRUE(library.isLoaded());
    HostSession first(refusingDefinition());
    HostSession second(refusingDefinition());
    library.startup(first.hostObject());
    library.shutdown(first.hostObject());
    library.startup(second.hostObject());
    registerExpectingTrace(library, second);
    library.shutdown(second.hostObject());
    EXPECT_TRUE(first.recorder().traces().empty());
    EXPECT_FALSE(second.recorder().traces().empty());
    first.releaseHostReferences();
    second.releaseHostReferences();
    EXPECT_TRUE(first.leaks().empty());
    EXPECT_TRUE(second.leaks().empty());
}

// The SDK version is fixed, the class factory is refused with -20009, and component registration
// answers 0 without a component; none of these calls the host.
TEST(EntryPoints, SdkVersionClassFactoryAndComponent)
{
    PluginLibrary& library = pluginLibrary();
    ASSERT_TRUE(library.isLoaded());
    HostSession session;

    acfUInt64 version = 0;
    EXPECT_EQ(library.getSDKVersion(&version), 0);
    EXPECT_EQ(version, 0x00000204013449EAull);

    // A non-null start value shows that the library writes nullptr rather than leaving the output
    // alone.
    void* factory = reinterpret_cast<void*>(0x1);
    const acfUID id = AAX::IDs::CLSID_Collection;
    EXPECT_EQ(library.getClassFactory(session.hostObject(), &id, &id, &factory), -20009);
    EXPECT_EQ(factory, nullptr);

    IACFUnknown* component = reinterpret_cast<IACFUnknown*>(0x1);
    EXPECT_EQ(library.registerComponent(session.hostObject(), 0, &component), 0);
    EXPECT_EQ(component, nullptr);
    EXPECT_TRUE(session.recorder().calls().empty());
}

/** Registers and returns the creation callback of a procedure kind from the description. */
Glidra::Host::CreateProc creationCallback(PluginLibrary& library, HostSession& session, int32_t kind)
{
    // Registration must succeed, so the session passed in must not refuse the definition.
    IACFUnknown* definition = nullptr;
    if (library.registerPlugin(session.hostObject(), &definition) != 0)
        return nullptr;
    Glidra::Host::CreateProc proc = nullptr;
    // Walks every effect's procedure pointers; if several match the kind, the last one is kept.
    if (auto* plugin = PluginDefinitionObject::from(definition))
        for (const auto& effect : plugin->collection().snapshot().effects)
            for (const auto& pointer : effect.procPtrs)
                if (pointer.kind == kind)
                    proc = reinterpret_cast<Glidra::Host::CreateProc>(const_cast<void*>(pointer.pointer));
    // The definition reference from registration is released; the callback is a function of the
    // library and is returned afterwards.
    if (definition != nullptr)
        definition->Release();
    return proc;
}

// canUnloadNow answers the number of live instance objects: 0, then 1 and 2 as objects are made,
// and 0 again once both are released, for creation kinds 0 and 1 alike.
TEST(EntryPoints, CanUnloadNowCountsLiveInstanceObjects)
{
    PluginLibrary& library = pluginLibrary();
    ASSERT_TRUE(library.isLoaded());
    HostSession session;
    EXPECT_EQ(library.canUnloadNow(session.hostObject()), 0);

    for (const int32_t kind : {0, 1})
    {
        SCOPED_TRACE(kind);
        const auto create = creationCallback(library, session, kind);
        ASSERT_NE(create, nullptr);
        IACFUnknown* object = create();
        ASSERT_NE(object, nullptr);
        object->AddRef(); // the host's reference
        EXPECT_EQ(library.canUnloadNow(session.hostObject()), 1);
        IACFUnknown* second = create();
        ASSERT_NE(second, nullptr);
        second->AddRef();
        EXPECT_EQ(library.canUnloadNow(session.hostObject()), 2);
        // Each object's only counted reference is the one added above, so one Release brings it to
        // 0.
        EXPECT_EQ(second->Release(), 0u);
        EXPECT_EQ(object->Release(), 0u);
        EXPECT_EQ(library.canUnloadNow(session.hostObject()), 0);
    }
    session.releaseHostReferences();
    EXPECT_TRUE(session.leaks().empty());
}
} // namespace
