#pragma once

/** AAX_VHostServices: the proxy of the host's host-services object, and the process-wide assertion
    and trace entry points of the whole AAX layer.

    ACFStartup makes the one instance over the host object and ACFShutdown deletes it. While it
    exists, HandleAssertFailure and Trace reach the host; before and after, they do nothing and answer
    0, so any code may assert and trace at any time. Neither entry point throws, stops the program or
    writes anything locally. */

#include "aax/AAX_HostInterfaces.h"
#include "aax/AAX_IHostServices.h"

class AAX_VHostServices : public AAX_IHostServices
{
public:
    /** Creates version 1, 2 and 3 of the host services through the host's object-creation interface;
        a refused creation leaves that version out. A creation that succeeds with a null answer throws
        the 32-bit code 0x80000005. A null host object gives a proxy that holds nothing. */
    explicit AAX_VHostServices(IACFUnknown* hostObject);
    ~AAX_VHostServices() override;

    AAX_VHostServices(const AAX_VHostServices&) = delete;
    AAX_VHostServices& operator=(const AAX_VHostServices&) = delete;

    /** Version 3, host slot 6; -20004 without version 3. */
    AAX_Result PostAssertFailure(const char* file, int32_t line, const char* note, int32_t flags) override;
    /** Version 1, host slot 4; -20004 without version 1. */
    AAX_Result PostTrace(int32_t priority, const char* message) override;
    /** Version 2, host slot 5; -20009 without version 2. */
    AAX_Result PostStackTrace(int32_t tracePriority, int32_t stackPriority, const char* message) override;

    /** The process-wide assertion entry point: 0 while no proxy exists, else the proxy's
        PostAssertFailure. Any thread. */
    static AAX_Result HandleAssertFailure(const char* file, int32_t line, const char* note, int32_t flags);
    /** The process-wide trace entry point: 0 (nothing formatted) while no proxy exists; else the
        message is formatted printf-style into 512 bytes (longer output is cut to 511 characters),
        -20051 on a formatting error, else the proxy's PostTrace. Any thread. */
    static AAX_Result Trace(int32_t priority, const char* format, ...) __attribute__((format(printf, 2, 3)));

    /** The process-wide proxy, or null while the library is not started. */
    static AAX_VHostServices* GetInstance() noexcept;
    /** ACFStartup: makes the proxy if none exists and the host object is not null; deletes it if one
        exists and the host object is null; otherwise nothing. May throw what the constructor throws. */
    static void Startup(IACFUnknown* hostObject);
    /** ACFShutdown: deletes the proxy if there is one. */
    static void Shutdown();

    /** Trace priorities used by the layer. */
    static constexpr int32_t kPriorityCheckedResult = 0x04000000;
    static constexpr int32_t kPriorityHigh = 0x08000000;
    /** Size of the trace formatting buffer, terminating NUL included. */
    static constexpr int kTraceBufferSize = 512;

private:
    AAX_IACFHostServices* mHostServicesV1 = nullptr;
    AAX_IACFHostServices_V2* mHostServicesV2 = nullptr;
    AAX_IACFHostServices_V3* mHostServicesV3 = nullptr;
};

/** Asserts through the host: flags 1, this source file and line, the condition's text. Never stops. */
#define AAX_ASSERT(condition)                                                                                \
    do                                                                                                       \
    {                                                                                                        \
        if (!(condition))                                                                                    \
            AAX_VHostServices::HandleAssertFailure(__FILE__, __LINE__, #condition, 1);                       \
    } while (false)
