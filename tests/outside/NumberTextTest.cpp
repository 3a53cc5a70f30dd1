// The one reader of numbers in outside text: the framework's values wherever its own conversion is defined,
// bounded ones where it is not (run under the sanitizers, where the framework's overflow would be reported).
#include "outside/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
// This is the expected value for texts whose magnitude overflows a double.
constexpr double inf = std::numeric_limits<double>::infinity();

// Here the texts are all ones where the framework's getDoubleValue is defined, so NumberText must
// agree with it exactly. That covers trailing junk, lone signs, empty text, "nan", overflow to
// infinity and underflow to zero.
TEST(NumberText, ReadsAsTheFrameworkWhereItsConversionIsDefined)
{
    const std::string texts[] = {
        "0",
        "1",
        "-2.5",
        "+3.25",
        "  42abc",
        ".5",
        "5.",
        "0.00001",
        "1e3",
        "1E-3",
        "2.5e+2",
        "-0",
        "1e308",
        "1e309",
        "-1e309",
        "1e-400",
        "e5",
        "",
        "abc",
        "-",
        "nan",
        "-inf",
        "1.2.3",
        "0001e0002",
        "1e",
        "1e+",
        "12345678901234567890123",
        "0.123456789012345678901234",
        "1e000000000000000002",
        "123456789e999999999",
        "1" + std::string(400, '0') + "e-400",
    };
    for (const auto& text : texts)
    {
        SCOPED_TRACE(text.substr(0, 60));
        // The framework's own reading of the same text is the reference value.
        const double expected = juce::String(text).getDoubleValue();
        const double actual = NumberText::readDouble(juce::String(text));
        // NaN never equals itself, so EXPECT_EQ would fail even on a match; only NaN-ness is
        // compared.
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(actual));
        else
            EXPECT_EQ(actual, expected);
    }
}

// These exponents and digit runs are too long for the framework's conversion to handle. Each must
// still give the value it writes, such as "1" followed by 1000 zeros then "e-1000" giving 1.0.
TEST(NumberText, OverlongExponentsAndIntegersReadAsTheNumberTheyWrite)
{
    const std::string ones400 = std::string(400, '1');
    const std::string ones100k = std::string(100000, '1');
    struct Case
    {
        std::string text;
        double value;
    };
    const Case cases[] = {
        {"1e99999999999", inf},
        {"-1e99999999999", -inf},
        {"1e-99999999999", 0.0},
        {"0.5e4294967296", inf}, // 2^32: wrapped, the exponent would be 0
        {"5e-4294967297", 0.0},  // wrapped, -1
        {"0e99999999999", 0.0},
        {"0.000e400", 0.0}, // the framework's own conversion makes this infinite
        {".5e99999999999", inf},
        {"1e+0000000000000000000000000000005", 1e5},
        {"  -2.5E0000000000000000001xyz", -25.0},
        {"1e" + std::string(100000, '9'), inf},
        {"1" + std::string(1000, '0'), inf},
        {"1" + std::string(1000, '0') + "e-1000", 1.0},
        {"1" + std::string(1000, '0') + ".999e-1001", 0.1},
        {"-1" + std::string(1000, '0') + "e-99999999999", -0.0},
        {ones100k + "e-99999", 1.1111111111111112},
        {ones100k + "e-99999999999", 0.0},
        {ones400 + "e-399", 1.1111111111111112},
        // The conversion's 18 digits would hold the fraction's leading zeros and leave the number out.
        {"0.00000000000000000001e20", 1.0},
        {"-.000000000000000000025", -2.5e-20},
        {"0.0000000000000000001234567890123456789", 1.234567890123456789e-19},
        {"00.00000000000000000000000000000000000005e+38", 5.0},
        {"0." + std::string(100000, '0') + "1e100001", 1.0},
        {"0." + std::string(100000, '0') + "1e-99999999999", 0.0},
        {"0.00000000000000001", 1e-17}, // 17 zeros: the window still holds the digit
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text.substr(0, 60));
        const double actual = NumberText::readDouble(juce::String(c.text));
        // EXPECT_DOUBLE_EQ allows a few units of rounding but treats -0.0 and 0.0 as equal.
        EXPECT_DOUBLE_EQ(actual, c.value);
        // The sign is checked apart from the value. For example, "-1000…e-99999999999" underflows
        // and must give -0.0, not +0.0.
        EXPECT_EQ(std::signbit(actual), std::signbit(c.value));
    }
}

TEST(NumberText, FloatsBeyondTheirRangeAreInfinite)
{
    // 1e39 exceeds the largest float (about 3.4e38), so readFloat saturates to infinity rather
    // than wrapping.
    EXPECT_EQ(NumberText::readFloat("1e39"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(NumberText::readFloat("-1e300"), -std::numeric_limits<float>::infinity());
    // The largest finite float, written out, must round to FLT_MAX and not spill over into
    // infinity.
    EXPECT_EQ(NumberText::readFloat("3.4028234e38"), std::numeric_limits<float>::max());
    // A huge exponent still yields infinity for a float, as it does for a double.
    EXPECT_EQ(NumberText::readFloat("0.25e99999999999"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(NumberText::readFloat("0.75"), 0.75f);
    EXPECT_TRUE(std::isnan(NumberText::readFloat("nan")));
}

// readInt stops at the first non-digit and clamps to the int range. With no digits it gives 0, so
// "+-1" gives 0 and "1e5" gives 1.
TEST(NumberText, IntegersSaturateAtTheIntRange)
{
    struct Case
    {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"0", 0},
        {"  17 apples", 17},
        {"+12", 12},
        {"-36", -36},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"4294967308", 2147483647}, // wraps to 12 in the C library's reading on some systems
        {"-2147483648", std::numeric_limits<int>::min()},
        {"-2147483649", std::numeric_limits<int>::min()},
        {"-99999999999999999999999999", std::numeric_limits<int>::min()},
        {"", 0},
        {"-", 0},
        {"+-1", 0},
        {"x1", 0},
        {"1e5", 1},
    };
    // Streaming the text names the failing case, since this loop has no SCOPED_TRACE.
    for (const auto& c : cases)
        EXPECT_EQ(NumberText::readInt(c.text), c.value) << c.text;
}
} // namespace
