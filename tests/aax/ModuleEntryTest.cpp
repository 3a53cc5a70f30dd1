/*
 * Tests the module's entry points against a recorded host session. RegisterPlugin runs a
 * description callback on a collection created through the host, then asks the host for the
 * plug-in definition and hands it back through the out pointer. The callbacks below drive each
 * outcome, from success to each kind of thrown exception. Failures come back as result codes with
 * a trace, and the out pointer is left null. The remaining entry points give fixed answers without
 * calling the host.
 */
#include "StartedHost.h"

#include "aax/AAX_Exception.h"
#include "aax/AAX_ICollection.h"
#include "aax/AAX_IEffectDescriptor.h"
#include "aax/AAX_Module.h"
#include "host/lib/DescriptionObjects.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
using namespace Glidra::HostLib;
using GlidraTest::StartedHost;

AAX_Result describeNothing(AAX_ICollection*)
{
    return 0;
}
// Returns the error as a plain code, without throwing, which still ends as a traced failure.
AAX_Result describeDuplicate(AAX_ICollection*)
{
    return AAX_ERROR_DUPLICATE_EFFECT_ID;
}
// Its message is what the trace reports.
AAX_Result describeThrowingStd(AAX_ICollection*)
{
    throw std::runtime_error("no memory for the processor");
}
// The trace adds the function and line given here to the message.
AAX_Result describeThrowingAny(AAX_ICollection*)
{
    throw AAX::Exception::Any("bad layout", "Describe", "12");
}
// A thrown value of no exception type is reported as unknown.
AAX_Result describeThrowingInt(AAX_ICollection*)
{
    throw 5;
}
// Makes one named effect through the collection's own factory and adds it under an identifier, so
// the snapshot can show it.
AAX_Result describeOneEffect(AAX_ICollection* collection)
{
    AAX_IEffectDescriptor* effect = collection->NewDescriptor();
    effect->AddName("Test");
    collection->AddEffect("com.example.test", effect);
    return 0;
}

TEST(RegisterPlugin, SuccessHandsBackThePluginDefinition)
{
    StartedHost host;
    // Preset to a non-null value, so the test sees RegisterPlugin overwrite it.
    IACFUnknown* definition = reinterpret_cast<IACFUnknown*>(0x1);
    EXPECT_EQ(AAX::Module::RegisterPlugin(host.session.hostObject(), &definition, &describeOneEffect), 0);
    auto* plugin = PluginDefinitionObject::from(definition);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->refCount(), 1u); // the query's reference, now the host's
    const auto description = plugin->collection().snapshot();
    ASSERT_EQ(description.effects.size(), 1u);
    EXPECT_EQ(description.effects[0].id, "com.example.test");
    EXPECT_TRUE(host.traceMessages().empty());
    definition->Release();
    EXPECT_TRUE(host.finish().empty());
}

// A returned error passes through as itself (-20035), while any thrown exception becomes -20042.
// In every case the last trace names what was caught, and the out pointer is set to null.
TEST(RegisterPlugin, FailuresAreTracedAndAnswered)
{
    const struct
    {
        const char* name;
        AAX::Module::DescriptionCallback describe;
        AAX_Result expected;
        const char* trace;
    } cases[] = {
        {"description fails", &describeDuplicate, -20035,
         "AAXRegisterPlugin exception caught: AAX_ERROR_DUPLICATE_EFFECT_ID (-20035)"},
        {"standard exception", &describeThrowingStd, -20042,
         "AAXRegisterPlugin exception caught: no memory for the processor"},
        {"layer exception", &describeThrowingAny, -20042,
         "AAXRegisterPlugin exception caught: bad layout func:Describe line:12"},
        {"anything else", &describeThrowingInt, -20042, "AAXRegisterPlugin exception caught: unknown"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh host per case keeps one case's traces and calls out of the next.
        StartedHost host;
        IACFUnknown* definition = reinterpret_cast<IACFUnknown*>(0x1);
        EXPECT_EQ(AAX::Module::RegisterPlugin(host.session.hostObject(), &definition, c.describe),
                  c.expected);
        const auto traces = host.session.recorder().traces();
        ASSERT_FALSE(traces.empty());
        EXPECT_EQ(traces.back().message, c.trace);
        EXPECT_EQ(traces.back().priority, 0x08000000);
        EXPECT_EQ(definition, nullptr);
        // The failure came before the definition was asked for.
        for (const auto& call : host.session.recorder().callsTo("QueryInterface"))
            EXPECT_NE(call.arguments[0], "IID_PluginDefinition");
        EXPECT_TRUE(host.finish().empty());
    }
}

// A refused definition is traced twice: once by the checked result as it throws -20004, then by
// the entry point as it catches the exception.
TEST(RegisterPlugin, RefusedPluginDefinitionAnswersNullObject)
{
    HostOptions options;
    options.queryAnswers[AAX::IDs::IID_PluginDefinition] = Answer::refuse;
    StartedHost host(options);
    IACFUnknown* definition = reinterpret_cast<IACFUnknown*>(0x1);
    EXPECT_EQ(AAX::Module::RegisterPlugin(host.session.hostObject(), &definition, &describeNothing), -20004);
    EXPECT_EQ(definition, nullptr);
    const auto traces = host.traceMessages();
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_EQ(traces[0], "AAX_CheckedResult - throwing AAX_ERROR_NULL_OBJECT (-20004)");
    EXPECT_EQ(traces[1], "AAXRegisterPlugin exception caught: AAX_ERROR_NULL_OBJECT (-20004)");
    EXPECT_TRUE(host.finish().empty());
}

// A collection the host will not create, a null out pointer and a null host object each answer
// -20004.
TEST(RegisterPlugin, MissingHostCollectionOrOutPointerAnswersNullObject)
{
    {
        HostOptions options;
        options.creationAnswers[AAX::IDs::IID_Collection] = Answer::refuse;
        StartedHost host(options);
        IACFUnknown* definition = nullptr;
        EXPECT_EQ(AAX::Module::RegisterPlugin(host.session.hostObject(), &definition, &describeNothing),
                  -20004);
        EXPECT_EQ(definition, nullptr);
        EXPECT_TRUE(host.finish().empty());
    }
    {
        StartedHost host;
        EXPECT_EQ(AAX::Module::RegisterPlugin(host.session.hostObject(), nullptr, &describeNothing), -20004);
        EXPECT_TRUE(host.finish().empty());
    }
    // No host object at all: no collection, no definition; nothing to crash on.
    IACFUnknown* definition = nullptr;
    EXPECT_EQ(AAX::Module::RegisterPlugin(nullptr, &definition, &describeNothing), -20004);
    EXPECT_EQ(definition, nullptr);
}

// A null object creator makes proxy startup throw. RegisterPlugin turns that into -20042, and no
// host references leak.
TEST(RegisterPlugin, BrokenObjectCreationStaysInsideTheLibrary)
{
    HostOptions options;
    options.queryAnswers[AAX::IDs::IID_ObjectCreator] = Answer::succeedWithNull;
    HostSession session(options);
    IACFUnknown* definition = nullptr;
    EXPECT_EQ(AAX::Module::RegisterPlugin(session.hostObject(), &definition, &describeOneEffect), -20042);
    EXPECT_EQ(definition, nullptr);
    session.releaseHostReferences();
    EXPECT_TRUE(session.leaks().empty());
}

// RegisterComponent answers 0 and writes null, and GetClassFactory answers -20009 and writes null.
// GetSDKVersion packs 0x204 in the high word and 0x013449EA in the low word. Null arguments change
// only GetSDKVersion's answer.
TEST(ModuleEntryPoints, FixedAnswers)
{
    HostSession session;
    IACFUnknown* out = reinterpret_cast<IACFUnknown*>(0x1);
    EXPECT_EQ(AAX::Module::RegisterComponent(session.hostObject(), 0, &out), 0);
    EXPECT_EQ(out, nullptr);

    void* factory = reinterpret_cast<void*>(0x1);
    // acfUIDFromString takes the form without braces.
    const acfUID someId = acfUIDFromString("11111111-2222-3333-4444-555555555555");
    EXPECT_EQ(AAX::Module::GetClassFactory(session.hostObject(), &someId, &someId, &factory), -20009);
    EXPECT_EQ(factory, nullptr);

    acfUInt64 version = 0;
    EXPECT_EQ(AAX::Module::GetSDKVersion(&version), 0);
    EXPECT_EQ(version, 0x00000204013449EAull);
    EXPECT_EQ(version >> 32, 0x204u);
    EXPECT_EQ(version & 0xFFFFFFFFu, 0x013449EAu);
    EXPECT_EQ(AAX::Module::GetSDKVersion(nullptr), AAX_ERROR_NULL_ARGUMENT);

    EXPECT_EQ(AAX::Module::RegisterComponent(nullptr, 3, nullptr), 0);
    EXPECT_EQ(AAX::Module::GetClassFactory(nullptr, nullptr, nullptr, nullptr), -20009);
    // Nothing was asked of the host.
    EXPECT_TRUE(session.recorder().calls().empty());
}
} // namespace
