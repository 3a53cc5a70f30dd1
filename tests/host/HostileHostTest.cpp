// Hosts that refuse queries and creations, answer success with null pointers, or fail every call:
// the built library must answer with result codes, never crash, and give back everything it took.

#include "LoadedLibrary.h"

#include "host/lib/DescribeRun.h"

#include <gtest/gtest.h>

namespace
{
using namespace Glidra::HostLib;
using namespace AAX::IDs;

// Expected startup result of the NullObjectCreator case. It is cast from an unsigned literal so
// the same bit pattern is kept as a negative int32_t, which is how the library's result comes
// back.
constexpr int32_t kUnexpected = static_cast<int32_t>(0x8000FFFFu);

// One row of the parameterised test: how the host is made hostile, and the startup result,
// registration result and component count the library must give under it.
struct HostileCase
{
    const char* name;
    HostOptions options;
    int32_t startupResult;
    int32_t registerResult;
    size_t components; ///< components that still reach the host
};

// Builds options where each listed interface ID's query gets the given answer. A repeated ID keeps
// its last answer, since map assignment overwrites. Creations and forced results stay at their
// defaults.
HostOptions queries(std::initializer_list<std::pair<acfIID, Answer>> answers)
{
    HostOptions options;
    for (const auto& [iid, answer] : answers)
        options.queryAnswers[iid] = answer;
    return options;
}

// Same as queries, but the answers apply to objects the library asks the host to create rather
// than to interfaces it queries.
HostOptions creations(std::initializer_list<std::pair<acfIID, Answer>> answers)
{
    HostOptions options;
    for (const auto& [iid, answer] : answers)
        options.creationAnswers[iid] = answer;
    return options;
}

// Forces one result onto every named host method. Names take the "Interface.Method" form used by
// the options map, and every listed method gets the same result.
HostOptions forced(std::initializer_list<const char*> methods, int32_t result)
{
    HostOptions options;
    for (const char* method : methods)
        options.forcedResults[method] = result;
    return options;
}

// Cases where the definition is refused or null still expect 2 components, because the description
// reached the host before the definition was asked for. Cases that break creation or description
// calls expect 0. Names become test-name suffixes, so they must stay unique.
std::vector<HostileCase> hostileCases()
{
    return {
        {"RefusesPluginDefinition", queries({{IID_PluginDefinition, Answer::refuse}}), 0, -20004, 2},
        {"NullPluginDefinition", queries({{IID_PluginDefinition, Answer::succeedWithNull}}), 0, -20004, 2},
        // The 0x80000005 thrown by the proxies' constructors stays inside the library.
        {"NullObjectCreator", queries({{IID_ObjectCreator, Answer::succeedWithNull}}), kUnexpected, -20042,
         0},
        {"NoObjectCreator", queries({{IID_ObjectCreator, Answer::refuse}}), 0, -20004, 0},
        {"RefusesEveryCreation",
         creations({{IID_HostServices_V1, Answer::refuse},
                    {IID_HostServices_V2, Answer::refuse},
                    {IID_HostServices_V3, Answer::refuse},
                    {IID_Collection, Answer::refuse},
                    {IID_EffectDescriptor_V1, Answer::refuse},
                    {IID_ComponentDescriptor_V1, Answer::refuse},
                    {IID_PropertyMap_V1, Answer::refuse}}),
         0, -20004, 0},
        {"NullEveryCreation",
         creations({{IID_HostServices_V1, Answer::succeedWithNull},
                    {IID_Collection, Answer::succeedWithNull},
                    {IID_EffectDescriptor_V1, Answer::succeedWithNull},
                    {IID_ComponentDescriptor_V1, Answer::succeedWithNull},
                    {IID_PropertyMap_V1, Answer::succeedWithNull}}),
         0, -20004, 0},
        {"RefusesEffectDescriptor", creations({{IID_EffectDescriptor_V1, Answer::refuse}}), 0, 0, 0},
        {"RefusesComponentsAndMaps",
         creations({{IID_ComponentDescriptor_V1, Answer::refuse}, {IID_PropertyMap_V1, Answer::refuse}}), 0,
         0, 0},
        {"RefusesPropertyMapsOnly", creations({{IID_PropertyMap_V1, Answer::refuse}}), 0, 0, 2},
        {"NullDescriptionHostAndDefinition",
         queries(
             {{IID_DescriptionHost, Answer::succeedWithNull}, {IID_HostDefinition, Answer::succeedWithNull}}),
         0, 0, 2},
        {"NullFeatureInformation", queries({{IID_FeatureInfo, Answer::succeedWithNull}}), 0, 0, 2},
        {"RefusesLaterVersions",
         queries({{IID_EffectDescriptor_V2, Answer::refuse},
                  {IID_ComponentDescriptor_V2, Answer::refuse},
                  {IID_ComponentDescriptor_V3, Answer::refuse},
                  {IID_PropertyMap_V2, Answer::refuse},
                  {IID_PropertyMap_V3, Answer::refuse}}),
         0, 0, 2},
        // Results of the individual description calls are not checked: a refusal only leaves that
        // item out.
        {"FailsEveryDescriptionCall",
         forced({"Collection.AddEffect", "Collection.SetManufacturerName", "Collection.AddPackageName",
                 "Collection.SetPackageVersion", "EffectDescriptor.AddName", "EffectDescriptor.AddCategory",
                 "EffectDescriptor.AddProcPtr", "EffectDescriptor.AddComponent",
                 "ComponentDescriptor.AddAudioIn", "ComponentDescriptor.AddAudioOut",
                 "ComponentDescriptor.AddAudioBufferLength", "ComponentDescriptor.AddDataInPort",
                 "ComponentDescriptor.AddMIDINode", "ComponentDescriptor.AddPrivateData",
                 "ComponentDescriptor.AddProcessProc_Native", "PropertyMap.AddProperty"},
                -20009),
         0, 0, 0},
        {"FailsFeatureLevel", forced({"FeatureInfo.SupportLevel"}, -20009), 0, 0, 2},
        {"FailsFeatureMap", forced({"FeatureInfo.AcquireProperties"}, -20009), 0, 0, 0},
        {"FailsFeatureLookup", forced({"DescriptionHost.AcquireFeatureProperties"}, -20009), 0, 0, 2},
        {"FailsTraceAndAssert", forced({"HostServices.Trace", "HostServices.HandleAssertFailure"}, -20009), 0,
         0, 2},
    };
}

// Empty fixture: all the variation comes from the HostileCase parameter.
class HostileHost : public testing::TestWithParam<HostileCase>
{
};

TEST_P(HostileHost, AnswersWithCodesAndReleasesEverything)
{
    const HostileCase& c = GetParam();
    // A single loaded library shared by all tests. The assertion ends the test early, rather than
    // calling into an unloaded library.
    PluginLibrary& library = GlidraTest::pluginLibrary();
    ASSERT_TRUE(library.isLoaded());
    const DescribeResult result = runDescribe(library, c.options);
    EXPECT_EQ(result.startupResult, c.startupResult);
    EXPECT_EQ(result.registerResult, c.registerResult);
    // The definition must be handed back exactly when registration returns 0, so every failing
    // case must also leave the host without one.
    EXPECT_EQ(result.gotPluginDefinition, c.registerResult == 0);
    // Sums components across all effects, because the case table counts components rather than
    // effects.
    size_t components = 0;
    for (const auto& effect : result.description.effects)
        components += effect.components.size();
    EXPECT_EQ(components, c.components);
    // Shutdown and the unload query must succeed whatever went wrong earlier, and no reference may
    // stay held; the leaks are printed on failure.
    EXPECT_EQ(result.shutdownResult, 0);
    EXPECT_EQ(result.canUnloadNowResult, 0);
    EXPECT_TRUE(result.leaks.empty()) << testing::PrintToString(result.leaks);
}

// Each instance is named after its case, so a failure shows which hostile host caused it.
INSTANTIATE_TEST_SUITE_P(Hosts, HostileHost, testing::ValuesIn(hostileCases()),
                         [](const testing::TestParamInfo<HostileCase>& info)
                         { return std::string(info.param.name); });

TEST(FailingRegistration, SurfacesItsCodeAndTrace)
{
    PluginLibrary& library = GlidraTest::pluginLibrary();
    ASSERT_TRUE(library.isLoaded());
    HostOptions options;
    options.queryAnswers[IID_PluginDefinition] = Answer::refuse;
    const DescribeResult result = runDescribe(library, options);
    EXPECT_EQ(result.registerResult, -20004);
    // Exactly two traces: the checked result throwing inside the library, then the registration
    // entry point catching it.
    ASSERT_EQ(result.traces.size(), 2u);
    EXPECT_EQ(result.traces[0].priority, 0x04000000);
    EXPECT_EQ(result.traces[0].message, "AAX_CheckedResult - throwing AAX_ERROR_NULL_OBJECT (-20004)");
    EXPECT_EQ(result.traces[1].priority, 0x08000000);
    EXPECT_EQ(result.traces[1].message, "AAXRegisterPlugin exception caught: AAX_ERROR_NULL_OBJECT (-20004)");
    // The description itself still reached the host before the definition was asked for.
    ASSERT_EQ(result.description.effects.size(), 1u);
    EXPECT_EQ(result.description.effects[0].id, "com.orvane.TonvaleGlidra");
}

TEST(FailingRegistration, ConstructorExceptionStaysInsideAndIsTraced)
{
    // Started on a sound host, which then breaks: its object-creation query answers success with a
    // null pointer, so the collection proxy's constructor throws 0x80000005 inside the library.
    PluginLibrary& library = GlidraTest::pluginLibrary();
    ASSERT_TRUE(library.isLoaded());
    // The session is driven by hand rather than through runDescribe, so the host can be broken
    // between a successful startup and registration.
    HostSession session;
    ASSERT_EQ(library.startup(session.hostObject()), 0);
    session.options().queryAnswers[IID_ObjectCreator] = Answer::succeedWithNull;
    // Preset to a non-null value so the check below proves the library itself wrote null on
    // failure.
    IACFUnknown* definition = reinterpret_cast<IACFUnknown*>(0x1);
    EXPECT_EQ(library.registerPlugin(session.hostObject(), &definition), -20042);
    EXPECT_EQ(definition, nullptr);
    const auto traces = session.recorder().traces();
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0].priority, 0x08000000);
    EXPECT_EQ(traces[0].message, "AAXRegisterPlugin exception caught: unknown");
    // Host references are released after shutdown and before the leak check; otherwise the
    // session's own references would be reported.
    EXPECT_EQ(library.shutdown(session.hostObject()), 0);
    session.releaseHostReferences();
    EXPECT_TRUE(session.leaks().empty()) << testing::PrintToString(session.leaks());
}

TEST(FailingRegistration, DuplicateEffectIsOnlyLeftOut)
{
    // A host that already knows the effect refuses AddEffect; the description's results are not
    // checked, so registration still succeeds and simply carries no effect.
    PluginLibrary& library = GlidraTest::pluginLibrary();
    ASSERT_TRUE(library.isLoaded());
    // Only AddEffect is forced to fail; every other description call succeeds.
    const DescribeResult result = runDescribe(library, forced({"Collection.AddEffect"}, -20035));
    EXPECT_EQ(result.registerResult, 0);
    EXPECT_TRUE(result.description.effects.empty());
    bool sawAddEffect = false;
    // The recorded call log names methods without the interface prefix that forced results use.
    // Arguments are stored as printed text, so strings keep their quotes.
    for (const auto& call : result.calls)
        if (call.method == "AddEffect")
        {
            sawAddEffect = true;
            EXPECT_EQ(call.arguments[0], "\"com.orvane.TonvaleGlidra\"");
            EXPECT_EQ(call.result, -20035);
        }
    EXPECT_TRUE(sawAddEffect);
    EXPECT_TRUE(result.leaks.empty());
}

TEST(LeakCheck, ReportsAReferenceTheCallerKept)
{
    // The host's own check, shown on a reference deliberately kept.
    HostSession session;
    // Receives a DescriptionHost reference that the test keeps on purpose, so the leak check has
    // something to find.
    void* kept = nullptr;
    ASSERT_EQ(session.hostObject()->QueryInterface(IID_DescriptionHost, &kept), 0);
    // The session's own references go first, so the only one left is the kept reference.
    session.releaseHostReferences();
    const auto leaks = session.leaks();
    ASSERT_EQ(leaks.size(), 1u);
    // Leaks read as the object name, its instance number and the outstanding count.
    EXPECT_EQ(leaks[0], "DescriptionHost#1 (count 1)");
    // Dropping the kept reference empties the next report, which shows the list is worked out
    // afresh on each call.
    static_cast<IACFUnknown*>(kept)->Release();
    EXPECT_TRUE(session.leaks().empty());
}
} // namespace
