/*
 * Keeps one process-wide proxy of the host's services, made by Startup and deleted by Shutdown,
 * and routes the static assertion and trace entry points through it. Each entry point reads the
 * global pointer once and answers success when it is null, so calls made before startup or after
 * shutdown are dropped. The proxy forwards each call to the version that carries it, and answers
 * an error when the host did not offer that version.
 */
#include "aax/AAX_VHostServices.h"

#include "aax/AAX_ProxyHelpers.h"

#include <cstdarg>
#include <cstdio>

namespace
{
// Written only by ACFStartup/ACFShutdown; read with a plain load by the entry points.
AAX_VHostServices* gHostServices = nullptr;
} // namespace

AAX_VHostServices::AAX_VHostServices(IACFUnknown* hostObject)
{
    if (hostObject == nullptr)
        return;
    // Without an object-creation interface nothing can be created, so the proxy stays empty and
    // every post answers an error.
    IACFObjectCreator* creator = AAX::Proxy::AcquireObjectCreator(hostObject);
    if (creator == nullptr)
        return;
    // Each version is its own creation, not a query of version 1, so a host may offer any subset.
    using namespace AAX::IDs;
    AAX::Proxy::Create(creator, CLSID_HostServices, IID_HostServices_V1, mHostServicesV1);
    AAX::Proxy::Create(creator, CLSID_HostServices, IID_HostServices_V2, mHostServicesV2);
    AAX::Proxy::Create(creator, CLSID_HostServices, IID_HostServices_V3, mHostServicesV3);
    // Only the created versions are kept; the creator's reference is given back once they exist.
    creator->Release();
}

AAX_VHostServices::~AAX_VHostServices()
{
    AAX::Proxy::ReleaseAndClear(mHostServicesV3);
    AAX::Proxy::ReleaseAndClear(mHostServicesV2);
    AAX::Proxy::ReleaseAndClear(mHostServicesV1);
}

AAX_Result AAX_VHostServices::PostAssertFailure(const char* file, int32_t line, const char* note,
                                                int32_t flags)
{
    if (mHostServicesV3 == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    return mHostServicesV3->HandleAssertFailure(file, line, note, flags);
}

AAX_Result AAX_VHostServices::PostTrace(int32_t priority, const char* message)
{
    if (mHostServicesV1 == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    return mHostServicesV1->Trace(priority, message);
}

AAX_Result AAX_VHostServices::PostStackTrace(int32_t tracePriority, int32_t stackPriority,
                                             const char* message)
{
    if (mHostServicesV2 == nullptr)
        return AAX_ERROR_UNIMPLEMENTED;
    return mHostServicesV2->StackTrace(tracePriority, stackPriority, message);
}

AAX_Result AAX_VHostServices::HandleAssertFailure(const char* file, int32_t line, const char* note,
                                                  int32_t flags)
{
    // Reading the global once keeps the null check and the call on the same pointer.
    AAX_VHostServices* instance = gHostServices;
    if (instance == nullptr)
        return AAX_SUCCESS;
    return instance->PostAssertFailure(file, line, note, flags);
}

AAX_Result AAX_VHostServices::Trace(int32_t priority, const char* format, ...)
{
    AAX_VHostServices* instance = gHostServices;
    if (instance == nullptr)
        return AAX_SUCCESS;
    if (format == nullptr)
        return AAX::kTraceFormatFailure;

    char buffer[kTraceBufferSize];
    va_list args;
    va_start(args, format);
    // vsnprintf returns the full length it would have written, so a 600-character message gives
    // 600, keeps its first 511 characters and is still posted.
    const int written = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (written < 0)
        return AAX::kTraceFormatFailure;
    return instance->PostTrace(priority, buffer);
}

AAX_VHostServices* AAX_VHostServices::GetInstance() noexcept
{
    return gHostServices;
}

void AAX_VHostServices::Startup(IACFUnknown* hostObject)
{
    if (gHostServices == nullptr && hostObject != nullptr)
    {
        gHostServices = new AAX_VHostServices(hostObject);
    }
    else if (gHostServices != nullptr && hostObject == nullptr)
    {
        Shutdown();
    }
}

void AAX_VHostServices::Shutdown()
{
    AAX_VHostServices* instance = gHostServices;
    // The global is cleared before the delete, so entry points reached during destruction answer 0
    // and do not use a half-destroyed proxy.
    gHostServices = nullptr;
    delete instance;
}
