/*
 * Checks each result as it is stored, and traces and throws a ResultError for any code outside the
 * accepted set.
 */
#include "aax/AAX_CheckedResult.h"

#include "aax/AAX_Exception.h"
#include "aax/AAX_VHostServices.h"

AAX_CheckedResult::AAX_CheckedResult(AAX_Result result) : mCurrentResult(result)
{
    Check();
}

AAX_CheckedResult& AAX_CheckedResult::operator=(AAX_Result result)
{
    mCurrentResult = result;
    Check();
    return *this;
}

void AAX_CheckedResult::Check()
{
    if (mAcceptedResults.count(mCurrentResult) != 0)
        return;
    AAX::Exception::ResultError error(mCurrentResult);
    // Resets before throwing so the object holds an accepted value again; the failing code
    // survives in mLastError.
    mCurrentResult = AAX_SUCCESS;
    mLastError = error.Result();
    AAX_VHostServices::Trace(AAX_VHostServices::kPriorityCheckedResult, "AAX_CheckedResult - throwing %s",
                             error.What().c_str());
    throw error;
}
