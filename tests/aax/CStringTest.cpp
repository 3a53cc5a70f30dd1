#include "aax/AAX_CString.h"
#include "tests/support/DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <stdexcept>

namespace
{
TEST(AAXCString, NullTextIsEmpty)
{
    const AAX_CString text(static_cast<const char*>(nullptr));
    EXPECT_EQ(text.Length(), 0u);
    EXPECT_STREQ(text.Get(), "");

    AAX_CString assigned("abc");
    assigned.Set(nullptr);
    EXPECT_STREQ(assigned.Get(), "");
}

TEST(AAXCString, MaxLengthIsOneBelowTheLargestUnsigned)
{
    // 4294967294 is 2^32 - 2, one below the largest uint32_t value.
    EXPECT_EQ(AAX_CString("x").MaxLength(), 4294967294u);
}

TEST(AAXCString, EraseNeverPassesTheEnd)
{
    const struct
    {
        uint32_t position;
        uint32_t count;
        const char* expected;
    } cases[] = {
        {3, 5, "abc"}, {3, 10, "abc"}, {1, 2, "adefg"}, {7, 1, "abcdefg"}, {0, 7, ""}, {0, 0, "abcdefg"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.position << "," << c.count);
        AAX_CString text("abcdefg");
        text.Erase(c.position, c.count);
        EXPECT_STREQ(text.Get(), c.expected);
        EXPECT_EQ(text.Length(), std::strlen(c.expected));
    }
}

TEST(AAXCString, EraseBeyondTheLengthIsAnOutOfRangeError)
{
    AAX_CString text("abcdefg");
    // Position 8 lies one beyond the seven-character length; after the throw the text must be
    // unchanged.
    EXPECT_THROW(text.Erase(8, 1), std::out_of_range);
    EXPECT_STREQ(text.Get(), "abcdefg");
}

/** AppendNumber's cases: fixed notation with the given digits after a decimal point, no grouping. */
void expectFixedNotation()
{
    const struct
    {
        const char* start;
        double value;
        int32_t precision;
        const char* expected;
    } cases[] = {
        {"x", 2.0, 3, "x2.000"},           {"", 0.5, 3, "0.500"}, {"", 1.0, 0, "1"},
        {"v=", -0.125, 2, "v=-0.12"}, // round half to even, as the stream writes it
        {"", 1234567.891, 1, "1234567.9"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        AAX_CString text(c.start);
        text.AppendNumber(c.value, c.precision);
        EXPECT_STREQ(text.Get(), c.expected);
    }
}

/** ToDouble's cases: a leading number with a decimal point; a comma ends the number. */
void expectLeadingNumbers()
{
    const struct
    {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"1.5dB", true, 1.5}, {"dB", false, 0.0},       {"", false, 0.0},
        {"  -3", true, -3.0}, {"2e3 Hz", true, 2000.0}, {"-", false, 0.0},
        {"0.25", true, 0.25}, {"0,25", true, 0.0},      {"1.234,5", true, 1.234},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        double value = 99.0;
        EXPECT_EQ(AAX_CString(c.text).ToDouble(&value), c.ok);
        EXPECT_DOUBLE_EQ(value, c.value);
    }
}

TEST(AAXCString, AppendNumberWritesFixedNotation)
{
    expectFixedNotation();
}

TEST(AAXCString, ToDoubleReadsALeadingNumber)
{
    expectLeadingNumbers();
}

TEST(AAXCString, NumbersAreTheSameWhateverGlobalLocaleTheHostSets)
{
    const GlidraTest::GlobalDecimalComma comma;
    std::ostringstream probe;
    probe << std::fixed << 1234.5;
    ASSERT_EQ(probe.str(), "1.234,500000") << "the decimal-comma locale is in force";
    expectFixedNotation();
    expectLeadingNumbers();
}

TEST(AAXCString, ComparisonAnswersWhetherTextsDiffer)
{
    const AAX_CString text("Gain");
    EXPECT_FALSE(text != "Gain");
    EXPECT_TRUE(text != "gain");
    EXPECT_TRUE(text != "Gai");
    EXPECT_TRUE(text == "Gain");
    // Empty text compares equal to nullptr, in line with null input reading as empty.
    EXPECT_TRUE(AAX_CString("") == nullptr);
}

TEST(AAXCString, AssignmentsCopyAndSelfAssignmentKeepsTheText)
{
    AAX_CString a("first");
    AAX_CString b("second");
    a = b;
    EXPECT_STREQ(a.Get(), "second");
    b = "third";
    EXPECT_STREQ(a.Get(), "second"); // a copy, not shared
    a = a;
    EXPECT_STREQ(a.Get(), "second");

    AAX_IString& asInterface = a;
    // Assigning through the AAX_IString base reference copies as well, and assigning the object to
    // itself through it keeps the text.
    asInterface = static_cast<const AAX_IString&>(a);
    EXPECT_STREQ(a.Get(), "second");
    asInterface = static_cast<const AAX_IString&>(b);
    EXPECT_STREQ(a.Get(), "third");

    const AAX_CString fromInterface(static_cast<const AAX_IString&>(b));
    EXPECT_STREQ(fromInterface.Get(), "third");

    a.Clear();
    EXPECT_EQ(a.Length(), 0u);
}

TEST(AAXCString, CharacterAccessReachesTheBytes)
{
    AAX_CString text("abc");
    *text[1] = 'X';
    EXPECT_STREQ(text.Get(), "aXc");
    EXPECT_STREQ(text[2], "c");
}
} // namespace
