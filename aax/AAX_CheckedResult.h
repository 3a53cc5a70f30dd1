#pragma once

/** AAX_CheckedResult: holds the result of a chain of calls and throws AAX::Exception::ResultError
    (after tracing it) as soon as a result outside its accepted set arrives. Only the registration
    entry point uses it, inside its own handlers; nothing of it reaches the host. */

#include "aax/AAX_Errors.h"

#include <set>

class AAX_CheckedResult
{
public:
    /** Accepts only 0 until told otherwise. */
    AAX_CheckedResult() = default;
    /** Holds `result` and checks it at once. */
    AAX_CheckedResult(AAX_Result result); // NOLINT: implicit so that `checked = call();` reads naturally
    ~AAX_CheckedResult() = default;

    AAX_CheckedResult(const AAX_CheckedResult&) = default;
    AAX_CheckedResult& operator=(const AAX_CheckedResult&) = default;

    /** Holds `result` and checks it. */
    AAX_CheckedResult& operator=(AAX_Result result);

    /** Adds a code that the check lets pass. */
    void AddAcceptedResult(AAX_Result result) { mAcceptedResults.insert(result); }
    /** Resets the accepted set to {0}. */
    void ResetAcceptedResults() { mAcceptedResults = {AAX_SUCCESS}; }

    AAX_Result Result() const noexcept { return mCurrentResult; }
    AAX_Result LastError() const noexcept { return mLastError; }

private:
    /** If the current result is not accepted: makes the error, sets current 0 and last error to the
        code, traces "AAX_CheckedResult - throwing %s" at priority 0x04000000 and throws. */
    void Check();

    AAX_Result mCurrentResult = AAX_SUCCESS;
    AAX_Result mLastError = AAX_SUCCESS;
    std::set<AAX_Result> mAcceptedResults{AAX_SUCCESS};
};
