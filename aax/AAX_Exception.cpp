/*
 * Names result codes for traces and builds the texts of the layer's exceptions. ResultToString
 * maps a code to its enumerator name, and FormatResult adds the decimal code after that name.
 * ResultError passes the result to Any as its description. Any's constructor joins the
 * description, function and line into the single What text.
 */
#include "aax/AAX_Exception.h"

#include <cstdio>
#include <utility>

// Each listed code answers with its own enumerator name; any code the switch does not list falls
// through to the range check after it.
std::string ResultToString(AAX_Result code)
{
    switch (code)
    {
    case AAX_SUCCESS:
        return "AAX_SUCCESS";
    case AAX_ERROR_INVALID_PARAMETER_ID:
        return "AAX_ERROR_INVALID_PARAMETER_ID";
    case AAX_ERROR_INVALID_STRING_CONVERSION:
        return "AAX_ERROR_INVALID_STRING_CONVERSION";
    case AAX_ERROR_INVALID_METER_INDEX:
        return "AAX_ERROR_INVALID_METER_INDEX";
    case AAX_ERROR_NULL_OBJECT:
        return "AAX_ERROR_NULL_OBJECT";
    case AAX_ERROR_OLDER_VERSION:
        return "AAX_ERROR_OLDER_VERSION";
    case AAX_ERROR_INVALID_CHUNK_INDEX:
        return "AAX_ERROR_INVALID_CHUNK_INDEX";
    case AAX_ERROR_INVALID_CHUNK_ID:
        return "AAX_ERROR_INVALID_CHUNK_ID";
    case AAX_ERROR_INCORRECT_CHUNK_SIZE:
        return "AAX_ERROR_INCORRECT_CHUNK_SIZE";
    case AAX_ERROR_UNIMPLEMENTED:
        return "AAX_ERROR_UNIMPLEMENTED";
    case AAX_ERROR_INVALID_PARAMETER_INDEX:
        return "AAX_ERROR_INVALID_PARAMETER_INDEX";
    case AAX_ERROR_NOT_INITIALIZED:
        return "AAX_ERROR_NOT_INITIALIZED";
    case AAX_ERROR_ACF_ERROR:
        return "AAX_ERROR_ACF_ERROR";
    case AAX_ERROR_INVALID_METER_TYPE:
        return "AAX_ERROR_INVALID_METER_TYPE";
    case AAX_ERROR_CONTEXT_ALREADY_HAS_METERS:
        return "AAX_ERROR_CONTEXT_ALREADY_HAS_METERS";
    case AAX_ERROR_NULL_COMPONENT:
        return "AAX_ERROR_NULL_COMPONENT";
    case AAX_ERROR_PORT_ID_OUT_OF_RANGE:
        return "AAX_ERROR_PORT_ID_OUT_OF_RANGE";
    case AAX_ERROR_FIELD_TYPE_DOES_NOT_SUPPORT_DIRECT_ACCESS:
        return "AAX_ERROR_FIELD_TYPE_DOES_NOT_SUPPORT_DIRECT_ACCESS";
    case AAX_ERROR_DIRECT_ACCESS_OUT_OF_BOUNDS:
        return "AAX_ERROR_DIRECT_ACCESS_OUT_OF_BOUNDS";
    case AAX_ERROR_FIFO_FULL:
        return "AAX_ERROR_FIFO_FULL";
    case AAX_ERROR_INITIALIZING_PACKET_STREAM_THREAD:
        return "AAX_ERROR_INITIALIZING_PACKET_STREAM_THREAD";
    case AAX_ERROR_POST_PACKET_FAILED:
        return "AAX_ERROR_POST_PACKET_FAILED";
    case AAX_RESULT_PACKET_STREAM_NOT_EMPTY:
        return "AAX_RESULT_PACKET_STREAM_NOT_EMPTY";
    case AAX_RESULT_ADD_FIELD_UNSUPPORTED_FIELD_TYPE:
        return "AAX_RESULT_ADD_FIELD_UNSUPPORTED_FIELD_TYPE";
    case AAX_ERROR_MIXER_THREAD_FALLING_BEHIND:
        return "AAX_ERROR_MIXER_THREAD_FALLING_BEHIND";
    case AAX_ERROR_INVALID_FIELD_INDEX:
        return "AAX_ERROR_INVALID_FIELD_INDEX";
    case AAX_ERROR_MALFORMED_CHUNK:
        return "AAX_ERROR_MALFORMED_CHUNK";
    case AAX_ERROR_TOD_BEHIND:
        return "AAX_ERROR_TOD_BEHIND";
    case AAX_RESULT_NEW_PACKET_POSTED:
        return "AAX_RESULT_NEW_PACKET_POSTED";
    case AAX_ERROR_PLUGIN_NULL_PARAMETER:
        return "AAX_ERROR_PLUGIN_NULL_PARAMETER";
    case AAX_ERROR_NOTIFICATION_FAILED:
        return "AAX_ERROR_NOTIFICATION_FAILED";
    case AAX_ERROR_INVALID_VIEW_SIZE:
        return "AAX_ERROR_INVALID_VIEW_SIZE";
    case AAX_ERROR_SIGNED_INT_OVERFLOW:
        return "AAX_ERROR_SIGNED_INT_OVERFLOW";
    case AAX_ERROR_NO_COMPONENTS:
        return "AAX_ERROR_NO_COMPONENTS";
    case AAX_ERROR_DUPLICATE_EFFECT_ID:
        return "AAX_ERROR_DUPLICATE_EFFECT_ID";
    case AAX_ERROR_DUPLICATE_TYPE_ID:
        return "AAX_ERROR_DUPLICATE_TYPE_ID";
    case AAX_ERROR_EMPTY_EFFECT_NAME:
        return "AAX_ERROR_EMPTY_EFFECT_NAME";
    case AAX_ERROR_UNKNOWN_PLUGIN:
        return "AAX_ERROR_UNKNOWN_PLUGIN";
    case AAX_ERROR_PROPERTY_UNDEFINED:
        return "AAX_ERROR_PROPERTY_UNDEFINED";
    case AAX_ERROR_INVALID_PATH:
        return "AAX_ERROR_INVALID_PATH";
    case AAX_ERROR_UNKNOWN_ID:
        return "AAX_ERROR_UNKNOWN_ID";
    case AAX_ERROR_UNKNOWN_EXCEPTION:
        return "AAX_ERROR_UNKNOWN_EXCEPTION";
    case AAX_ERROR_INVALID_ARGUMENT:
        return "AAX_ERROR_INVALID_ARGUMENT";
    case AAX_ERROR_NULL_ARGUMENT:
        return "AAX_ERROR_NULL_ARGUMENT";
    case AAX_ERROR_INVALID_INTERNAL_DATA:
        return "AAX_ERROR_INVALID_INTERNAL_DATA";
    case AAX_ERROR_ARGUMENT_BUFFER_OVERFLOW:
        return "AAX_ERROR_ARGUMENT_BUFFER_OVERFLOW";
    default:
        break;
    }
    // Codes from AAX_ERROR_PLUGIN_BEGIN to AAX_ERROR_PLUGIN_END, both ends included, share one
    // name; any other unlisted code gets the unknown-code text.
    if (code >= AAX_ERROR_PLUGIN_BEGIN && code <= AAX_ERROR_PLUGIN_END)
        return "plug-in defined error";
    return "<unknown error code>";
}

namespace AAX::Exception
{
namespace
{
// For example, desc "Bad", function "Load" and line "12" give "Bad func:Load line:12". With an
// empty function the text is "Bad line:12", and with both empty it is just "Bad".
std::string makeFullText(const std::string& desc, const std::string& function, const std::string& line)
{
    std::string text = desc;
    if (!function.empty())
        text += " func:" + function;
    if (!line.empty())
        text += " line:" + line;
    return text;
}
} // namespace

// mWhat is built from the members rather than the parameters, because by then the parameters have
// been moved from. This works only because mWhat is declared after the other three members and so
// is initialised last.
Any::Any(std::string description, std::string function, std::string line)
    : mDesc(std::move(description)), mFunction(std::move(function)), mLine(std::move(line)),
      mWhat(makeFullText(mDesc, mFunction, mLine))
{
}

Any::~Any() = default;

std::string ResultError::FormatResult(AAX_Result code)
{
    // The code is printed as a printf "%ld" prints it: plain decimal with a minus sign.
    char number[24];
    // The cast keeps %ld matched to its argument whatever the width of AAX_Result. A 64-bit long
    // needs at most 19 digits, a minus sign and the NUL, which is 21 bytes, so 24 bytes cannot
    // truncate.
    std::snprintf(number, sizeof(number), "%ld", static_cast<long>(code));
    // For a code in the plug-in band the text is "plug-in defined error (" followed by the decimal
    // code and ")".
    return ResultToString(code) + " (" + number + ")";
}

// Function and line stay empty, so What() equals the formatted text exactly.
ResultError::ResultError(AAX_Result code) : Any(FormatResult(code)), mResult(code) {}
} // namespace AAX::Exception
