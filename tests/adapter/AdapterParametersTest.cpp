/*
 * Tests how the plug-in's adapter publishes its ten host parameters, turns their values into text
 * and back, and carries values between host and processor. Each test reads what the host sees
 * through the AAX effect interface and what the processor holds through its saved state, via
 * processorState and currentValueText. Changes from inside the plug-in are made by editing that
 * state's XML and restoring it as a "juce" chunk. The simulated host then shows, in its recorded
 * automation requests and posted packets, what the adapter sent back. Set-value requests wait
 * until the host answers them, so a host-side read can lag behind the processor until
 * answerPendingRequests runs.
 */
#include "tests/adapter/PluginFixture.h"

#include "aax/AAX_IParameter.h"
#include "tests/support/DecimalCommaLocale.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

namespace
{
using Glidra::HostLib::AutomationRequest;
using GlidraTest::InstanceFixture;

// One published parameter as the host should see it; defaultValue is normalized to 0..1.
struct Expected
{
    const char* id;
    const char* name;
    const char* shortName;
    double defaultValue;
    int32_t steps;
    int32_t type;
};

// Rows are in the host's index order, so the loop in TenHostParametersAsPublished finds row n at
// index n. Both pitch defaults sit on the 50-step grid, whose 49 intervals make step k equal to
// k/49: 25/49 is shown below as "0" and 37/49 as "+12". The short names are four characters long,
// so pitchStart and pitchEnd both give "pitc", and the two lowpass parameters both give "lowp".
const Expected kParameters[] = {
    {"TGPS_000000", "onBypass", "onBy", 1.0, 2, 0},
    {"TGPS_000100", "pedalPos", "peda", 0.0, 2048, 1},
    {"TGPS_000200", "pitchStart", "pitc", 25.0 / 49.0, 50, 0},
    {"TGPS_000300", "pitchEnd", "pitc", 37.0 / 49.0, 50, 0},
    {"TGPS_000400", "wetLevel", "wetL", 0.5, 2048, 1},
    {"TGPS_000500", "dryLevel", "dryL", 0.0, 2048, 1},
    {"TGPS_000600", "linkOn", "link", 1.0, 2, 0},
    {"TGPS_000700", "lowpassDryIn", "lowp", 0.0, 2, 0},
    {"TGPS_000800", "lowpassFreq", "lowp", 1.0, 2048, 1},
    {"MasterBypassID", "Master Bypass", "Mast", 0.0, 2, 0},
};

TEST_F(InstanceFixture, TenHostParametersAsPublished)
{
    int32_t count = 0;
    ASSERT_EQ(effect().GetNumberOfParameters(&count), 0);
    // The table is indexed by count, so this assertion also keeps the loop inside kParameters.
    ASSERT_EQ(count, 10);
    for (int32_t index = 0; index < count; ++index)
    {
        const Expected& e = kParameters[index];
        SCOPED_TRACE(e.id);
        AAX_CString id, name, shortName;
        ASSERT_EQ(effect().GetParameterIDFromIndex(index, &id), 0);
        EXPECT_STREQ(id.Get(), e.id);
        EXPECT_EQ(effect().GetParameterName(e.id, &name), 0);
        EXPECT_STREQ(name.Get(), e.name);
        EXPECT_EQ(effect().GetParameterNameOfLength(e.id, &shortName, 4), 0);
        EXPECT_STREQ(shortName.Get(), e.shortName);
        double defaultValue = -1.0, value = -1.0;
        EXPECT_EQ(effect().GetParameterDefaultNormalizedValue(e.id, &defaultValue), 0);
        EXPECT_FLOAT_EQ(static_cast<float>(defaultValue), static_cast<float>(e.defaultValue));
        EXPECT_EQ(effect().GetParameterNormalizedValue(e.id, &value), 0);
        // The fixture's fresh instance has received no values yet, so its current values must
        // equal the published defaults.
        EXPECT_FLOAT_EQ(static_cast<float>(value), static_cast<float>(e.defaultValue))
            << "a new instance holds the defaults";
        int32_t steps = 0, type = -1, orientation = -1;
        EXPECT_EQ(effect().GetParameterNumberOfSteps(e.id, &steps), 0);
        EXPECT_EQ(steps, e.steps);
        EXPECT_EQ(effect().GetParameterType(e.id, &type), 0);
        EXPECT_EQ(type, e.type);
        EXPECT_EQ(effect().GetParameterOrientation(e.id, &orientation), 0);
        EXPECT_EQ(orientation, 0);
        AAX_CBoolean automatable = 0;
        EXPECT_EQ(effect().GetParameterIsAutomatable(e.id, &automatable), 0);
        EXPECT_EQ(automatable, 1);
    }
    AAX_CString bypass;
    effect().GetMasterBypassParameter(&bypass);
    EXPECT_STREQ(bypass.Get(), "MasterBypassID");
    // One registration for each parameter, MasterBypassID included, matching the ten reported by
    // GetNumberOfParameters.
    EXPECT_EQ(host().registeredParameters().size(), 10u);
}

TEST_F(InstanceFixture, NameOfLengthOnTheRealParameters)
{
    struct Case
    {
        const char* id;
        int32_t length;
        const char* expected;
    };
    // The full name is returned only when it fits. "pitchStart" has ten characters, so lengths 10
    // and 31 give it. Lengths 4 to 9 give the short name "pitc", and 2 cuts that to "pi". "Master
    // Bypass" has 13 characters and does not fit in 12, so the result is "Mast". An unknown id
    // still returns 0, with an empty name.
    const Case cases[] = {{"TGPS_000200", 4, "pitc"},        {"TGPS_000200", 9, "pitc"},
                          {"TGPS_000200", 10, "pitchStart"}, {"TGPS_000200", 31, "pitchStart"},
                          {"TGPS_000200", 2, "pi"},          {"TGPS_000200", 0, ""},
                          {"MasterBypassID", 12, "Mast"},    {"nothing", 5, ""}};
    for (const auto& c : cases)
    {
        // Starting from "junk" shows whether each call really overwrites the string.
        AAX_CString name("junk");
        EXPECT_EQ(effect().GetParameterNameOfLength(c.id, &name, c.length), 0);
        EXPECT_STREQ(name.Get(), c.expected) << c.id << " in " << c.length;
    }
}

TEST_F(InstanceFixture, HostTextsAreTheProcessorParametersOwn)
{
    // What a host's generic view and automation lanes show, and read back from typed text.
    struct Shown
    {
        const char* id;
        double value;
        int32_t maxLength;
        const char* text;
    };
    // A switch at 0.3 shows "Off". maxLength 4 cuts "0.25000" to "0.25", while maxLength 0 still
    // gives all five decimals. pitchEnd at 1.5 shows "+24", the same as at 1.0, so values outside
    // 0..1 display as the end of the range.
    const Shown shown[] = {
        {"TGPS_000000", 1.0, 32, "On"},        {"TGPS_000000", 0.3, 32, "Off"},
        {"TGPS_000100", 0.25, 32, "0.25000"},  {"TGPS_000100", 0.25, 4, "0.25"},
        {"TGPS_000200", 25.0 / 49.0, 32, "0"}, {"TGPS_000300", 37.0 / 49.0, 32, "+12"},
        {"TGPS_000300", 0.0, 32, "-36"},       {"TGPS_000300", 1.0, 32, "+24"},
        {"TGPS_000400", 0.5, 32, "0.50000"},   {"TGPS_000500", 0.0, 32, "0.00000"},
        {"TGPS_000600", 1.0, 32, "On"},        {"TGPS_000700", 0.0, 32, "Off"},
        {"TGPS_000800", 1.0, 0, "1.00000"},    {"MasterBypassID", 1.0, 32, "On"},
        {"MasterBypassID", 0.0, 32, "Off"},    {"TGPS_000300", 1.5, 32, "+24"},
    };
    for (const auto& c : shown)
    {
        AAX_CString text("junk");
        EXPECT_EQ(effect().GetParameterStringFromValue(c.id, c.value, &text, c.maxLength), 0) << c.id;
        EXPECT_STREQ(text.Get(), c.text) << c.id << " at " << c.value;
    }

    struct Typed
    {
        const char* id;
        const char* text;
        AAX_Result result;
        double value;
    };
    // "12" reads like "+12", and spaces around the number are skipped. Trailing words such as "12
    // st" are refused with -20002. "2" on a continuous parameter is held to 1.0. Switch words are
    // read without regard to case. An unknown id gives -20001 and empty text gives -20002.
    const Typed typed[] = {
        {"TGPS_000300", "+12", 0, 37.0 / 49.0}, {"TGPS_000300", "12", 0, 37.0 / 49.0},
        {"TGPS_000200", " -36 ", 0, 0.0},       {"TGPS_000300", "up", -20002, 0.0},
        {"TGPS_000300", "12 st", -20002, 0.0},  {"TGPS_000100", "0.75", 0, 0.75},
        {"TGPS_000100", "dB", -20002, 0.0},     {"TGPS_000800", "2", 0, 1.0},
        {"TGPS_000000", "off", 0, 0.0},         {"TGPS_000600", "On", 0, 1.0},
        {"TGPS_000700", "maybe", -20002, 0.0},  {"MasterBypassID", "on", 0, 1.0},
        {"TGPS_000400", "", -20002, 0.0},       {"TGPS_000900", "1", -20001, 0.0},
    };
    for (const auto& c : typed)
    {
        double value = -1.0;
        EXPECT_EQ(effect().GetParameterValueFromString(c.id, &value, AAX_CString(c.text)), c.result)
            << c.id << " '" << c.text << "'";
        if (c.result == 0)
            EXPECT_FLOAT_EQ(static_cast<float>(value), static_cast<float>(c.value))
                << c.id << " '" << c.text << "'";
        else
            EXPECT_EQ(value, -1.0) << "a refused text writes nothing";
    }

    AAX_CString text;
    // A value-to-text request for an unknown id is refused with the same -20001 as the other
    // calls.
    EXPECT_EQ(effect().GetParameterStringFromValue("TGPS_000900", 0.5, &text, 8), -20001);
    // The value string of the host parameter itself stays its own three-decimal display.
    EXPECT_EQ(effect().GetParameterValueString("TGPS_000400", &text, 32), 0);
    // Five decimals above come from GetParameterStringFromValue; the value string of the host
    // parameter object keeps three.
    EXPECT_STREQ(text.Get(), "0.500");
}

TEST_F(InstanceFixture, HostAutomationReachesTheProcessorWithoutEcho)
{
    // Clearing first means every request counted below comes from this one setParameter.
    host().clearRequests();
    ASSERT_EQ(instance->setParameter("TGPS_000400", 0.25), 0);
    auto state = GlidraTest::processorState(*instance);
    ASSERT_NE(state, nullptr);
    // Index 4 in the processor's program table is wetLevel, as TGPS_000400 is; the ids follow the
    // pattern TGPS_000n00 for table index n.
    EXPECT_EQ(GlidraTest::currentValueText(*state, 4), "0.25000")
        << "wetLevel reached the processor's program table";

    const auto requests = host().requests();
    // The single request is the currentValue report; a setValue request here would send the host's
    // own change back to it.
    ASSERT_EQ(requests.size(), 1u)
        << "only the parameter's report of its new value, no set-value request back";
    EXPECT_EQ(requests[0].kind, AutomationRequest::Kind::currentValue);
    EXPECT_EQ(requests[0].parameterId, "TGPS_000400");
    EXPECT_DOUBLE_EQ(requests[0].value, 0.25);

    // A NaN from the host stays out of the processor.
    instance->setParameter("TGPS_000400", std::nan(""));
    state = GlidraTest::processorState(*instance);
    // The text still holds the 0.25 set above, so the NaN never reached the program table.
    EXPECT_EQ(GlidraTest::currentValueText(*state, 4), "0.25000");

    // Out-of-range host values arrive held within 0..1.
    instance->setParameter("TGPS_000400", 1.5);
    state = GlidraTest::processorState(*instance);
    // 1.5 reaches the processor held at 1.0.
    EXPECT_EQ(GlidraTest::currentValueText(*state, 4), "1.00000");
}

TEST_F(InstanceFixture, AHostValueBetweenASwitchsStepsIsTakenAsOneOfThem)
{
    // A linear automation lane gives the footswitch any value between off and on.
    struct Case
    {
        double value;
        const char* saved;
    };
    // The switch turns on at 0.5 and above: 0.49 is still false and 0.5 is already true.
    for (const auto& c : {Case{0.3, "false"}, Case{0.5, "true"}, Case{0.49, "false"}, Case{0.9, "true"}})
    {
        ASSERT_EQ(instance->setParameter("TGPS_000000", c.value), 0);
        auto state = GlidraTest::processorState(*instance);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(GlidraTest::currentValueText(*state, 0), c.saved) << c.value;
    }
}

TEST_F(InstanceFixture, ProcessorSideChangesComeBackAsTouchSetRelease)
{
    // A program switch inside the plug-in (through its state) sets every processor parameter; each change
    // must reach the host as one touch / set-value request / release, and the host's answer must not
    // bounce back as a second request.
    auto state = GlidraTest::processorState(*instance);
    ASSERT_NE(state, nullptr);
    auto* properties = state->getChildByName("Properties");
    ASSERT_NE(properties, nullptr);
    // The Properties element holds one child per program, each with a channel element whose
    // children are the parameter values in table order: 1 is pedalPos and 4 is wetLevel.
    auto* program3 = properties->getChildElement(3);
    ASSERT_NE(program3, nullptr);
    auto* channel = program3->getChildElement(0);
    ASSERT_NE(channel, nullptr);
    channel->getChildElement(4)->deleteAllTextElements();
    channel->getChildElement(4)->addTextElement("0.12500"); // wetLevel
    channel->getChildElement(1)->deleteAllTextElements();
    channel->getChildElement(1)->addTextElement("0.75000"); // pedalPos
    // The attribute at index 3 of Properties is set to the edited program's index, so the restored
    // state selects program 3 and applies its values.
    properties->setAttribute(properties->getAttributeName(3), 3);
    juce::MemoryBlock block;
    // copyXmlToBinary writes the block format that the processor reads back from a "juce" chunk.
    juce::AudioProcessor::copyXmlToBinary(*state, block);
    std::vector<uint8_t> data(static_cast<const uint8_t*>(block.getData()),
                              static_cast<const uint8_t*>(block.getData()) + block.getSize());

    host().clearRequests();
    ASSERT_EQ(instance->restoreChunks({{AAX_FourCharCode("juce"), 0, "", data}}), 0);

    double wet = 0.0, pedal = 0.0;
    effect().GetParameterNormalizedValue("TGPS_000400", &wet);
    effect().GetParameterNormalizedValue("TGPS_000100", &pedal);
    EXPECT_FLOAT_EQ(static_cast<float>(wet), 0.125f);
    EXPECT_FLOAT_EQ(static_cast<float>(pedal), 0.75f);

    std::map<std::string, std::vector<AutomationRequest::Kind>> perParameter;
    for (const auto& request : host().requests())
        perParameter[request.parameterId].push_back(request.kind);
    for (const auto* id : {"TGPS_000100", "TGPS_000400"})
    {
        const auto& kinds = perParameter[id];
        // Other requests may fall between them, but each parameter needs a touch first, then
        // exactly one setValue and one release.
        ASSERT_GE(kinds.size(), 3u) << id;
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), AutomationRequest::Kind::setValue), 1) << id;
        EXPECT_EQ(kinds.front(), AutomationRequest::Kind::touch) << id;
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), AutomationRequest::Kind::release), 1) << id;
    }
    // The restore changes only processor parameters, so the host-owned bypass must get no
    // requests.
    EXPECT_EQ(perParameter.count("MasterBypassID"), 0u) << "the bypass is the host's, not the processor's";
}

TEST(AdapterQueued, SetValueRequestsWaitForTheHostsAnswer)
{
    // Built outside the fixture, so that the requests this restore queues stay unanswered until
    // the test answers them itself.
    auto instance = GlidraTest::makeInstance(GlidraTest::kStereo, 48000.0f, false);
    ASSERT_NE(instance, nullptr);
    auto state = GlidraTest::processorState(*instance);
    auto* properties = state->getChildByName("Properties");
    // Program 5 is selected, and its dryLevel (child 5) is set to 0.4.
    properties->setAttribute(properties->getAttributeName(3), 5);
    auto* channel = properties->getChildElement(5)->getChildElement(0);
    channel->getChildElement(5)->deleteAllTextElements();
    channel->getChildElement(5)->addTextElement("0.40000"); // dryLevel
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(*state, block);
    std::vector<uint8_t> data(static_cast<const uint8_t*>(block.getData()),
                              static_cast<const uint8_t*>(block.getData()) + block.getSize());
    ASSERT_EQ(instance->restoreChunks({{AAX_FourCharCode("juce"), 0, "", data}}), 0);

    double dry = -1.0;
    instance->effect()->GetParameterNormalizedValue("TGPS_000500", &dry);
    // Until the host answers the setValue request, the host parameter keeps its default of 0.0
    // even though the processor already holds 0.4.
    EXPECT_DOUBLE_EQ(dry, 0.0) << "the host parameter waits for the host";
    // The program switch queues a request for each of the nine processor parameters, so at least
    // nine are answered.
    EXPECT_GE(instance->host().answerPendingRequests(), 9);
    instance->effect()->GetParameterNormalizedValue("TGPS_000500", &dry);
    EXPECT_FLOAT_EQ(static_cast<float>(dry), 0.4f);
    instance->host().clearRequests();
    // The answers caused no new requests, so answering again finds none left.
    EXPECT_EQ(instance->host().answerPendingRequests(), 0) << "answering caused no new request";
}

TEST_F(InstanceFixture, MasterBypassPacketsReachPortThree)
{
    // Port 3 carries the bypass as one float; the default bypass value of 0.0 is already posted
    // after the first coefficients.
    const auto first = host().lastPacket(3);
    ASSERT_EQ(first.size(), 4u) << "the first coefficients post the bypass packet";
    float value = -1.0f;
    std::memcpy(&value, first.data(), 4);
    EXPECT_EQ(value, 0.0f);

    const int before = host().packetCount();
    instance->setParameter("MasterBypassID", 1.0);
    EXPECT_EQ(effect().GenerateCoefficients(), 0);
    EXPECT_EQ(host().packetCount(), before + 1);
    std::memcpy(&value, host().lastPacket(3).data(), 4);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(effect().GenerateCoefficients(), 0);
    // A packet is posted only when the bypass value has changed since the last one, so a second
    // GenerateCoefficients posts nothing.
    EXPECT_EQ(host().packetCount(), before + 1) << "an unchanged bypass posts nothing";

    instance->setParameter("TGPS_000400", 0.3);
    effect().GenerateCoefficients();
    // Only the bypass goes out as a packet; processor parameters are never posted, so the count
    // stays the same.
    EXPECT_EQ(host().packetCount(), before + 1) << "the processor's parameters need no packets";
}

TEST_F(InstanceFixture, UnknownParametersAreRefused)
{
    EXPECT_EQ(instance->setParameter("TGPS_000900", 0.5), -20001);
    EXPECT_EQ(effect().SetParameterNormalizedValue("nothing", 0.5), -20001);
    EXPECT_EQ(effect().TouchParameter("nothing"), -20001);
    int32_t index = 3;
    EXPECT_EQ(effect().GetParameterIndex("nothing", &index), -20001);
    // The index starts at 3 so the test can show that an unknown id overwrites it with -1.
    EXPECT_EQ(index, -1);
}

TEST_F(InstanceFixture, NonFiniteHostValuesAreRefusedAndChangeNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    ASSERT_EQ(instance->setParameter("TGPS_000400", 0.25), 0);
    // Finite values are set first, so the checks below can show that NaN and infinite values leave
    // them unchanged.
    ASSERT_EQ(instance->setParameter("MasterBypassID", 1.0), 0);
    for (const char* id : {"TGPS_000400", "TGPS_000000", "MasterBypassID"})
        for (const double value : {nan, inf, -inf})
        {
            SCOPED_TRACE(std::string(id) + " " + std::to_string(value));
            const double before = instance->getParameter(id);
            int32_t changesBefore = -1;
            effect().GetNumberOfChanges(&changesBefore);
            host().clearRequests();

            // Absolute and relative setters, with and without a host update, all refuse NaN, +inf
            // and -inf alike.
            EXPECT_EQ(effect().UpdateParameterNormalizedValue(id, value, 0), AAX_ERROR_INVALID_ARGUMENT);
            EXPECT_EQ(effect().SetParameterNormalizedValue(id, value), AAX_ERROR_INVALID_ARGUMENT);
            EXPECT_EQ(effect().UpdateParameterNormalizedRelative(id, value), AAX_ERROR_INVALID_ARGUMENT);
            EXPECT_EQ(effect().SetParameterNormalizedRelative(id, value), AAX_ERROR_INVALID_ARGUMENT);

            EXPECT_EQ(instance->getParameter(id), before);
            int32_t changes = -1;
            effect().GetNumberOfChanges(&changes);
            EXPECT_EQ(changes, changesBefore) << "nothing changed, so the host hears of no change";
            EXPECT_TRUE(host().requests().empty()) << "no set-value request and no new current value";
            AAX_CString text;
            EXPECT_EQ(effect().GetParameterValueString(id, &text, 32), 0);
            // The displayed value is still the last finite one, so "nan" never appears in the
            // text.
            EXPECT_EQ(text.StdString().find("nan"), std::string::npos) << text.Get();
        }
    // The bypass packet still carries the last finite value.
    std::vector<float> silence(64, 0.0f), out0(64), out1(64);
    const float* in[2] = {silence.data(), silence.data()};
    float* out[2] = {out0.data(), out1.data()};
    // Processing a block of silence runs the path that posts the bypass packet, which must still
    // carry the 1.0 set before the refused values.
    instance->process(in, out, 64);
    const auto packet = host().lastPacket(3);
    ASSERT_EQ(packet.size(), sizeof(float));
    float bypass = 0.0f;
    std::memcpy(&bypass, packet.data(), sizeof bypass);
    EXPECT_EQ(bypass, 1.0f);
    const auto state = GlidraTest::processorState(*instance);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(GlidraTest::currentValueText(*state, 4), "0.25000");
}

TEST_F(InstanceFixture, NumberTextIsTheSameWhateverLocaleTheHostSets)
{
    // GlobalDecimalComma puts a decimal-comma locale in force for this scope; the probe below
    // shows 1234.5 printed as "1.234,5".
    const GlidraTest::GlobalDecimalComma comma;
    {
        std::ostringstream probe;
        probe << 1234.5;
        ASSERT_EQ(probe.str(), "1.234,5") << "the test's locale is in force";
    }
    ASSERT_EQ(instance->setParameter("TGPS_000400", 0.5), 0);
    AAX_CString text;
    EXPECT_EQ(effect().GetParameterValueString("TGPS_000400", &text, 32), 0);
    EXPECT_STREQ(text.Get(), "0.500");
    EXPECT_EQ(effect().GetParameterStringFromValue("TGPS_000100", 0.25, &text, 32), 0);
    EXPECT_STREQ(text.Get(), "0.25000");
    double value = -1.0;
    EXPECT_EQ(effect().GetParameterValueFromString("TGPS_000100", &value, AAX_CString("0.75")), 0);
    EXPECT_FLOAT_EQ(static_cast<float>(value), 0.75f);

    // The host parameter object itself, as a host reaches it through GetParameter.
    AAX_IParameter* parameter = nullptr;
    // GetParameter hands out the host parameter object, whose own conversions must also ignore the
    // locale and use a point.
    ASSERT_EQ(effect().GetParameter("TGPS_000800", &parameter), 0);
    ASSERT_NE(parameter, nullptr);
    EXPECT_TRUE(parameter->GetNormalizedValueFromString(AAX_CString("0.25"), &value));
    EXPECT_DOUBLE_EQ(value, 0.25);
    EXPECT_TRUE(parameter->GetStringFromNormalizedValue(0.125, text));
    EXPECT_STREQ(text.Get(), "0.125");
    EXPECT_TRUE(parameter->SetValueFromString(AAX_CString("0.75")));
    EXPECT_FLOAT_EQ(static_cast<float>(instance->getParameter("TGPS_000800")), 0.75f);
}
} // namespace
