#pragma once

/** The exception types of the AAX layer and the names of its result codes.

    Exceptions are an internal means only: AAX_CheckedResult throws AAX::Exception::ResultError, the
    registration entry point catches it and returns its code, and every exported entry point turns any
    other escaping exception into a result code. Nothing of this crosses into the host. */

#include "aax/AAX_Errors.h"

#include <string>

/** The text that names a result code in traces: "AAX_ERROR_NULL_OBJECT" for -20004, "plug-in defined
    error" for -21000 to -20600, "<unknown error code>" for anything else. */
std::string ResultToString(AAX_Result code);

namespace AAX::Exception
{
/** Base of the layer's exceptions: a description, the throwing function and line, and the full text
    built from them once, at construction. */
class Any
{
public:
    Any(std::string description, std::string function = {}, std::string line = {});
    virtual ~Any();

    Any(const Any&) = default;
    Any(Any&&) = default;
    Any& operator=(const Any&) = default;
    Any& operator=(Any&&) = default;

    const std::string& Desc() const noexcept { return mDesc; }
    const std::string& Function() const noexcept { return mFunction; }
    const std::string& Line() const noexcept { return mLine; }
    /** Description, then " func:<function>" and " line:<line>" for the parts that are not empty. */
    const std::string& What() const noexcept { return mWhat; }

private:
    std::string mDesc;
    std::string mFunction;
    std::string mLine;
    std::string mWhat;
};

/** A failing result code carried as an exception; its text reads e.g. "AAX_ERROR_NULL_OBJECT (-20004)". */
class ResultError : public Any
{
public:
    explicit ResultError(AAX_Result code);

    ResultError(const ResultError&) = default;
    ResultError(ResultError&&) = default;
    ResultError& operator=(const ResultError&) = default;
    ResultError& operator=(ResultError&&) = default;

    AAX_Result Result() const noexcept { return mResult; }

    /** "<name> (<code>)", the description a ResultError made from a bare code carries. */
    static std::string FormatResult(AAX_Result code);

private:
    AAX_Result mResult;
};
} // namespace AAX::Exception
