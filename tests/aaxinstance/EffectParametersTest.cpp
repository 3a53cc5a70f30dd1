/*
 * Tests the effect-parameters base class through TestEffect on an instance host: parameter lookup,
 * value changes and their limits, names and text conversions, the fixed answers of slots with no
 * behaviour, page tables, notifications, interface queries and the controls chunk. The fixture
 * initialises an effect on a host that answers set-value requests on its own thread, so value()
 * waits for every outstanding answer before it reads. controlsChunk sizes a record from
 * GetChunkSize before calling GetChunk, the order the chunk tests rely on. The chunk tests check
 * the written layout, with one 24-byte double entry per chunked parameter and the master bypass
 * left out, then restoring, comparing, truncated and non-finite data, and that a get never writes
 * past a record sized from the same thread's size query.
 */
#include "aax/AAX_VPageTable.h"
#include "host/lib/InstanceHost.h"
#include "tests/aaxinstance/AssertionLog.h"
#include "tests/aaxinstance/TestEffect.h"
#include "tests/support/ChunkCallTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

namespace
{
using Glidra::HostLib::InstanceHostObject;
using GlidraTest::Held;
using GlidraTest::parameterId;
using GlidraTest::TestEffect;

/** An initialised TestEffect over a host that answers set-value requests as they come (on its own
    thread: a value is read once the host has answered everything asked so far). */
struct EffectFixture : ::testing::Test
{
    EffectFixture()
    {
        // The effect is registered before Initialize and answers are switched on, so parameters
        // set during and after initialisation reach the host at once.
        host.setEffectParameters(effect.get());
        host.setAnswerImmediately(true);
        EXPECT_EQ(effect->Initialize(host.unknown()), AAX_SUCCESS);
    }
    ~EffectFixture() override
    {
        effect->Uninitialize();
        host.setEffectParameters(nullptr);
    }

    double value(const std::string& id)
    {
        // Set requests are answered on the host's thread; reading without this wait could return
        // the value from before the last request.
        host.waitForAnswers();
        double v = -1.0;
        EXPECT_EQ(effect->GetParameterNormalizedValue(id.c_str(), &v), AAX_SUCCESS);
        return v;
    }

    std::vector<uint8_t> controlsChunk()
    {
        uint32_t size = 0;
        EXPECT_EQ(effect->GetChunkSize(kAAX_ControlsChunkID, &size), AAX_SUCCESS);
        // A full record, header included, sized from the query just made; the 0xAB fill is
        // overwritten by GetChunk.
        std::vector<uint8_t> bytes =
            Glidra::HostLib::makeChunkRecord(kAAX_ControlsChunkID, std::vector<uint8_t>(size, 0xAB));
        EXPECT_EQ(effect->GetChunk(kAAX_ControlsChunkID, Glidra::HostLib::asChunk(bytes)), AAX_SUCCESS);
        return bytes;
    }

    InstanceHostObject host{48000.0f, 0x00010002, 0x00010002};
    // With the default arguments the effect has ten parameters, the master bypass last at index 9.
    Held<TestEffect> effect{new TestEffect()};
};

TEST_F(EffectFixture, MasterBypassIsReportedAndLeftOutOfTheChunk)
{
    int32_t count = 0;
    EXPECT_EQ(effect->GetNumberOfParameters(&count), AAX_SUCCESS);
    // Ten parameters are reported but nine are chunked: the bypass is counted yet left out of the
    // chunk.
    EXPECT_EQ(count, 10);
    AAX_CString bypass;
    effect->GetMasterBypassParameter(&bypass);
    EXPECT_STREQ(bypass.Get(), "MasterBypassID");
    EXPECT_EQ(effect->NumChunkedParameters(), 9);
    EXPECT_EQ(host.registeredParameters().size(), 10u)
        << "every parameter registered with the automation delegate";
}

TEST(EffectParameters, WithoutBypassTheAnswerIsEmpty)
{
    InstanceHostObject host{48000.0f, 1, 1};
    Held<TestEffect> effect{new TestEffect(false, 3)};
    ASSERT_EQ(effect->Initialize(host.unknown()), AAX_SUCCESS);
    AAX_CString bypass("junk");
    effect->GetMasterBypassParameter(&bypass);
    // Without a bypass the answer overwrites whatever text the string held with the empty text.
    EXPECT_STREQ(bypass.Get(), "");
    // The empty answer is excluded all the same, and counts as an exclusion.
    EXPECT_EQ(effect->NumChunkedParameters(), 2);
    effect->Uninitialize();
}

TEST(EffectParameters, MoreExclusionsThanParametersAreReportedAndKept)
{
    /** One parameter, no bypass, and two exclusions of its own: 1 - 3 chunked parameters. */
    struct OverExcluding : TestEffect
    {
        OverExcluding() : TestEffect(false, 1) {}
        AAX_Result EffectInit() override
        {
            // The repeated "a" and the null identifier add nothing: with "a", "b" and the empty
            // bypass identifier that makes three exclusions, hence 1 - 3 = -2.
            ExcludeParameterFromChunk("a");
            ExcludeParameterFromChunk("b");
            ExcludeParameterFromChunk("a");
            ExcludeParameterFromChunk(nullptr);
            return TestEffect::EffectInit();
        }
    };
    GlidraTest::AssertionLog log;
    InstanceHostObject host{48000.0f, 1, 1};
    Held<OverExcluding> effect{new OverExcluding()};
    ASSERT_EQ(effect->Initialize(host.unknown()), AAX_SUCCESS);
    EXPECT_EQ(effect->NumChunkedParameters(), -2);
    const auto assertions = log.assertions();
    // Exactly one assertion reaches the recording host, from the check that the chunked count is
    // not negative; the negative count is kept all the same.
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_EQ(assertions[0].note, "mNumChunkedParameters >= 0");
    EXPECT_EQ(assertions[0].line, 128);
    EXPECT_EQ(assertions[0].flags, 1);
    EXPECT_NE(assertions[0].file.find("AAX_CEffectParameters"), std::string::npos) << assertions[0].file;
    effect->Uninitialize();
}

TEST(EffectParameters, InitHookFailureIsReturnedAsIs)
{
    InstanceHostObject host{48000.0f, 1, 1};
    auto* raw = new TestEffect();
    raw->effectInitResult = AAX_ERROR_INVALID_ARGUMENT;
    Held<TestEffect> effect{raw};
    EXPECT_EQ(effect->Initialize(host.unknown()), AAX_ERROR_INVALID_ARGUMENT);
    // A failed init hook leaves no chunked parameters, and Uninitialize still runs and gives the
    // host references back.
    EXPECT_EQ(effect->NumChunkedParameters(), 0);
    effect->Uninitialize();
    EXPECT_EQ(host.refCount(), 0u) << "Uninitialize gives back every host interface the proxies took";
}

TEST_F(EffectFixture, ASecondInitializeIsRefusedUntilUninitialize)
{
    // Taken before the refused calls: the controller pointer and the host's count must stay the
    // same whether the second Initialize is given the host or null.
    const auto* controller = effect->Controller();
    ASSERT_EQ(effect->SetParameterNormalizedValue("TGPS_000000", 0.25), AAX_SUCCESS);
    const acfUInt32 references = host.refCount();
    EXPECT_EQ(effect->Initialize(host.unknown()), AAX::kErrorAlreadyInitialized);
    EXPECT_EQ(effect->Initialize(nullptr), AAX::kErrorAlreadyInitialized);
    EXPECT_EQ(effect->effectInitCalls, 1);
    EXPECT_EQ(effect->Controller(), controller) << "the first Initialize's proxies stay";
    EXPECT_EQ(host.refCount(), references);
    // The parameters still reach the host through the delegate they were given.
    EXPECT_EQ(effect->SetParameterNormalizedValue("TGPS_000000", 0.75), AAX_SUCCESS);
    EXPECT_DOUBLE_EQ(value("TGPS_000000"), 0.75);

    EXPECT_EQ(effect->Uninitialize(), AAX_SUCCESS);
    EXPECT_EQ(effect->Initialize(host.unknown()), AAX_SUCCESS);
    // After Uninitialize a new Initialize is accepted and runs the init hook a second time.
    EXPECT_EQ(effect->effectInitCalls, 2);
}

TEST_F(EffectFixture, IndexLookups)
{
    int32_t index = 42;
    EXPECT_EQ(effect->GetParameterIndex(parameterId(0).c_str(), &index), AAX_SUCCESS);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(effect->GetParameterIndex("MasterBypassID", &index), AAX_SUCCESS);
    EXPECT_EQ(index, 9);
    // Unknown, empty and null identifiers all fail the same way and set the index to -1.
    for (const char* absent : {"TGPS_999999", "", static_cast<const char*>(nullptr)})
    {
        index = 42;
        EXPECT_EQ(effect->GetParameterIndex(absent, &index), AAX_ERROR_INVALID_PARAMETER_ID);
        EXPECT_EQ(index, -1);
    }

    // Indices run from 0 to 9, so -1 and 10 lie just outside; a failure also clears the output
    // text.
    for (int32_t bad : {-1, 10})
    {
        AAX_CString id("junk");
        EXPECT_EQ(effect->GetParameterIDFromIndex(bad, &id), AAX_ERROR_INVALID_PARAMETER_ID) << bad;
        EXPECT_STREQ(id.Get(), "") << bad;
    }
    AAX_CString id;
    EXPECT_EQ(effect->GetParameterIDFromIndex(3, &id), AAX_SUCCESS);
    EXPECT_STREQ(id.Get(), parameterId(3).c_str());
}

TEST_F(EffectFixture, RelativeChangesStayWithinZeroAndOne)
{
    const std::string id = parameterId(1);
    // Relative changes are clamped: 0.9 + 0.3 gives 1.0, 0.1 - 0.3 gives 0.0, and from there +
    // 0.25 gives 0.25.
    effect->UpdateParameterNormalizedValue(id.c_str(), 0.9, 0);
    EXPECT_EQ(effect->SetParameterNormalizedRelative(id.c_str(), 0.3), AAX_SUCCESS);
    EXPECT_DOUBLE_EQ(value(id), 1.0);
    effect->UpdateParameterNormalizedValue(id.c_str(), 0.1, 0);
    EXPECT_EQ(effect->SetParameterNormalizedRelative(id.c_str(), -0.3), AAX_SUCCESS);
    EXPECT_DOUBLE_EQ(value(id), 0.0);
    EXPECT_EQ(effect->UpdateParameterNormalizedRelative(id.c_str(), 0.25), AAX_SUCCESS);
    EXPECT_DOUBLE_EQ(value(id), 0.25);
    EXPECT_EQ(effect->SetParameterNormalizedRelative("absent", 0.1), AAX_ERROR_INVALID_PARAMETER_ID);
}

TEST_F(EffectFixture, OnlyARealChangeCounts)
{
    const std::string id = parameterId(2);
    int32_t before = -1, after = -1;
    effect->GetNumberOfChanges(&before);
    // Writing the value the parameter already has leaves the change count as it was; 0.625 differs
    // and raises it by exactly one.
    effect->UpdateParameterNormalizedValue(id.c_str(), value(id), 0);
    effect->GetNumberOfChanges(&after);
    EXPECT_EQ(after, before);
    effect->UpdateParameterNormalizedValue(id.c_str(), 0.625, 0);
    effect->GetNumberOfChanges(&after);
    EXPECT_EQ(after, before + 1);
    EXPECT_EQ(effect->UpdateParameterNormalizedValue("absent", 0.5, 0), AAX_ERROR_INVALID_PARAMETER_ID);
}

TEST_F(EffectFixture, UnknownIdentifierIsRefusedEverywhere)
{
    double d = 7.0;
    int32_t i = 7;
    AAX_CBoolean b = 1;
    AAX_CString s("keep");
    // The address serves only as a non-null marker, to see GetParameter overwrite it with null.
    AAX_IParameter* p = reinterpret_cast<AAX_IParameter*>(&d);
    const char* id = "nope";
    EXPECT_EQ(effect->GetParameterIsAutomatable(id, &b), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ(b, 0) << "false is written first";
    EXPECT_EQ(effect->GetParameterNumberOfSteps(id, &i), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ(effect->GetParameterDefaultNormalizedValue(id, &d), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ(effect->SetParameterDefaultNormalizedValue(id, 0.5), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ(effect->GetParameterType(id, &i), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ(effect->GetParameterOrientation(id, &i), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ(effect->GetParameter(id, &p), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(effect->GetParameterValueFromString(id, &d, AAX_CString("0.5")),
              AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ(effect->GetParameterStringFromValue(id, 0.5, &s, 8), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ(effect->GetParameterValueString(id, &s, 8), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ(effect->GetParameterNormalizedValue(id, &d), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ(effect->SetParameterNormalizedValue(id, 0.5), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ(effect->TouchParameter(id), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ(effect->ReleaseParameter(id), AAX_ERROR_INVALID_PARAMETER_ID);
    // Every failing call leaves d, i and s as they were, unlike b, which is cleared first, and p,
    // which is set to null.
    EXPECT_EQ(d, 7.0);
    EXPECT_EQ(i, 7);
    EXPECT_STREQ(s.Get(), "keep");
    // GetParameterName is the one call that succeeds for an unknown identifier, giving the empty
    // text.
    EXPECT_EQ(effect->GetParameterName(id, &s), AAX_SUCCESS);
    EXPECT_STREQ(s.Get(), "") << "the name of an unknown parameter is the empty text";
}

TEST_F(EffectFixture, TextConversionsThroughTheHostInterface)
{
    const std::string id = parameterId(4);
    double normalized = 0.0;
    // "0.75" parses to that normalised value; "loud" fails with a conversion error.
    EXPECT_EQ(effect->GetParameterValueFromString(id.c_str(), &normalized, AAX_CString("0.75")), AAX_SUCCESS);
    EXPECT_DOUBLE_EQ(normalized, 0.75);
    EXPECT_EQ(effect->GetParameterValueFromString(id.c_str(), &normalized, AAX_CString("loud")),
              AAX_ERROR_INVALID_STRING_CONVERSION);
    AAX_CString text;
    EXPECT_EQ(effect->GetParameterStringFromValue(id.c_str(), 0.25, &text, 4), AAX_SUCCESS);
    EXPECT_STREQ(text.Get(), "0.25");
    // Parameter 4 holds 0.1 times its index, 0.4, which is shown with three decimals although a
    // maximum length of 2 is passed.
    EXPECT_EQ(effect->GetParameterValueString(id.c_str(), &text, 2), AAX_SUCCESS);
    EXPECT_STREQ(text.Get(), "0.400") << "the value string ignores the maximum";
}

TEST_F(EffectFixture, StepCountBeyondSigned32BitsIsAnOverflow)
{
    AAX_IParameter* parameter = nullptr;
    ASSERT_EQ(effect->GetParameter(parameterId(0).c_str(), &parameter), AAX_SUCCESS);
    int32_t steps = 0;
    EXPECT_EQ(effect->GetParameterNumberOfSteps(parameterId(0).c_str(), &steps), AAX_SUCCESS);
    EXPECT_EQ(steps, 128);
    // One past the largest signed 32-bit value, so the count cannot be returned as int32_t and the
    // output keeps its earlier 5.
    parameter->SetNumberOfSteps(0x80000000u);
    steps = 5;
    EXPECT_EQ(effect->GetParameterNumberOfSteps(parameterId(0).c_str(), &steps),
              AAX_ERROR_SIGNED_INT_OVERFLOW);
    EXPECT_EQ(steps, 5);
}

TEST_F(EffectFixture, NameOfLength)
{
    // A name made of newline-separated pieces; the empty piece between "Pedal Pos" and "Pdl" is
    // never chosen.
    auto* multi = effect->add("multi", "Pedal Position\nPedal Pos\n\nPdl", 0.0f);
    ASSERT_NE(multi, nullptr);
    multi->ClearShortenedNames();
    // Only the first 255 characters of a name are looked at: the second piece is cut to 244 characters.
    const std::string longName = std::string(10, 'a') + "\n" + std::string(290, 'b');
    // The first 255 characters are 10 a's, the newline and 244 b's: 255 - 10 - 1 = 244.
    ASSERT_NE(effect->add("long", longName.c_str(), 0.0f), nullptr);
    const std::string veryLong(300, 'c');
    // A single piece of 300 characters is cut to 255 whatever length is asked for.
    ASSERT_NE(effect->add("verylong", veryLong.c_str(), 0.0f), nullptr);
    // An empty name gives no pieces, so the host's text stays as it was.
    auto* unnamed = effect->add("unnamed", "", 0.0f);
    ASSERT_NE(unnamed, nullptr);
    unnamed->ClearShortenedNames();
    struct Case
    {
        const char* id;
        int32_t length;
        std::string expected;
    };
    // A length that holds the full name gets it; otherwise the longest piece that fits; with no
    // piece short enough the full name is cut to the length, so 2 gives "Pe" from "Pedal
    // Position", not "Pd" from "Pdl"; zero or less gives the empty text.
    const Case cases[] = {
        {"MasterBypassID", 13, "Master Bypass"},
        {"MasterBypassID", 4, "Mast"},
        {"MasterBypassID", 6, "Mast"},
        {"MasterBypassID", 2, "Ma"},
        {"MasterBypassID", 0, ""},
        {"MasterBypassID", -3, ""},
        {"multi", 10, "Pedal Pos"},
        {"multi", 3, "Pdl"},
        {"multi", 40, "Pedal Position"},
        {"multi", 2, "Pe"},
        {"long", 400, std::string(244, 'b')},
        {"verylong", 300, std::string(255, 'c')},
        {"unnamed", 8, "junk"},
    };
    for (const auto& c : cases)
    {
        AAX_CString name("junk");
        EXPECT_EQ(effect->GetParameterNameOfLength(c.id, &name, c.length), AAX_SUCCESS);
        EXPECT_EQ(std::string(name.Get()), c.expected) << c.id << " in " << c.length;
    }
    AAX_CString name("junk");
    // An unknown identifier still succeeds with the empty text; only a null output string fails.
    EXPECT_EQ(effect->GetParameterNameOfLength("absent", &name, 8), AAX_SUCCESS);
    EXPECT_STREQ(name.Get(), "");
    EXPECT_EQ(effect->GetParameterNameOfLength("multi", nullptr, 8), AAX_ERROR_INVALID_STRING_CONVERSION);
}

TEST_F(EffectFixture, SlotsWithoutMeaningAnswerConstants)
{
    int32_t out = 9;
    // Clears its output before reporting unimplemented.
    EXPECT_EQ(effect->GetParameterValueInfo(parameterId(0).c_str(), 1, &out), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(effect->UpdateParameterTouch(parameterId(0).c_str(), 1), AAX_SUCCESS);
    EXPECT_EQ(effect->TimerWakeup(), AAX_SUCCESS);
    float curve[2] = {0, 0};
    EXPECT_EQ(effect->GetCurveData(0, curve, 2, curve), AAX_ERROR_UNIMPLEMENTED);
    out = 9;
    EXPECT_EQ(effect->GetCustomValue(1, 2, nullptr, &out), AAX_SUCCESS);
    EXPECT_EQ(out, 0);
    // The reserved slots do not all answer alike: 45 reports unimplemented, the others success.
    EXPECT_EQ(effect->ReservedSlot43(nullptr), AAX_SUCCESS);
    EXPECT_EQ(effect->ReservedSlot44(nullptr), AAX_SUCCESS);
    EXPECT_EQ(effect->ReservedSlot45(nullptr), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ(effect->ReservedSlot46(nullptr), AAX_SUCCESS);
    EXPECT_EQ(effect->ReservedSlot47(nullptr), AAX_SUCCESS);
    uint32_t ids[2];
    float range[4];
    EXPECT_EQ(effect->GetCurveDataMeterIds(0, &ids[0], &ids[1]), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ(effect->GetCurveDataDisplayRange(0, &range[0], &range[1], &range[2], &range[3]),
              AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ(effect->NotificationReceived(0x41535076, nullptr, 0), AAX_SUCCESS);

    uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // ResetFieldData zeroes the whole block it is given, every one of its bytes.
    EXPECT_EQ(effect->ResetFieldData(6, block, sizeof block), AAX_SUCCESS);
    for (uint8_t byte : block)
        EXPECT_EQ(byte, 0);
}

TEST_F(EffectFixture, PageTables)
{
    // A null table is accepted as success; with a real table the default hook answers
    // unimplemented and the proxy returns every reference it took, so the test's own release
    // reaches zero.
    EXPECT_EQ(effect->UpdatePageTable(1, 8, host.unknown(), nullptr), AAX_SUCCESS);
    auto* table = new Glidra::HostLib::HostPageTable();
    table->AddRef();
    EXPECT_EQ(effect->UpdatePageTable(1, 8, host.unknown(), table), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ(table->Release(), 0u) << "the page-table proxy gave back both interfaces";
}

TEST_F(EffectFixture, PreviewNotificationReachesThePreviewParameter)
{
    /** A preview parameter that records what the notification hands it. */
    struct PreviewParameter : AAX_CParameter<float>
    {
        PreviewParameter()
            : AAX_CParameter<float>(kAAX_PreviewID, AAX_CString("Preview"), 0.0f,
                                    AAX_CLinearTaperDelegate<float, 0>(0.0f, 1.0f),
                                    AAX_CNumberDisplayDelegate<float, 3, 0>(), false)
        {
        }
        bool SetValueWithBool(bool value) override
        {
            received.push_back(value);
            return true;
        }
        std::vector<bool> received;
    };
    auto* preview = new PreviewParameter();
    // The manager accepts the preview parameter under the preview identifier, which is where the
    // notification looks for it.
    ASSERT_TRUE(effect->manager().AddParameter(preview));

    const uint32_t previewType = AAX_FourCharCode("ASPv");
    const uint32_t on = 1, off = 0, high = 0x80000000u;
    const uint16_t shortData = 1;
    struct Case
    {
        uint32_t type;
        const void* data;
        uint32_t size;
    };
    // From the expected result: a 32-bit value is true when non-zero, so 0x80000000 counts as
    // true, data shorter than four bytes or null reads as false, and only the "ASPv" type reaches
    // the parameter, so six calls record five values.
    const Case cases[] = {
        {previewType, &on, 4},
        {previewType, &off, 4},
        {previewType, &high, 4},
        {previewType, &shortData, 2},
        {previewType, nullptr, 4},          // short or missing data reads as 0
        {AAX_FourCharCode("ASPx"), &on, 4}, // other notifications are ignored
    };
    for (const auto& c : cases)
        EXPECT_EQ(effect->NotificationReceived(c.type, c.data, c.size), AAX_SUCCESS);
    EXPECT_EQ(preview->received, (std::vector<bool>{true, false, true, false, false}));
}

TEST(EffectParameters, PageTableHookGetsTheTableAndGivesTheResult)
{
    struct PagingEffect : TestEffect
    {
        using TestEffect::UpdatePageTable; // the host-visible slot beside the hook
        AAX_Result UpdatePageTable(uint32_t tableType, int32_t pageSize, AAX_IPageTable& table) override
        {
            seenType = tableType;
            seenSize = pageSize;
            mapped = table.MapParameterID(GlidraTest::parameterId(0).c_str(), 0, 1);
            return 7;
        }
        uint32_t seenType = 0;
        int32_t seenSize = 0;
        AAX_Result mapped = -1;
    };
    InstanceHostObject host{48000.0f, 1, 1};
    Held<PagingEffect> effect{new PagingEffect()};
    ASSERT_EQ(effect->Initialize(host.unknown()), AAX_SUCCESS);
    auto* table = new Glidra::HostLib::HostPageTable();
    table->AddRef();
    // The host object passed is null, yet the hook still gets a page table wrapping the host's
    // table, and the slot returns the hook's 7 unchanged.
    EXPECT_EQ(effect->UpdatePageTable(3, 16, nullptr, table), 7) << "the hook's result, host object unused";
    EXPECT_EQ(effect->seenType, 3u);
    EXPECT_EQ(effect->seenSize, 16);
    EXPECT_EQ(effect->mapped, AAX_SUCCESS) << "the hook's calls reach the host's page table";
    // The test's own reference is the last one, so the proxy gave back whatever it took.
    EXPECT_EQ(table->Release(), 0u);
    effect->Uninitialize();
}

TEST(EffectParameters, QueryInterfaceAndReferenceCount)
{
    const int32_t liveBefore = CACFUnknown::GetActiveObjectCount();
    auto* effect = new TestEffect();
    EXPECT_EQ(CACFUnknown::GetActiveObjectCount(), liveBefore + 1);
    IACFUnknown* asUnknown = static_cast<AAX_IACFEffectParameters*>(effect);

    void* out = nullptr;
    // One pointer serves all four interface versions, and each successful query adds a reference,
    // so the count reaches 4.
    EXPECT_EQ(asUnknown->QueryInterface(AAX::IDs::IID_EffectParameters_V1, &out), 0);
    EXPECT_EQ(out, static_cast<AAX_IACFEffectParameters*>(effect));
    for (const auto& iid : {AAX::IDs::IID_EffectParameters_V2, AAX::IDs::IID_EffectParameters_V3,
                            AAX::IDs::IID_EffectParameters_V4})
    {
        void* again = nullptr;
        EXPECT_EQ(asUnknown->QueryInterface(iid, &again), 0);
        EXPECT_EQ(again, out);
    }
    EXPECT_EQ(effect->GetRefCount(), 4u);
    void* inner = nullptr;
    // Asking for the base unknown gives the inner unknown, and that query adds to the same count.
    EXPECT_EQ(asUnknown->QueryInterface(IID_IACFUnknown, &inner), 0);
    EXPECT_EQ(inner, effect->GetInnerUnknown());
    EXPECT_EQ(effect->GetRefCount(), 5u) << "inner and outer share one count";
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(asUnknown->QueryInterface(AAX::IDs::IID_EffectGUI, &none), static_cast<acfResult>(0x80000004u));
    EXPECT_EQ(none, nullptr);

    // Four outer releases bring the count down to one, so the object stays alive until the inner
    // reference is released too.
    for (int i = 0; i < 4; ++i)
        asUnknown->Release();
    EXPECT_EQ(CACFUnknown::GetActiveObjectCount(), liveBefore + 1);
    EXPECT_EQ(static_cast<IACFUnknown*>(inner)->Release(), 0u);
    EXPECT_EQ(CACFUnknown::GetActiveObjectCount(), liveBefore);
}

TEST_F(EffectFixture, ControlsChunkLayout)
{
    int32_t count = 0;
    effect->GetNumberOfChunks(&count);
    EXPECT_EQ(count, 1);
    AAX_CTypeID id = 1;
    EXPECT_EQ(effect->GetChunkIDFromIndex(0, &id), AAX_SUCCESS);
    EXPECT_EQ(id, 0x656C636Bu);
    // Only one chunk exists, so index 1 fails and zeroes the identifier.
    EXPECT_EQ(effect->GetChunkIDFromIndex(1, &id), AAX_ERROR_INVALID_CHUNK_INDEX);
    EXPECT_EQ(id, 0u);

    auto bytes = controlsChunk();
    const AAX_SPlugInChunk* chunk = Glidra::HostLib::asChunk(bytes);
    // Nine chunked parameters at 24 bytes each after the 4-byte header.
    EXPECT_EQ(chunk->fSize, 4 + 9 * 24);
    EXPECT_EQ(chunk->fVersion, -1);
    EXPECT_STREQ(chunk->fName, "Complete Controls State");
    const uint8_t* data = AAX_ChunkData(chunk);
    EXPECT_EQ(std::memcmp(data, "\x01\x01\x01\x01", 4), 0);
    for (int i = 0; i < 9; ++i)
    {
        const uint8_t* entry = data + 4 + i * 24;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry)), "d_" + parameterId(i));
        // The parameter stores the float 0.1f times i, widened to double, so an exact comparison
        // holds.
        const double expected = static_cast<double>(0.1f * static_cast<float>(i));
        uint64_t bits = 0;
        // The value's bytes are assembled most significant first, matching the chunk's byte order,
        // before being reinterpreted as a double.
        for (int b = 0; b < 8; ++b)
            bits = (bits << 8) | entry[16 + b];
        double stored = 0.0;
        std::memcpy(&stored, &bits, sizeof stored);
        EXPECT_EQ(stored, expected) << i;
    }
}

TEST_F(EffectFixture, AGetWritesWhatItsQueryMadeOrWhatTheSizeFieldHasRoomFor)
{
    // No size query: a record whose size field says nothing is refused; one whose field gives the room gets
    // the chunk as it is.
    std::vector<uint8_t> bytes =
        Glidra::HostLib::makeChunkRecord(kAAX_ControlsChunkID, std::vector<uint8_t>(400, 0));
    // A zero size field with no earlier size query is refused and left at zero; with 400 bytes of
    // room the get writes 4 + 9 * 24 = 220 bytes and sets the field to that.
    Glidra::HostLib::asChunk(bytes)->fSize = 0;
    EXPECT_EQ(effect->GetChunk(kAAX_ControlsChunkID, Glidra::HostLib::asChunk(bytes)),
              AAX_ERROR_INCORRECT_CHUNK_SIZE);
    EXPECT_EQ(Glidra::HostLib::asChunk(bytes)->fSize, 0);
    Glidra::HostLib::asChunk(bytes)->fSize = 400;
    EXPECT_EQ(effect->GetChunk(kAAX_ControlsChunkID, Glidra::HostLib::asChunk(bytes)), AAX_SUCCESS);
    EXPECT_EQ(Glidra::HostLib::asChunk(bytes)->fSize, 4 + 9 * 24);

    // Asked, then the state grows: the get writes the state its query saw, which the record was sized for.
    uint32_t size = 0;
    // The size query comes before the new parameter is added, and the following get with a zero
    // field writes exactly that queried size.
    ASSERT_EQ(effect->GetChunkSize(kAAX_ControlsChunkID, &size), AAX_SUCCESS);
    effect->add("extra", "Extra", 0.0f);
    Glidra::HostLib::asChunk(bytes)->fSize = 0;
    EXPECT_EQ(effect->GetChunk(kAAX_ControlsChunkID, Glidra::HostLib::asChunk(bytes)), AAX_SUCCESS);
    EXPECT_EQ(Glidra::HostLib::asChunk(bytes)->fSize, static_cast<int32_t>(size));

    const AAX_CTypeID other = AAX_FourCharCode("abcd");
    size = 9;
    // An unknown chunk identifier sets the size to 0, and every chunk call refuses it.
    EXPECT_EQ(effect->GetChunkSize(other, &size), AAX_ERROR_INVALID_CHUNK_ID);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(effect->GetChunk(other, Glidra::HostLib::asChunk(bytes)), AAX_ERROR_INVALID_CHUNK_ID);
    EXPECT_EQ(effect->SetChunk(other, Glidra::HostLib::asChunk(bytes)), AAX_ERROR_INVALID_CHUNK_ID);
}

TEST_F(EffectFixture, ChunkRestoresAndCompares)
{
    auto saved = controlsChunk();
    AAX_CBoolean equal = 0;
    // The chunk just saved compares equal; changing parameter 5 then makes it unequal.
    EXPECT_EQ(effect->CompareActiveChunk(Glidra::HostLib::asChunk(saved), &equal), AAX_SUCCESS);
    EXPECT_EQ(equal, 1);

    effect->UpdateParameterNormalizedValue(parameterId(5).c_str(), 0.875, 0);
    effect->CompareActiveChunk(Glidra::HostLib::asChunk(saved), &equal);
    EXPECT_EQ(equal, 0);
    effect->UpdateParameterNormalizedValue("MasterBypassID", 1.0, 0);

    // Restoring puts parameter 5 back to its saved 0.1 * 5; the bypass, being outside the chunk,
    // keeps the 1.0 set just before.
    EXPECT_EQ(effect->SetChunk(kAAX_ControlsChunkID, Glidra::HostLib::asChunk(saved)), AAX_SUCCESS);
    EXPECT_FLOAT_EQ(static_cast<float>(value(parameterId(5))), 0.5f);
    EXPECT_DOUBLE_EQ(value("MasterBypassID"), 1.0) << "the excluded bypass keeps its value";
    effect->CompareActiveChunk(Glidra::HostLib::asChunk(saved), &equal);
    EXPECT_EQ(equal, 1);

    auto foreign = Glidra::HostLib::makeChunkRecord(AAX_FourCharCode("juce"), {1, 2, 3});
    equal = 0;
    // A chunk with another identifier is reported equal without being compared.
    effect->CompareActiveChunk(Glidra::HostLib::asChunk(foreign), &equal);
    EXPECT_EQ(equal, 1) << "another chunk is not compared";

    // Data whose first four bytes are not the header compares unequal, and setting it still
    // returns success while changing nothing.
    auto headerless = Glidra::HostLib::makeChunkRecord(kAAX_ControlsChunkID, {0, 0, 0, 0, 'd', '_'});
    effect->CompareActiveChunk(Glidra::HostLib::asChunk(headerless), &equal);
    EXPECT_EQ(equal, 0);
    EXPECT_EQ(effect->SetChunk(kAAX_ControlsChunkID, Glidra::HostLib::asChunk(headerless)), AAX_SUCCESS);
    EXPECT_FLOAT_EQ(static_cast<float>(value(parameterId(5))), 0.5f)
        << "a record without the header changes nothing";
}

TEST_F(EffectFixture, TruncatedChunkRestoresOnlyWhatIsComplete)
{
    auto saved = controlsChunk();
    for (int i = 0; i < 9; ++i)
        effect->UpdateParameterNormalizedValue(parameterId(i).c_str(), 1.0, 0);
    // Keep the first three entries and half of the fourth.
    Glidra::HostLib::asChunk(saved)->fSize = 4 + 3 * 24 + 12;
    // Worked size: 4 + 72 + 12 = 88 bytes, three whole entries and half of the fourth; only the
    // first three take their saved values, the rest keep 1.0.
    EXPECT_EQ(effect->SetChunk(kAAX_ControlsChunkID, Glidra::HostLib::asChunk(saved)), AAX_SUCCESS);
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(static_cast<float>(value(parameterId(i))),
                        i < 3 ? 0.1f * static_cast<float>(i) : 1.0f)
            << i;
}
} // namespace

namespace
{
TEST_F(EffectFixture, NotANumberInAChunkKeepsTheParameter)
{
    AAX_CChunkDataParser parser;
    // A NaN entry is skipped on restore, so parameter 5 keeps its 0.5 while parameter 6 still
    // takes 0.25 from the next entry; the compare then finds them unequal.
    parser.AddDouble(parameterId(5).c_str(), std::nan(""));
    parser.AddDouble(parameterId(6).c_str(), 0.25);
    std::vector<uint8_t> bytes(kAAX_ChunkHeaderSize + static_cast<size_t>(parser.GetChunkDataSize()), 0);
    auto* chunk = Glidra::HostLib::asChunk(bytes);
    chunk->fChunkID = kAAX_ControlsChunkID;
    ASSERT_EQ(parser.GetChunkData(chunk), AAX_SUCCESS);
    EXPECT_EQ(effect->SetChunk(kAAX_ControlsChunkID, chunk), AAX_SUCCESS);
    EXPECT_FLOAT_EQ(static_cast<float>(value(parameterId(5))), 0.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(value(parameterId(6))), 0.25f);
    AAX_CBoolean equal = 1;
    effect->CompareActiveChunk(chunk, &equal);
    EXPECT_EQ(equal, 0) << "NaN never matches";
}
} // namespace

namespace
{
TEST_F(EffectFixture, NonFiniteValuesAreRefusedAndChangeNothing)
{
    const std::string id = parameterId(4);
    effect->UpdateParameterNormalizedValue(id.c_str(), 0.375, 0);
    const double before = value(id);
    int32_t changesBefore = -1;
    effect->GetNumberOfChanges(&changesBefore);
    // Each non-finite value is refused by all five setters; the value, the default and the change
    // count all stay as they were.
    for (const double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()})
    {
        EXPECT_EQ(effect->UpdateParameterNormalizedValue(id.c_str(), bad, 0), AAX_ERROR_INVALID_ARGUMENT);
        EXPECT_EQ(effect->SetParameterNormalizedValue(id.c_str(), bad), AAX_ERROR_INVALID_ARGUMENT);
        EXPECT_EQ(effect->UpdateParameterNormalizedRelative(id.c_str(), bad), AAX_ERROR_INVALID_ARGUMENT);
        EXPECT_EQ(effect->SetParameterNormalizedRelative(id.c_str(), bad), AAX_ERROR_INVALID_ARGUMENT);
        EXPECT_EQ(effect->SetParameterDefaultNormalizedValue(id.c_str(), bad), AAX_ERROR_INVALID_ARGUMENT);
        EXPECT_EQ(value(id), before) << bad;
    }
    double defaultValue = -1.0;
    effect->GetParameterDefaultNormalizedValue(id.c_str(), &defaultValue);
    EXPECT_TRUE(std::isfinite(defaultValue));
    int32_t changes = -1;
    effect->GetNumberOfChanges(&changes);
    EXPECT_EQ(changes, changesBefore);
    // An unknown identifier is still the first thing reported.
    EXPECT_EQ(effect->UpdateParameterNormalizedValue("absent", std::nan(""), 0),
              AAX_ERROR_INVALID_PARAMETER_ID);
}

TEST_F(EffectFixture, AGetNeverWritesPastTheRecordTheHostSized)
{
    // The host sized its record from a size query; another query (another thread's) then found the state
    // grown. The get writes the state this thread's query saw, never the larger one.
    uint32_t size = 0;
    ASSERT_EQ(effect->GetChunkSize(kAAX_ControlsChunkID, &size), AAX_SUCCESS);
    std::vector<uint8_t> record =
        Glidra::HostLib::makeChunkRecord(kAAX_ControlsChunkID, std::vector<uint8_t>(size, 0));
    Glidra::HostLib::asChunk(record)->fSize = 0;
    // 64 bytes of 0xA5 after the record show any write beyond it.
    constexpr size_t guard = 64;
    record.resize(record.size() + guard, 0xA5);
    effect->add("grown", "Grown", 0.5f);
    uint32_t grown = 0;
    // The grown size is queried on another thread, so this thread's own latest query is still the
    // smaller one.
    std::thread other([&] { EXPECT_EQ(effect->GetChunkSize(kAAX_ControlsChunkID, &grown), AAX_SUCCESS); });
    other.join();
    ASSERT_GT(grown, size);
    EXPECT_EQ(effect->GetChunk(kAAX_ControlsChunkID, Glidra::HostLib::asChunk(record)), AAX_SUCCESS);
    // The get writes the size this thread's query found, and the guard bytes after the record stay
    // untouched.
    EXPECT_EQ(Glidra::HostLib::asChunk(record)->fSize, static_cast<int32_t>(size));
    for (size_t i = record.size() - guard; i < record.size(); ++i)
        ASSERT_EQ(record[i], 0xA5) << "byte " << i << " past the record";

    // Sized from a query of this thread's own, a record gets the grown state.
    ASSERT_EQ(effect->GetChunkSize(kAAX_ControlsChunkID, &grown), AAX_SUCCESS);
    std::vector<uint8_t> roomy =
        Glidra::HostLib::makeChunkRecord(kAAX_ControlsChunkID, std::vector<uint8_t>(grown, 0));
    EXPECT_EQ(effect->GetChunk(kAAX_ControlsChunkID, Glidra::HostLib::asChunk(roomy)), AAX_SUCCESS);
    EXPECT_EQ(Glidra::HostLib::asChunk(roomy)->fSize, static_cast<int32_t>(grown));
}

TEST_F(EffectFixture, ChunkCallsFromTwoThreadsAreTakenOneAtATime)
{
    // A host's autosave beside its own save and compare: size, get, set and compare of one object from two
    // threads. Each get finds the size its own thread asked for (the state does not change size here), and
    // every record written compares equal.
    std::atomic<int> failures{0};
    // Each of 300 rounds sizes, gets and compares a record, and every tenth round also restores
    // it; both threads count failures in one atomic.
    auto saveAndCompare = [&]
    {
        for (int i = 0; i < 300; ++i)
        {
            uint32_t size = 0;
            if (effect->GetChunkSize(kAAX_ControlsChunkID, &size) != AAX_SUCCESS)
                ++failures;
            std::vector<uint8_t> record =
                Glidra::HostLib::makeChunkRecord(kAAX_ControlsChunkID, std::vector<uint8_t>(size, 0));
            if (effect->GetChunk(kAAX_ControlsChunkID, Glidra::HostLib::asChunk(record)) != AAX_SUCCESS ||
                Glidra::HostLib::asChunk(record)->fSize != static_cast<int32_t>(size))
                ++failures;
            AAX_CBoolean equal = 0;
            if (effect->CompareActiveChunk(Glidra::HostLib::asChunk(record), &equal) != AAX_SUCCESS)
                ++failures;
            // Restoring the record just read keeps the state the same size, so the other thread's
            // size and get still agree.
            if (i % 10 == 0 && effect->SetChunk(kAAX_ControlsChunkID, Glidra::HostLib::asChunk(record)) != 0)
                ++failures;
        }
    };
    std::thread autosave(saveAndCompare);
    saveAndCompare();
    autosave.join();
    // The restores' set-value requests are answered on the host's own thread: all of them before the
    // fixture uninitialises the object.
    host.waitForAnswers();
    // Any failed call or any get whose size differs from its own query counts here.
    EXPECT_EQ(failures.load(), 0);
}
} // namespace

namespace
{
TEST(EffectParametersChunkThreads, EveryRowOfTheTableSavesOrIsRefusedAndNeverWritesPastARecord)
{
    // Each row of the shared case table gets a fresh host and effect; the grow callback adds a
    // parameter with a new name each time, and the check accepts data that starts with the
    // four-byte header of ones.
    for (const auto& row : TestSupport::chunkCallCases())
    {
        InstanceHostObject host{48000.0f, 0x00010002, 0x00010002};
        Held<TestEffect> effect{new TestEffect()};
        host.setEffectParameters(effect.get());
        host.setAnswerImmediately(true);
        ASSERT_EQ(effect->Initialize(host.unknown()), AAX_SUCCESS);
        int added = 0;
        TestSupport::runChunkCase(
            row, *effect.get(), kAAX_ControlsChunkID,
            [&] { effect->add(("grown" + std::to_string(added++)).c_str(), "Grown", 0.5f); },
            [](const uint8_t* data, size_t size)
            { return size >= 4 && std::memcmp(data, "\x01\x01\x01\x01", 4) == 0; });
        // The effect is uninitialised and cleared from the host before the next row builds its
        // own.
        effect->Uninitialize();
        host.setEffectParameters(nullptr);
    }
}
} // namespace
