// The description the built library gives the stand-in host, value by value, with and without the
// host's stem-format feature.

#include "LoadedLibrary.h"

#include "aax/AAX_Properties.h"
#include "host/lib/DescribeRun.h"

#include <gtest/gtest.h>

namespace
{
using namespace Glidra::HostLib;
using Kind = FieldSnapshot::Kind;

// Per component, the values the description must carry: expectComponent compares stem with both
// properties 51 and 52, nativeId with property 13 and audioSuiteId with property 14.
struct ExpectedComponent
{
    int32_t stem; ///< input and output alike
    uint32_t nativeId;
    uint32_t audioSuiteId;
};
// The two components the library can describe; a variant lists them in the order the description
// must hold them, mono before stereo.
constexpr ExpectedComponent kMono{0x00000001, 0x6A636262u, 0x6A796262u};
constexpr ExpectedComponent kStereo{0x00010002, 0x6A636363u, 0x6A796363u};

// One run of the parameterised test: name becomes the instance's suffix, options go to
// runDescribe, and components is the exact, ordered list of components expected.
struct HostVariant
{
    const char* name;
    HostOptions options;
    std::vector<ExpectedComponent> components;
};

// Host options that keep every default except the stem feature, which answers for the given
// formats only.
HostOptions limitedTo(std::vector<int32_t> formats)
{
    HostOptions options;
    options.stemFeature.mode = StemFeatureOptions::Mode::limited;
    options.stemFeature.formats = std::move(formats);
    return options;
}

// Seven hosts. With every format, with the feature off, or with no description host, both
// components are expected. With a limited feature, only the component whose stem is among the
// listed formats is expected: FeatureStereoAndSurround lists three formats yet expects kStereo
// alone, and FeatureSurroundOnly expects none.
std::vector<HostVariant> hostVariants()
{
    HostOptions noFeature;
    noFeature.stemFeature.mode = StemFeatureOptions::Mode::off;
    HostOptions noDescriptionHost;
    noDescriptionHost.offerDescriptionHost = false;
    return {
        {"FeatureWithEveryFormat", {}, {kMono, kStereo}},
        {"NoStemFeature", noFeature, {kMono, kStereo}},
        {"NoDescriptionHost", noDescriptionHost, {kMono, kStereo}},
        {"FeatureStereoOnly", limitedTo({0x00010002}), {kStereo}},
        {"FeatureMonoOnly", limitedTo({0x00000001}), {kMono}},
        {"FeatureStereoAndSurround", limitedTo({0x00010002, 0x00060006, 0x000C0008}), {kStereo}},
        {"FeatureSurroundOnly", limitedTo({0x000C0008}), {}},
    };
}

class Description : public testing::TestWithParam<HostVariant>
{
};

// Checks one component: its nine processing-context fields in order, then exactly one native
// process procedure with eight properties in order and no pointer properties. An ASSERT failing
// here leaves only this helper, so the caller still checks the remaining components.
void expectComponent(const ComponentSnapshot& component, const ExpectedComponent& expected,
                     const PluginLibrary& library)
{
    // The processing context, field by field, in registration order.
    const struct
    {
        Kind kind;
        int64_t a;
        int64_t b;
        const char* text;
    } fields[] = {
        {Kind::audioIn, 0, 0, ""},
        {Kind::audioOut, 0, 0, ""},
        {Kind::audioBufferLength, 0, 0, ""},
        {Kind::dataInPort, 4, 1, ""},
        {Kind::midiNode, 0, 0xFFFF, "Tonvale Glidra"},
        {Kind::privateData, 8, 0, ""},
        {Kind::privateData, 4, 0, ""},
        {Kind::privateData, 8, 0, ""},
        {Kind::privateData, 8, 0, ""},
    };
    // Asserted first so that the loop below never indexes past the snapshot's fields.
    ASSERT_EQ(component.fields.size(), std::size(fields));
    for (size_t i = 0; i < std::size(fields); ++i)
    {
        SCOPED_TRACE(testing::Message() << "field " << i);
        // The index must equal the position, so fields are numbered in registration order without
        // gaps.
        EXPECT_EQ(component.fields[i].index, i);
        EXPECT_EQ(component.fields[i].kind, fields[i].kind);
        EXPECT_EQ(component.fields[i].a, fields[i].a);
        EXPECT_EQ(component.fields[i].b, fields[i].b);
        EXPECT_EQ(component.fields[i].text, fields[i].text);
    }

    ASSERT_EQ(component.processProcs.size(), 1u);
    const auto& proc = component.processProcs[0];
    EXPECT_EQ(proc.kind, "native");
    // contains checks that the process pointer lies inside the loaded library, not in the host.
    EXPECT_TRUE(library.contains(proc.process));
    EXPECT_EQ(proc.instanceInit, nullptr);
    EXPECT_EQ(proc.background, nullptr);
    EXPECT_NE(proc.id, 0u);
    // Without properties the values below are not there to compare, so the helper stops here.
    ASSERT_TRUE(proc.hasProperties);
    const std::vector<std::pair<int32_t, uint32_t>> properties{
        {11, 0x4F564E5Fu}, // 'OVN_'
        {12, 0x4F476C64u}, // 'OGld'
        {60, 1u},
        {51, static_cast<uint32_t>(expected.stem)},
        {52, static_cast<uint32_t>(expected.stem)},
        {13, expected.nativeId},
        {14, expected.audioSuiteId},
        {304, 1u},
    };
    // Properties are compared by position as well as by number, so their order is part of what is
    // checked.
    ASSERT_EQ(proc.properties.values.size(), properties.size());
    for (size_t i = 0; i < properties.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "property " << properties[i].first);
        EXPECT_EQ(proc.properties.values[i].number, properties[i].first);
        EXPECT_EQ(static_cast<uint32_t>(proc.properties.values[i].value), properties[i].second);
    }
    EXPECT_TRUE(proc.properties.pointers.empty());
}

TEST_P(Description, MatchesTheProductValueByValue)
{
    const HostVariant& variant = GetParam();
    PluginLibrary& library = GlidraTest::pluginLibrary();
    ASSERT_TRUE(library.isLoaded());
    const DescribeResult result = runDescribe(library, variant.options);

    EXPECT_EQ(result.startupResult, 0);
    EXPECT_EQ(result.registerResult, 0);
    EXPECT_TRUE(result.gotPluginDefinition);
    const auto& d = result.description;
    EXPECT_EQ(d.manufacturer, std::optional<std::string>("Orvane"));
    EXPECT_EQ(d.packageNames, (std::vector<std::string>{"Glidra", "Tonvale Glidra"}));
    EXPECT_EQ(d.packageVersion, std::optional<uint32_t>(0x00010004u));
    // The collection and the effect carry no property map of their own.
    EXPECT_FALSE(d.properties.has_value());

    ASSERT_EQ(d.effects.size(), 1u);
    const auto& effect = d.effects[0];
    EXPECT_EQ(effect.id, "com.orvane.TonvaleGlidra");
    EXPECT_EQ(effect.names, std::vector<std::string>{"Tonvale Glidra"});
    EXPECT_EQ(effect.categories, std::vector<uint32_t>{4u});
    EXPECT_TRUE(effect.meters.empty());
    EXPECT_FALSE(effect.properties.has_value());

    // GUI creation first, then effect-parameters creation; both functions of the library.
    ASSERT_EQ(effect.procPtrs.size(), 2u);
    EXPECT_EQ(effect.procPtrs[0].kind, 1);
    EXPECT_EQ(effect.procPtrs[1].kind, 0);
    EXPECT_TRUE(library.contains(effect.procPtrs[0].pointer));
    EXPECT_TRUE(library.contains(effect.procPtrs[1].pointer));
    // Both must be distinct functions of the library, not one entry reused.
    EXPECT_NE(effect.procPtrs[0].pointer, effect.procPtrs[1].pointer);

    // Asserted so that the loop indexes only components that exist; each is traced by its
    // position.
    ASSERT_EQ(effect.components.size(), variant.components.size());
    for (size_t i = 0; i < variant.components.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "component " << i);
        expectComponent(effect.components[i], variant.components[i], library);
    }
    // When both components are described they share the one process function.
    if (effect.components.size() == 2)
    {
        EXPECT_EQ(effect.components[0].processProcs[0].process, effect.components[1].processProcs[0].process);
    }

    // The run must end quietly: no traces or assertions from the library, shutdown and
    // canUnloadNow answering 0, and no host object left referenced, printed in full on failure.
    EXPECT_TRUE(result.traces.empty());
    EXPECT_TRUE(result.assertions.empty());
    EXPECT_EQ(result.shutdownResult, 0);
    EXPECT_EQ(result.canUnloadNowResult, 0);
    EXPECT_TRUE(result.leaks.empty()) << testing::PrintToString(result.leaks);
}

// Instances are named after the variant, such as
// Hosts/Description.MatchesTheProductValueByValue/NoStemFeature.
INSTANTIATE_TEST_SUITE_P(Hosts, Description, testing::ValuesIn(hostVariants()),
                         [](const testing::TestParamInfo<HostVariant>& info)
                         { return std::string(info.param.name); });

// Counts the host calls a description makes with the stem feature limited to one format.
TEST(DescriptionLookups, StemFeatureIsAskedPerFormatAndEveryMapIsGivenBack)
{
    PluginLibrary& library = GlidraTest::pluginLibrary();
    ASSERT_TRUE(library.isLoaded());
    const DescribeResult result = runDescribe(library, limitedTo({0x00010002}));
    size_t featureAcquisitions = 0;
    size_t mapAcquisitions = 0;
    for (const auto& call : result.calls)
    {
        // Each comparison adds 1 or 0, so these count matching calls.
        featureAcquisitions += call.method == "AcquireFeatureProperties";
        mapAcquisitions += call.method == "AcquireProperties";
    }
    // One feature for the whole description; a fresh map for each of the two look-ups of every one of
    // the 18 x 18 candidate pairs.
    EXPECT_EQ(featureAcquisitions, 1u);
    // 2 × 18 × 18 = 648 map acquisitions.
    EXPECT_EQ(mapAcquisitions, 2u * 18u * 18u);
    EXPECT_TRUE(result.leaks.empty());
}
} // namespace
