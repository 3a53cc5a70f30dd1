/*
 * Checks how result codes become text and how the layer's exception classes build their messages
 * from that text. One table pairs each code that has a name of its own with its exact text, and
 * ResultToString must return every one of them. A second table covers the band of plug-in defined
 * errors, its neighbours on both sides, the gap at -20029 and values outside the table, all of
 * which get fixed fallback texts. The exception tests then show that a ResultError's text is that
 * name followed by the decimal code, that the generic exception appends function and line only
 * when they are non-empty, and that copies, moves and a catch through the base keep the same text.
 */
#include "aax/AAX_Exception.h"

#include <gtest/gtest.h>

namespace
{
// One row of the name table: a code and the exact text ResultToString must give back for it.
struct NamedCode
{
    AAX_Result code;
    const char* text;
};

// Every code with a text of its own, as traces name it.
const NamedCode kNamedCodes[] = {
    {0, "AAX_SUCCESS"},
    {-20001, "AAX_ERROR_INVALID_PARAMETER_ID"},
    {-20002, "AAX_ERROR_INVALID_STRING_CONVERSION"},
    {-20003, "AAX_ERROR_INVALID_METER_INDEX"},
    {-20004, "AAX_ERROR_NULL_OBJECT"},
    {-20005, "AAX_ERROR_OLDER_VERSION"},
    {-20006, "AAX_ERROR_INVALID_CHUNK_INDEX"},
    {-20007, "AAX_ERROR_INVALID_CHUNK_ID"},
    {-20008, "AAX_ERROR_INCORRECT_CHUNK_SIZE"},
    {-20009, "AAX_ERROR_UNIMPLEMENTED"},
    {-20010, "AAX_ERROR_INVALID_PARAMETER_INDEX"},
    {-20011, "AAX_ERROR_NOT_INITIALIZED"},
    {-20012, "AAX_ERROR_ACF_ERROR"},
    {-20013, "AAX_ERROR_INVALID_METER_TYPE"},
    {-20014, "AAX_ERROR_CONTEXT_ALREADY_HAS_METERS"},
    {-20015, "AAX_ERROR_NULL_COMPONENT"},
    {-20016, "AAX_ERROR_PORT_ID_OUT_OF_RANGE"},
    {-20017, "AAX_ERROR_FIELD_TYPE_DOES_NOT_SUPPORT_DIRECT_ACCESS"},
    {-20018, "AAX_ERROR_DIRECT_ACCESS_OUT_OF_BOUNDS"},
    {-20019, "AAX_ERROR_FIFO_FULL"},
    {-20020, "AAX_ERROR_INITIALIZING_PACKET_STREAM_THREAD"},
    {-20021, "AAX_ERROR_POST_PACKET_FAILED"},
    {-20022, "AAX_RESULT_PACKET_STREAM_NOT_EMPTY"},
    {-20023, "AAX_RESULT_ADD_FIELD_UNSUPPORTED_FIELD_TYPE"},
    {-20024, "AAX_ERROR_MIXER_THREAD_FALLING_BEHIND"},
    {-20025, "AAX_ERROR_INVALID_FIELD_INDEX"},
    {-20026, "AAX_ERROR_MALFORMED_CHUNK"},
    {-20027, "AAX_ERROR_TOD_BEHIND"},
    {-20028, "AAX_RESULT_NEW_PACKET_POSTED"},
    {-20030, "AAX_ERROR_PLUGIN_NULL_PARAMETER"},
    {-20031, "AAX_ERROR_NOTIFICATION_FAILED"},
    {-20032, "AAX_ERROR_INVALID_VIEW_SIZE"},
    {-20033, "AAX_ERROR_SIGNED_INT_OVERFLOW"},
    {-20034, "AAX_ERROR_NO_COMPONENTS"},
    {-20035, "AAX_ERROR_DUPLICATE_EFFECT_ID"},
    {-20036, "AAX_ERROR_DUPLICATE_TYPE_ID"},
    {-20037, "AAX_ERROR_EMPTY_EFFECT_NAME"},
    {-20038, "AAX_ERROR_UNKNOWN_PLUGIN"},
    {-20039, "AAX_ERROR_PROPERTY_UNDEFINED"},
    {-20040, "AAX_ERROR_INVALID_PATH"},
    {-20041, "AAX_ERROR_UNKNOWN_ID"},
    {-20042, "AAX_ERROR_UNKNOWN_EXCEPTION"},
    {-20043, "AAX_ERROR_INVALID_ARGUMENT"},
    {-20044, "AAX_ERROR_NULL_ARGUMENT"},
    {-20045, "AAX_ERROR_INVALID_INTERNAL_DATA"},
    {-20046, "AAX_ERROR_ARGUMENT_BUFFER_OVERFLOW"},
};

TEST(ResultToString, NamesEveryCodeOfTheTable)
{
    for (const auto& [code, text] : kNamedCodes)
    {
        // Tags any failure with the code, so a mismatch names its row without stopping the loop
        // over the rest.
        SCOPED_TRACE(code);
        EXPECT_EQ(ResultToString(code), text);
    }
}

// The cases pin both ends of a band: -20600 and -21000 are inside it, as is -20800, while -20599
// and -21001 just outside fall to the unknown text, like every other code without a row of its
// own.
TEST(ResultToString, PluginRangeAndUnknownCodes)
{
    const struct
    {
        AAX_Result code;
        const char* text;
    } cases[] = {
        {-21000, "plug-in defined error"},
        {-20600, "plug-in defined error"},
        {-20800, "plug-in defined error"},
        {-21001, "<unknown error code>"},
        {-20599, "<unknown error code>"},
        {-20047, "<unknown error code>"},
        {-20029, "<unknown error code>"}, // the gap in the table
        {1, "<unknown error code>"},
        // Codes the layer uses without a text of their own.
        {-333, "<unknown error code>"},
        {-20051, "<unknown error code>"},
        {static_cast<AAX_Result>(0x80000004u), "<unknown error code>"},
        {static_cast<AAX_Result>(0x8000FFFFu), "<unknown error code>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ResultToString(c.code), c.text);
    }
}

TEST(AAXException, ResultErrorTextIsNameAndDecimalCode)
{
    // Worked example: -20009 has the name AAX_ERROR_UNIMPLEMENTED, so What is that name, a space
    // and the code in parentheses; Desc gives the same text, and with no function or line given
    // both of those are empty.
    const AAX::Exception::ResultError unimplemented(-20009);
    EXPECT_EQ(unimplemented.What(), "AAX_ERROR_UNIMPLEMENTED (-20009)");
    EXPECT_EQ(unimplemented.Desc(), unimplemented.What());
    EXPECT_TRUE(unimplemented.Function().empty());
    EXPECT_TRUE(unimplemented.Line().empty());
    EXPECT_EQ(unimplemented.Result(), -20009);

    // Codes without a name keep the same format, with the fallback text from ResultToString in
    // place of the name.
    EXPECT_EQ(AAX::Exception::ResultError(-20700).What(), "plug-in defined error (-20700)");
    EXPECT_EQ(AAX::Exception::ResultError(7).What(), "<unknown error code> (7)");
}

TEST(AAXException, FullTextAddsFunctionAndLineOnlyWhenPresent)
{
    const struct
    {
        const char* function;
        const char* line;
        const char* expected;
    } cases[] = {
        {"", "", "bad state"},
        {"Load", "", "bad state func:Load"},
        {"", "42", "bad state line:42"},
        {"Load", "42", "bad state func:Load line:42"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        // Each row changes only whether function and line are empty; the expected texts show a "
        // func:" piece and then a " line:" piece, each appended only when its part is non-empty.
        const AAX::Exception::Any error("bad state", c.function, c.line);
        EXPECT_EQ(error.What(), c.expected);
    }
}

TEST(AAXException, CopiesKeepTextsAndCode)
{
    const AAX::Exception::ResultError original(-20004);
    AAX::Exception::ResultError copy = original;
    EXPECT_EQ(copy.What(), "AAX_ERROR_NULL_OBJECT (-20004)");
    EXPECT_EQ(copy.Result(), -20004);

    // A move must leave the moved-to object with the full text and the code, just as a copy does.
    AAX::Exception::ResultError moved(std::move(copy));
    EXPECT_EQ(moved.What(), "AAX_ERROR_NULL_OBJECT (-20004)");
    EXPECT_EQ(moved.Result(), -20004);

    // Caught through the base, the full text is still the result's.
    try
    {
        throw AAX::Exception::ResultError(-20035);
    }
    catch (const AAX::Exception::Any& error)
    {
        // What, called through a reference to the base class, still returns the derived text with
        // name and code, not just the base's message.
        EXPECT_EQ(error.What(), "AAX_ERROR_DUPLICATE_EFFECT_ID (-20035)");
    }
}
} // namespace
