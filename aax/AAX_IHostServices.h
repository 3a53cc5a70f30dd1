#pragma once

/** AAX_IHostServices: the plug-in side of the host's assertion and trace services. The one
    implementation is the proxy AAX_VHostServices. */

#include "aax/AAX_Errors.h"

#include <cstdint>

class AAX_IHostServices
{
public:
    virtual ~AAX_IHostServices() = default;
    /** Reports a failed assertion (file, line, the failed condition, flags). */
    virtual AAX_Result PostAssertFailure(const char* file, int32_t line, const char* note, int32_t flags) = 0;
    /** Sends a trace message at a priority. */
    virtual AAX_Result PostTrace(int32_t priority, const char* message) = 0;
    /** A trace with a stack dump at a second priority; nothing in the plug-in calls it. */
    virtual AAX_Result PostStackTrace(int32_t tracePriority, int32_t stackPriority, const char* message) = 0;
};
