/*
 * Exercises the host-services proxy and the result checker that reports through it. The proxy is
 * one instance for the whole process, reached through AAX_VHostServices's static calls.
 * StartedHost starts a recorded host session with the proxy in place. The static Trace and
 * HandleAssertFailure then forward to that host, and its recorder lets each test inspect what
 * arrived. Startup keeps the first proxy, while Shutdown or a null host object removes it. Each
 * test ends by expecting finish() to report nothing.
 */
#include "StartedHost.h"

#include "aax/AAX_CheckedResult.h"
#include "aax/AAX_Exception.h"
#include "aax/AAX_Module.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Glidra::HostLib::Answer;
using Glidra::HostLib::HostOptions;
using Glidra::HostLib::HostSession;
using GlidraTest::StartedHost;

// Shutdown first clears any proxy left by an earlier test, since the instance is shared by the
// process. With no proxy present, both static calls answer 0 and reach no host.
TEST(HostServices, EntryPointsAnswerZeroAndReachNothingWithoutAProxy)
{
    AAX_VHostServices::Shutdown();
    ASSERT_EQ(AAX_VHostServices::GetInstance(), nullptr);
    EXPECT_EQ(AAX_VHostServices::Trace(0x08000000, "%s", "dropped"), 0);
    EXPECT_EQ(AAX_VHostServices::HandleAssertFailure("file.cpp", 3, "x != 0", 1), 0);

    // Started and stopped again: calls afterwards reach the host no more.
    StartedHost host;
    AAX_VHostServices::Trace(1, "before stop");
    AAX_VHostServices::Shutdown();
    EXPECT_EQ(AAX_VHostServices::Trace(1, "after stop"), 0);
    // Only the message sent before Shutdown is recorded.
    EXPECT_EQ(host.traceMessages(), std::vector<std::string>{"before stop"});
    EXPECT_TRUE(host.finish().empty());
}

// Trace formats its arguments printf-style before sending, so the host receives "value 7 of nine".
// The priority and every assertion field arrive as given.
TEST(HostServices, TracesAndAssertionsReachTheHost)
{
    StartedHost host;
    EXPECT_EQ(AAX_VHostServices::Trace(0x08000000, "value %d of %s", 7, "nine"), 0);
    EXPECT_EQ(AAX_VHostServices::HandleAssertFailure("src/x.cpp", 128, "mNumChunkedParameters >= 0", 1), 0);

    const auto traces = host.session.recorder().traces();
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0].priority, 0x08000000);
    EXPECT_EQ(traces[0].message, "value 7 of nine");
    const auto assertions = host.session.recorder().assertions();
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_EQ(assertions[0].file, "src/x.cpp");
    EXPECT_EQ(assertions[0].line, 128);
    EXPECT_EQ(assertions[0].note, "mNumChunkedParameters >= 0");
    EXPECT_EQ(assertions[0].flags, 1);
    EXPECT_TRUE(host.finish().empty());
}

// A 600-character message is not refused: the host gets its first 511 characters, and the call
// still answers 0.
TEST(HostServices, LongTraceIsCutTo511Characters)
{
    StartedHost host;
    const std::string long600(600, 'a');
    EXPECT_EQ(AAX_VHostServices::Trace(1, "%s", long600.c_str()), 0);
    const auto messages = host.traceMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], std::string(511, 'a'));
    EXPECT_TRUE(host.finish().empty());
}

TEST(HostServices, FormattingErrorAnswersMinus20051AndSendsNothing)
{
#if defined(_WIN32)
    // mingw-w64's formatter writes nothing for a wide character it cannot convert and reports
    // success: no input makes it fail there.
    GTEST_SKIP() << "the Windows C library's formatter does not fail";
#endif
    // When formatting fails, Trace answers -20051 and sends nothing at all, not even part of the
    // message.
    StartedHost host;
    // A wide character that has no multibyte encoding makes the formatter fail.
    const wchar_t invalid[] = {static_cast<wchar_t>(0xD800), 0};
    EXPECT_EQ(AAX_VHostServices::Trace(1, "%ls", invalid), -20051);
    EXPECT_TRUE(host.traceMessages().empty());
    EXPECT_TRUE(host.finish().empty());
}

// With only version 3 refused, an assertion answers -20004 and is not recorded, while traces still
// arrive. Each version serves only the methods it carries.
TEST(HostServices, MissingVersionThreeRefusesAssertionsButKeepsTraces)
{
    HostOptions options;
    options.creationAnswers[AAX::IDs::IID_HostServices_V3] = Answer::refuse;
    StartedHost host(options);
    EXPECT_EQ(AAX_VHostServices::Trace(1, "still traced"), 0);
    EXPECT_EQ(AAX_VHostServices::HandleAssertFailure("f", 1, "n", 1), -20004);
    EXPECT_EQ(host.traceMessages(), std::vector<std::string>{"still traced"});
    EXPECT_TRUE(host.session.recorder().assertions().empty());
    EXPECT_TRUE(host.finish().empty());
}

// The proxy makes one CreateInstance call per version, in order 1 to 3, each with a null outer
// object. With versions 1 and 2 refused, PostTrace answers -20004 and PostStackTrace -20009.
// PostAssertFailure, carried by version 3, still answers 0.
TEST(HostServices, EachVersionIsItsOwnCreationAndAbsentOnesGiveTheirCodes)
{
    HostOptions options;
    options.creationAnswers[AAX::IDs::IID_HostServices_V1] = Answer::refuse;
    options.creationAnswers[AAX::IDs::IID_HostServices_V2] = Answer::refuse;
    StartedHost host(options);
    // callsTo filters the recorded calls by method and object. Argument 1 is the outer object and
    // argument 2 the requested interface.
    const auto creations = host.session.recorder().callsTo("CreateInstance", "HostObject");
    ASSERT_EQ(creations.size(), 3u);
    EXPECT_EQ(creations[0].arguments[2], "IID_HostServices_V1");
    EXPECT_EQ(creations[1].arguments[2], "IID_HostServices_V2");
    EXPECT_EQ(creations[2].arguments[2], "IID_HostServices_V3");
    EXPECT_EQ(creations[0].arguments[1], "null"); // no outer object

    AAX_VHostServices* services = AAX_VHostServices::GetInstance();
    ASSERT_NE(services, nullptr);
    EXPECT_EQ(services->PostTrace(1, "x"), -20004);
    EXPECT_EQ(services->PostStackTrace(1, 2, "x"), -20009);
    EXPECT_EQ(services->PostAssertFailure("f", 1, "n", 1), 0);
    EXPECT_TRUE(host.finish().empty());
}

// A second Startup with another host answers 0, keeps the first proxy and asks the new host for
// nothing. Startup with a null host object then removes the proxy.
TEST(HostServices, StartupKeepsTheFirstProxyAndANullHostStopsIt)
{
    StartedHost host;
    AAX_VHostServices* first = AAX_VHostServices::GetInstance();
    ASSERT_NE(first, nullptr);

    HostSession other;
    EXPECT_EQ(AAX::Module::Startup(other.hostObject()), 0);
    EXPECT_EQ(AAX_VHostServices::GetInstance(), first);
    EXPECT_TRUE(other.recorder().callsTo("CreateInstance").empty());

    EXPECT_EQ(AAX::Module::Startup(nullptr), 0);
    EXPECT_EQ(AAX_VHostServices::GetInstance(), nullptr);
    // The proxy's release gave back all three versions.
    host.session.releaseHostReferences();
    EXPECT_TRUE(host.session.leaks().empty());

    EXPECT_EQ(AAX::Module::Shutdown(nullptr), 0); // nothing to stop: still fine
    other.releaseHostReferences();
    EXPECT_TRUE(other.leaks().empty());
}

// When the host will not give its object creator, startup still leaves a proxy, but one holding no
// version. Every Trace through it answers -20004.
TEST(HostServices, HostWithoutObjectCreationGivesAnEmptyProxy)
{
    HostOptions options;
    options.queryAnswers[AAX::IDs::IID_ObjectCreator] = Answer::refuse;
    StartedHost host(options);
    ASSERT_NE(AAX_VHostServices::GetInstance(), nullptr);
    EXPECT_EQ(AAX_VHostServices::Trace(1, "lost"), -20004);
    EXPECT_TRUE(host.traceMessages().empty());
    EXPECT_TRUE(host.finish().empty());
}

TEST(HostServices, NullObjectCreatorThrowsInsideStartupOnly)
{
    HostOptions options;
    options.queryAnswers[AAX::IDs::IID_ObjectCreator] = Answer::succeedWithNull;
    HostSession session(options);
    // Constructing the proxy directly lets the thrown acfResult escape.
    EXPECT_THROW(AAX_VHostServices(session.hostObject()), acfResult);
    // Through the entry point the exception ends as a result code, and no proxy is left behind.
    EXPECT_EQ(AAX::Module::Startup(session.hostObject()), static_cast<acfResult>(0x8000FFFFu));
    EXPECT_EQ(AAX_VHostServices::GetInstance(), nullptr);
    // The host references taken during the failed startups must still come back without leaks.
    session.releaseHostReferences();
    EXPECT_TRUE(session.leaks().empty());
}

// Assigning 0, or a code added with AddAcceptedResult, stores it without throwing or tracing, and
// LastError stays 0.
TEST(CheckedResult, AcceptedResultsPassSilently)
{
    StartedHost host;
    AAX_CheckedResult result;
    EXPECT_NO_THROW(result = 0);
    EXPECT_EQ(result.Result(), 0);
    result.AddAcceptedResult(-20009);
    EXPECT_NO_THROW(result = -20009);
    EXPECT_EQ(result.Result(), -20009);
    EXPECT_EQ(result.LastError(), 0);
    EXPECT_TRUE(host.traceMessages().empty());
    EXPECT_TRUE(host.finish().empty());
}

// Assigning a rejected code traces it at priority 0x04000000 and throws a ResultError carrying
// that code. Afterwards Result() is back at 0, and the code is kept in LastError.
TEST(CheckedResult, RejectedResultTracesClearsAndThrows)
{
    StartedHost host;
    AAX_CheckedResult result;
    try
    {
        result = -20004;
        FAIL() << "no exception";
    }
    catch (const AAX::Exception::ResultError& error)
    {
        EXPECT_EQ(error.Result(), -20004);
        EXPECT_EQ(error.What(), "AAX_ERROR_NULL_OBJECT (-20004)");
    }
    EXPECT_EQ(result.Result(), 0);
    EXPECT_EQ(result.LastError(), -20004);

    const auto traces = host.session.recorder().traces();
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0].priority, 0x04000000);
    EXPECT_EQ(traces[0].message, "AAX_CheckedResult - throwing AAX_ERROR_NULL_OBJECT (-20004)");

    // Made from a failing result, it throws at once.
    EXPECT_THROW(AAX_CheckedResult{-20035}, AAX::Exception::ResultError);
    // After ResetAcceptedResults no code is accepted, so -20009 throws like any other failing
    // code.
    result.ResetAcceptedResults();
    EXPECT_THROW(result = -20009, AAX::Exception::ResultError);
    EXPECT_TRUE(host.finish().empty());
}
} // namespace
