// The output reader of the tests that run a tool: what a program writes is read to the end of the pipe, also
// what is written after the program that was started has ended.
#include "support/ChildOutput.h"

#include <gtest/gtest.h>

namespace
{
juce::String writer()
{
    return juce::File(juce::String::fromUTF8(GLIDRA_CHILD_OUTPUT_WRITER)).getFullPathName();
}

TEST(ChildOutput, WhatIsWrittenAfterTheProgramEndedIsReadToTheEndOfThePipe)
{
    const auto run = TestSupport::runChild(juce::StringArray{writer(), "parent"}, false);
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 0);
    juce::StringArray lines;
    lines.addLines(juce::String(run.output).removeCharacters("\r"));
    lines.removeEmptyStrings();
    EXPECT_EQ(lines.joinIntoString(" ").toStdString(), "early late") << "both lines, in order";
}

TEST(ChildOutput, StandardErrorIsReadOnlyWhenAskedForAndTheExitStatusComesBack)
{
    const auto quiet = TestSupport::runChild(juce::StringArray{writer()}, false);
    ASSERT_TRUE(quiet.started);
    EXPECT_EQ(quiet.exitCode, 2);
    EXPECT_EQ(quiet.output, "");
    const auto said = TestSupport::runChild(juce::StringArray{writer()}, true);
    EXPECT_EQ(said.exitCode, 2);
    EXPECT_NE(said.output.find("usage: child_output_writer parent"), std::string::npos) << said.output;
}

TEST(ChildOutput, AProgramThatCannotStartIsReported)
{
    const auto run = TestSupport::runChild(
        juce::StringArray{writer().replace("child_output_writer", "no_such_program"), "parent"}, true);
    EXPECT_FALSE(run.started && run.exitCode == 0) << run.output;
}
} // namespace
