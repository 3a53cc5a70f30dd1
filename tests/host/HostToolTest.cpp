// The glidra-host tool itself: describe's exit code and JSON document for the built library.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
struct ToolRun
{
    int exitCode = -1;
    std::string output;
};

ToolRun runTool(const std::string& arguments)
{
    ToolRun run;
#if defined(_WIN32)
    // The system's own process start (no shell): the command line as Windows parses it, the tool's
    // standard output only.
    juce::ChildProcess process;
    const juce::String command = "\"" +
                                 juce::File(juce::String::fromUTF8(GLIDRA_HOST_TOOL)).getFullPathName() +
                                 "\" " + juce::String::fromUTF8(arguments.c_str());
    if (!process.start(command, juce::ChildProcess::wantStdOut))
        return run;
    run.output = process.readAllProcessOutput().toStdString();
    process.waitForProcessToFinish(60000);
    run.exitCode = static_cast<int>(process.getExitCode());
#else
    const std::string command = std::string("\"") + GLIDRA_HOST_TOOL + "\" " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.output.append(buffer, read);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    return run;
}

TEST(HostTool, DescribeJsonCarriesTheDescription)
{
    const ToolRun run =
        runTool(std::string("describe \"") + GLIDRA_PLUGIN_LIBRARY + "\" --json --stem-formats stereo");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const juce::var document = juce::JSON::parse(juce::String(run.output));
    ASSERT_TRUE(document.isObject());
    EXPECT_EQ(static_cast<int>(document["registerResult"]), 0);
    EXPECT_EQ(document["manufacturer"].toString(), "Orvane");
    EXPECT_EQ(document["sdkVersion"].toString(), "0x00000204013449EA");
    const juce::var effects = document["effects"];
    ASSERT_EQ(effects.size(), 1);
    EXPECT_EQ(effects[0]["id"].toString(), "com.orvane.TonvaleGlidra");
    ASSERT_EQ(effects[0]["components"].size(), 1);
    EXPECT_EQ(document["leaks"].size(), 0);
}

TEST(HostTool, DescribeTextNamesStemsAndCodes)
{
    const ToolRun run = runTool(std::string("describe \"") + GLIDRA_PLUGIN_LIBRARY + "\" --no-stem-feature");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* line :
         {"Manufacturer: \"Orvane\"", "Package version: 0x00010004 (1.0.4)", "Component 1: mono -> mono",
          "Component 2: stereo -> stereo", "13 (native plug-in id) = 'jccc' 0x6A636363", "Leaks: (none)"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line;
}

TEST(HostTool, BadUsageExitsWithTwo)
{
    EXPECT_EQ(runTool("").exitCode, 2);
    EXPECT_EQ(runTool("describe").exitCode, 2);
    EXPECT_EQ(runTool("describe /nonexistent/library.aaxdll").exitCode, 2);
    EXPECT_EQ(
        runTool(std::string("describe \"") + GLIDRA_PLUGIN_LIBRARY + "\" --stem-formats bogus").exitCode, 2);
    EXPECT_EQ(runTool("no-such-command").exitCode, 2);
}
} // namespace
