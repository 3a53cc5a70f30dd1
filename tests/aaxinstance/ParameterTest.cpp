/*
 * Exercises a float parameter built on a linear 0..1 taper and a three-decimal number display. It
 * covers step conversions and clamping, identifier truncation, shortened names, string and float
 * conversions, and how a change travels with and without an automation delegate. Without a
 * delegate a set value is stored at once. With one, setting only sends touch, set and release to
 * the recording delegate, and the stored value changes when the host answers through
 * UpdateNormalizedValue. Because the taper spans 0..1, real and normalised values coincide, so
 * expected numbers match the values passed in.
 */
#include "aax/AAX_CParameter.h"
#include "tests/aaxinstance/AssertionLog.h"
#include "tests/aaxinstance/FakeAutomation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

namespace
{
using Parameter = AAX_CParameter<float>;
using Event = GlidraTest::RecordingAutomationDelegate::Event;

// Maps real 0..1 onto normalised 0..1 one to one, so a real value equals its normalised value
// throughout.
const AAX_CLinearTaperDelegate<float, 0> unitTaper(0.0f, 1.0f);
const AAX_CNumberDisplayDelegate<float, 3, 0> threeDecimals;

// Owned by a unique_ptr since no manager holds these; destroying one unregisters it from any
// delegate it was given.
std::unique_ptr<Parameter> makeParameter(const char* id = "TGPS_000100", float defaultValue = 0.5f,
                                         const char* name = "pedalPos")
{
    return std::make_unique<Parameter>(id, AAX_CString(name), defaultValue, unitTaper, threeDecimals, true);
}

TEST(Parameter, FreshParameterHoldsItsDefaultWith128ContinuousSteps)
{
    auto parameter = makeParameter();
    // With no SetNumberOfSteps call a fresh parameter reports 128 steps and a continuous type.
    EXPECT_EQ(parameter->GetNumberOfSteps(), 128u);
    EXPECT_EQ(parameter->GetType(), AAX_eParameterType_Continuous);
    EXPECT_EQ(parameter->GetOrientation(), 0);
    EXPECT_DOUBLE_EQ(parameter->GetNormalizedValue(), 0.5);
    EXPECT_DOUBLE_EQ(parameter->GetNormalizedDefaultValue(), 0.5);
    EXPECT_STREQ(parameter->Identifier(), "TGPS_000100");
    EXPECT_STREQ(parameter->Name().Get(), "pedalPos");
    EXPECT_TRUE(parameter->Automatable());
}

TEST(Parameter, IdentifierOf32OrMoreCharactersIsCutTo31)
{
    // Forty characters, more than the 31 kept, so both the parameter and its cloned value show the
    // cut identifier; the clone still carries the float value 0.5.
    const std::string longId(40, 'x');
    auto parameter = makeParameter(longId.c_str());
    EXPECT_EQ(std::string(parameter->Identifier()), std::string(31, 'x'));
    std::unique_ptr<AAX_IParameterValue, AAX_IParameterDeleter> value(parameter->CloneValue());
    EXPECT_EQ(std::string(value->Identifier()), std::string(31, 'x'));
    float cloned = 0.0f;
    EXPECT_TRUE(value->GetValueAsFloat(&cloned));
    EXPECT_FLOAT_EQ(cloned, 0.5f);
}

TEST(Parameter, StepConversions)
{
    auto parameter = makeParameter();
    // With two steps the only normalised positions are 0 and 1, so any step from 1 up, including
    // -1 read as a huge unsigned step, lands on 1.0.
    parameter->SetNumberOfSteps(2);
    EXPECT_DOUBLE_EQ(parameter->GetNormalizedValueFromStep(0), 0.0);
    for (int32_t step : {1, 2, -1}) // -1 is taken as a huge unsigned step
        EXPECT_DOUBLE_EQ(parameter->GetNormalizedValueFromStep(step), 1.0) << step;

    parameter->SetNumberOfSteps(50);
    // With fifty steps the middle maps to step 25 and the top to 49, the last step, not 50; values
    // below 0, above 1, and NaN are held to the ends, NaN giving 0.
    EXPECT_EQ(parameter->GetStepValueFromNormalizedValue(0.5), 25);
    EXPECT_EQ(parameter->GetStepValueFromNormalizedValue(1.0), 49);
    EXPECT_EQ(parameter->GetStepValueFromNormalizedValue(-0.3), 0);
    EXPECT_EQ(parameter->GetStepValueFromNormalizedValue(7.0), 49);
    EXPECT_EQ(parameter->GetStepValueFromNormalizedValue(std::nan("")), 0);

    // A single step leaves nowhere to move: every step gives 0.0 and every value gives step 0.
    parameter->SetNumberOfSteps(1);
    EXPECT_DOUBLE_EQ(parameter->GetNormalizedValueFromStep(3), 0.0);
    EXPECT_EQ(parameter->GetStepValueFromNormalizedValue(0.7), 0);
}

TEST(Parameter, ZeroStepsAndLongIdentifiersAreReportedToTheHost)
{
    // Created before the parameters so it collects every assertion they raise, in the order
    // raised.
    GlidraTest::AssertionLog log;
    auto parameter = makeParameter();
    parameter->SetNumberOfSteps(50);
    // A step count of 0 raises an assertion and is refused, so the earlier count of 50 stays.
    parameter->SetNumberOfSteps(0);
    EXPECT_EQ(parameter->GetNumberOfSteps(), 50u);
    // Thirty-two characters is the shortest identifier that asserts, since at most 31 are kept.
    const std::string longId(32, 'x');
    auto longParameter = makeParameter(longId.c_str());

    const auto assertions = log.assertions();
    ASSERT_EQ(assertions.size(), 2u);
    struct Expected
    {
        int32_t line;
        const char* note;
    };
    // Each entry pairs the reported source line with the condition text exactly as the header
    // spells it; both must match the assertions in order.
    const Expected expected[] = {{834, "0 < numSteps"}, {194, "len < eParemeterDefaultMaxIdentifierSize"}};
    for (size_t i = 0; i < assertions.size(); ++i)
    {
        EXPECT_EQ(assertions[i].file, "C:\\SDKs\\AAX241s\\Interfaces\\AAX_CParameter.h") << i;
        EXPECT_EQ(assertions[i].line, expected[i].line) << i;
        EXPECT_EQ(assertions[i].note, expected[i].note) << i;
        EXPECT_EQ(assertions[i].flags, 1) << i;
    }
}

TEST(Parameter, SetStepValueMovesToThatStep)
{
    auto parameter = makeParameter();
    parameter->SetNumberOfSteps(5);
    // Five steps over 0..1 sit at 0, 0.25, 0.5, 0.75 and 1, so step 3 is 0.75 and reading the step
    // back gives 3.
    parameter->SetStepValue(3);
    EXPECT_DOUBLE_EQ(parameter->GetNormalizedValue(), 0.75);
    EXPECT_EQ(parameter->GetStepValue(), 3);
}

TEST(NumberDisplay, ValueToStringCutsToTheMaximum)
{
    struct Case
    {
        float value;
        int32_t maximum;
        const char* expected;
    };
    // The three-decimal text is cut to the maximum number of characters, and a cut ending on the
    // decimal point drops the point as well: 12.500 in 3 gives "12" and 100.000 in 4 gives "100".
    // A maximum of 0 or below yields an empty string.
    const Case cases[] = {
        {0.5f, -1, ""},   {0.5f, 0, ""},         {0.5f, 4, "0.50"},   {12.5f, 4, "12.5"},
        {12.5f, 3, "12"}, {12.5f, 10, "12.500"}, {-0.25f, 4, "-0.2"}, {100.0f, 4, "100"},
    };
    for (const auto& c : cases)
    {
        // Starts non-empty so each case shows that the result replaces the old text rather than
        // adding to it.
        AAX_CString text("junk");
        EXPECT_TRUE(threeDecimals.ValueToString(c.value, c.maximum, text));
        EXPECT_STREQ(text.Get(), c.expected) << c.value << " in " << c.maximum;
    }
    AAX_CString full;
    EXPECT_TRUE(threeDecimals.ValueToString(0.5f, full));
    EXPECT_STREQ(full.Get(), "0.500");
}

TEST(NumberDisplay, StringToValueReadsALeadingNumber)
{
    float value = -1.0f;
    // Leading spaces are skipped and text after the number is ignored; with no number at all the
    // call returns false and the output is set to 0.
    EXPECT_TRUE(threeDecimals.StringToValue(AAX_CString("0.25"), value));
    EXPECT_FLOAT_EQ(value, 0.25f);
    EXPECT_TRUE(threeDecimals.StringToValue(AAX_CString("  0.25dB"), value));
    EXPECT_FLOAT_EQ(value, 0.25f);
    EXPECT_FALSE(threeDecimals.StringToValue(AAX_CString("dB"), value));
    EXPECT_FLOAT_EQ(value, 0.0f);
}

TEST(LinearTaper, ConstrainsAndNormalises)
{
    // Inputs outside the range are clamped before normalising (1.5 gives 1.0, -0.2 gives 0.0), and
    // NormalizedToReal clamps 2.0 to the top, 1.0.
    EXPECT_DOUBLE_EQ(unitTaper.RealToNormalized(1.5f), 1.0);
    EXPECT_DOUBLE_EQ(unitTaper.RealToNormalized(-0.2f), 0.0);
    EXPECT_FLOAT_EQ(unitTaper.NormalizedToReal(0.25), 0.25f);
    EXPECT_FLOAT_EQ(unitTaper.NormalizedToReal(2.0), 1.0f);

    // The first bound maps to normalised 0 and the second to 1 even when the first is larger, and
    // clamping still holds values between the two ends.
    const AAX_CLinearTaperDelegate<float, 0> reversed(10.0f, -10.0f);
    EXPECT_FLOAT_EQ(reversed.ConstrainRealValue(20.0f), 10.0f);
    EXPECT_FLOAT_EQ(reversed.ConstrainRealValue(-20.0f), -10.0f);
    EXPECT_DOUBLE_EQ(reversed.RealToNormalized(10.0f), 0.0);
    EXPECT_DOUBLE_EQ(reversed.RealToNormalized(-10.0f), 1.0);

    // With both bounds equal every real value normalises to 0.5 and every normalised value gives
    // back 3.
    const AAX_CLinearTaperDelegate<float, 0> flat(3.0f, 3.0f);
    for (float v : {-1.0f, 3.0f, 100.0f})
        EXPECT_DOUBLE_EQ(flat.RealToNormalized(v), 0.5);
    EXPECT_FLOAT_EQ(flat.NormalizedToReal(0.9), 3.0f);
}

TEST(Parameter, ShortenedNamePicksTheLongestThatFits)
{
    // A full name of 13 characters with shortened names of 2 and 4 characters.
    auto parameter = makeParameter("id", 0.0f, "Thirteen chrs"); // 13 characters
    parameter->AddShortenedName(AAX_CString("Th"));
    parameter->AddShortenedName(AAX_CString("Thir"));
    struct Case
    {
        int32_t length;
        const char* expected;
    };
    // The longest shortened name no longer than the length is chosen, and when none fits (length
    // 1) the shortest is returned. From 13 characters up, or for a negative length, the full name
    // comes back.
    const Case cases[] = {{1, "Th"},
                          {2, "Th"},
                          {3, "Th"},
                          {4, "Thir"},
                          {12, "Thir"},
                          {13, "Thirteen chrs"},
                          {40, "Thirteen chrs"},
                          {-1, "Thirteen chrs"}};
    for (const auto& c : cases)
        EXPECT_STREQ(parameter->ShortenedName(c.length).Get(), c.expected) << c.length;

    // Another two-character name takes the place of "Th" for length 2.
    parameter->AddShortenedName(AAX_CString("TH"));
    EXPECT_STREQ(parameter->ShortenedName(2).Get(), "TH")
        << "a later name of the same length replaces the first";
    parameter->ClearShortenedNames();
    // With no shortened names left, the full name is returned even for a length shorter than it.
    EXPECT_STREQ(parameter->ShortenedName(2).Get(), "Thirteen chrs");
}

TEST(Parameter, WithoutDelegateAChangeIsStoredAtOnce)
{
    auto parameter = makeParameter();
    parameter->SetNormalizedValue(0.25);
    EXPECT_DOUBLE_EQ(parameter->GetNormalizedValue(), 0.25);
    EXPECT_TRUE(parameter->SetValueWithFloat(0.75f));
    EXPECT_DOUBLE_EQ(parameter->GetNormalizedValue(), 0.75);
    // Only the leading number 0.125 is read; "none" has no number, so the call fails and the value
    // stays.
    EXPECT_TRUE(parameter->SetValueFromString(AAX_CString("0.125 units")));
    EXPECT_DOUBLE_EQ(parameter->GetNormalizedValue(), 0.125);
    EXPECT_FALSE(parameter->SetValueFromString(AAX_CString("none")));
    EXPECT_DOUBLE_EQ(parameter->GetNormalizedValue(), 0.125);
    parameter->SetToDefaultValue();
    EXPECT_DOUBLE_EQ(parameter->GetNormalizedValue(), 0.5);
}

TEST(Parameter, WithDelegateAChangeGoesThroughTheHost)
{
    GlidraTest::RecordingAutomationDelegate host;
    auto parameter = makeParameter();
    parameter->SetAutomationDelegate(&host);
    // Attaching the delegate registers the parameter once, reported with value 0.
    ASSERT_EQ(host.events, (std::vector<Event>{{"register", "TGPS_000100", 0.0}}));
    host.events.clear();

    // Only asks the host: touch, set with the requested 0.25, then release; the stored value stays
    // 0.5 until the host answers.
    parameter->SetNormalizedValue(0.25);
    EXPECT_DOUBLE_EQ(parameter->GetNormalizedValue(), 0.5) << "the value waits for the host's answer";
    EXPECT_EQ(host.events, (std::vector<Event>{{"touch", "TGPS_000100", 0.0},
                                               {"set", "TGPS_000100", 0.25},
                                               {"release", "TGPS_000100", 0.0}}));
    host.events.clear();

    // The host's answer path stores the value and reports it as current; repeating the same value
    // reports nothing.
    parameter->UpdateNormalizedValue(0.25);
    EXPECT_DOUBLE_EQ(parameter->GetNormalizedValue(), 0.25);
    EXPECT_EQ(host.events, (std::vector<Event>{{"current", "TGPS_000100", 0.25}}));
    host.events.clear();

    parameter->UpdateNormalizedValue(0.25);
    EXPECT_TRUE(host.events.empty()) << "an unchanged value is not reported again";

    // Destruction unregisters from the delegate, which must still be alive at that point.
    parameter.reset();
    EXPECT_EQ(host.events, (std::vector<Event>{{"unregister", "TGPS_000100", 0.0}}));
}

TEST(Parameter, ChangesFromSeveralThreadsAtOnce)
{
    // The host's automation thread updates the value while the plug-in sets it from another thread (a
    // MIDI-driven change on the audio thread, a state restore on the message thread). Under the thread
    // sanitizer (tools/ci/tsan.sh) any unsynchronised member fails this; everywhere it checks that the
    // parameter ends holding one of the values written.
    auto parameter = makeParameter();
    // Holds both threads back until each is running, so their writes overlap.
    std::atomic<bool> go{false};
    auto writer = [&](bool host, float base)
    {
        while (!go)
            std::this_thread::yield();
        for (int i = 0; i < 20000; ++i)
        {
            // Each thread alternates between base and base + 0.25, so the host writes 0.125 and
            // 0.375 and the plug-in 0.5 and 0.75; the final value must be one of these four.
            const float value = base + 0.25f * static_cast<float>(i % 2);
            if (host)
                parameter->UpdateNormalizedValue(value);
            else
                parameter->SetValueWithFloat(value);
        }
    };
    std::thread host(writer, true, 0.125f);
    std::thread plugin(writer, false, 0.5f);
    go = true;
    host.join();
    plugin.join();

    const double value = parameter->GetNormalizedValue();
    EXPECT_TRUE(value == 0.125 || value == 0.375 || value == 0.5 || value == 0.75) << value;
}

TEST(Parameter, DefaultIsHeldWithinTheTaperAndNotReported)
{
    GlidraTest::RecordingAutomationDelegate host;
    auto parameter = makeParameter("TGPS_000400", 0.5f);
    parameter->SetAutomationDelegate(&host);
    host.events.clear();
    // Requested defaults are clamped to 0..1: 1.5 is held as 1.0 and -2.0 as 0.0.
    const std::pair<double, double> cases[] = {{0.25, 0.25}, {1.5, 1.0}, {-2.0, 0.0}};
    for (const auto& [requested, held] : cases)
    {
        parameter->SetNormalizedDefaultValue(requested);
        EXPECT_DOUBLE_EQ(parameter->GetNormalizedDefaultValue(), held) << requested;
    }
    EXPECT_TRUE(host.events.empty()) << "a new default is not sent to the host";
    EXPECT_DOUBLE_EQ(parameter->GetNormalizedValue(), 0.5) << "the value keeps its place";

    float real = -1.0f;
    EXPECT_TRUE(parameter->GetFloatFromNormalizedValue(0.75, &real));
    EXPECT_FLOAT_EQ(real, 0.75f);
    // The normalised 3.0 is clamped before conversion, so the real value is the top, 1.0.
    EXPECT_TRUE(parameter->GetFloatFromNormalizedValue(3.0, &real));
    EXPECT_FLOAT_EQ(real, 1.0f);
}

TEST(Parameter, NewDisplayMakesTheHostRedrawTheValue)
{
    GlidraTest::RecordingAutomationDelegate host;
    auto parameter = makeParameter("TGPS_000800", 0.25f);
    parameter->SetAutomationDelegate(&host);
    host.events.clear();
    AAX_CNumberDisplayDelegate<float, 3, 0> display;
    // Swapping the display reports the unchanged value 0.25 as current so the host redraws it.
    parameter->SetDisplayDelegate(display);
    EXPECT_EQ(host.events, (std::vector<Event>{{"current", "TGPS_000800", 0.25}}));
    EXPECT_DOUBLE_EQ(parameter->GetNormalizedValue(), 0.25);
}

TEST(Parameter, NewTaperReportsTheValueAgain)
{
    // A taper change forces the next update to report, even though the value itself did not move.
    GlidraTest::RecordingAutomationDelegate host; // outlives the parameter, which unregisters from it
    auto parameter = std::make_unique<Parameter>("p", AAX_CString("p"), 0.0f, unitTaper, threeDecimals, true);
    parameter->SetAutomationDelegate(&host);
    host.events.clear();
    // The cast is needed because SetTaperDelegate takes a non-const taper; even the same taper
    // with false reports the value 0 again.
    parameter->SetTaperDelegate(const_cast<AAX_CLinearTaperDelegate<float, 0>&>(unitTaper), false);
    EXPECT_EQ(host.events, (std::vector<Event>{{"current", "p", 0.0}}));
}

TEST(Parameter, TextConversionsAnswerOnlyForFloats)
{
    auto parameter = makeParameter();
    double normalized = -1.0;
    bool flag = false;
    int32_t integer = 7;
    // Only float conversions answer: the bool, int32 and double forms return false and leave their
    // outputs (-1.0 and 7) and the value 0.5 untouched.
    EXPECT_FALSE(parameter->GetNormalizedValueFromBool(true, &normalized));
    EXPECT_FALSE(parameter->GetNormalizedValueFromInt32(1, &normalized));
    EXPECT_FALSE(parameter->GetNormalizedValueFromDouble(1.0, &normalized));
    EXPECT_FALSE(parameter->GetBoolFromNormalizedValue(1.0, &flag));
    EXPECT_FALSE(parameter->GetInt32FromNormalizedValue(1.0, &integer));
    EXPECT_DOUBLE_EQ(normalized, -1.0);
    EXPECT_EQ(integer, 7);
    EXPECT_FALSE(parameter->SetValueWithBool(true));
    EXPECT_FALSE(parameter->SetValueWithInt32(1));
    EXPECT_FALSE(parameter->SetValueWithDouble(1.0));
    EXPECT_DOUBLE_EQ(parameter->GetNormalizedValue(), 0.5);

    // A float above the range is clamped, so 2.0 normalises to 1.0.
    EXPECT_TRUE(parameter->GetNormalizedValueFromFloat(2.0f, &normalized));
    EXPECT_DOUBLE_EQ(normalized, 1.0);
    EXPECT_TRUE(parameter->GetNormalizedValueFromString(AAX_CString("0.75"), &normalized));
    EXPECT_DOUBLE_EQ(normalized, 0.75);

    AAX_CString text;
    EXPECT_TRUE(parameter->GetStringFromNormalizedValue(0.25, text));
    EXPECT_STREQ(text.Get(), "0.250");
    // With a maximum of 3 characters "0.250" is cut to "0.2".
    EXPECT_TRUE(parameter->GetStringFromNormalizedValue(0.25, 3, text));
    EXPECT_STREQ(text.Get(), "0.2");
    EXPECT_TRUE(parameter->GetValueString(&text));
    EXPECT_STREQ(text.Get(), "0.500");
    AAX_CString asString;
    EXPECT_TRUE(parameter->GetValueAsString(&asString));
    EXPECT_STREQ(asString.Get(), "0.500");
    // Without an output string the call returns false.
    EXPECT_FALSE(parameter->GetValueAsString(nullptr));
    EXPECT_TRUE(parameter->SetValueWithString(AAX_CString("0.625")));
    EXPECT_DOUBLE_EQ(parameter->GetNormalizedValue(), 0.625);
}

TEST(Parameter, NewTaperEitherKeepsTheRealOrTheNormalisedValue)
{
    auto parameter = makeParameter("p", 0.5f);
    AAX_CLinearTaperDelegate<float, 0> wide(0.0f, 2.0f);
    // True keeps the real value: real 0.5 on a 0..2 taper becomes normalised 0.25.
    parameter->SetTaperDelegate(wide, true);
    EXPECT_FLOAT_EQ(parameter->GetValue(), 0.5f);
    EXPECT_DOUBLE_EQ(parameter->GetNormalizedValue(), 0.25);

    AAX_CLinearTaperDelegate<float, 0> wider(0.0f, 4.0f);
    // False keeps the normalised 0.25 instead, so the real value becomes 0.25 × 4 = 1.0.
    parameter->SetTaperDelegate(wider, false);
    EXPECT_DOUBLE_EQ(parameter->GetNormalizedValue(), 0.25);
    EXPECT_FLOAT_EQ(parameter->GetValue(), 1.0f);
}
} // namespace
