/*
 * Implements the bodies of the library's ACF entry points, each noexcept so no exception reaches
 * the host. RegisterPlugin passes through registerPluginBody, which wraps the host object in a
 * collection proxy, runs the description callback on it, then queries the host collection for the
 * plug-in definition into *out. That body turns each kind of exception into a result code and
 * traces it. Startup and Shutdown bracket the host-services proxy, and the other entry points
 * answer fixed results or a count.
 */
#include "aax/AAX_Module.h"

#include "aax/AAX_CheckedResult.h"
#include "aax/AAX_Exception.h"
#include "aax/AAX_HostInterfaces.h"
#include "aax/AAX_VCollection.h"
#include "aax/AAX_VHostServices.h"
#include "aax/CACFUnknown.h"

#include <exception>
#include <memory>

namespace AAX::Module
{
namespace
{
AAX_Result registerPluginBody(IACFUnknown* hostObject, IACFUnknown** out, DescriptionCallback describe)
{
    // Declared outside the try so the collection proxy stays alive through the handlers and is
    // destroyed on every exit path.
    std::unique_ptr<AAX_VCollection> collection;
    // Cleared first as well, so that no failure path leaves the host's variable as it was.
    if (out != nullptr)
        *out = nullptr;
    try
    {
        collection = std::make_unique<AAX_VCollection>(hostObject);
        // A missing callback is not called; it is treated like a failing description with the
        // null-object code.
        AAX_CheckedResult result =
            describe != nullptr ? describe(collection.get()) : static_cast<AAX_Result>(AAX_ERROR_NULL_OBJECT);

        // Hand the host its plug-in definition. Without a host collection, or without anywhere to
        // write it, there is nothing to hand back: that counts as a refused query.
        AAX_IACFCollection* hostCollection = collection->GetHostCollection();
        if (out != nullptr)
            *out = nullptr;
        // Starts as the null-object code, so a missing host collection or a missing out pointer
        // falls into the refusal branch below without a query being made.
        acfResult query = AAX_ERROR_NULL_OBJECT;
        if (hostCollection != nullptr && out != nullptr)
            query =
                hostCollection->QueryInterface(AAX::IDs::IID_PluginDefinition, reinterpret_cast<void**>(out));
        // A host that answers success without an object has not handed one over either.
        if (query != 0 || *out == nullptr)
        {
            if (out != nullptr)
                *out = nullptr;
            result = AAX_ERROR_NULL_OBJECT;
        }
        return AAX_SUCCESS;
    }
    catch (const AAX::Exception::ResultError& error)
    {
        // Result errors keep their own code; the three handlers after this one all answer the
        // unknown-exception code and differ only in where they get the text to trace.
        AAX_VHostServices::Trace(AAX_VHostServices::kPriorityHigh, "AAXRegisterPlugin exception caught: %s",
                                 error.What().c_str());
        return error.Result();
    }
    catch (const AAX::Exception::Any& error)
    {
        AAX_VHostServices::Trace(AAX_VHostServices::kPriorityHigh, "AAXRegisterPlugin exception caught: %s",
                                 error.What().c_str());
        return AAX_ERROR_UNKNOWN_EXCEPTION;
    }
    catch (const std::exception& error)
    {
        AAX_VHostServices::Trace(AAX_VHostServices::kPriorityHigh, "AAXRegisterPlugin exception caught: %s",
                                 error.what());
        return AAX_ERROR_UNKNOWN_EXCEPTION;
    }
    catch (...)
    {
        AAX_VHostServices::Trace(AAX_VHostServices::kPriorityHigh,
                                 "AAXRegisterPlugin exception caught: unknown");
        return AAX_ERROR_UNKNOWN_EXCEPTION;
    }
}
} // namespace

AAX_Result RegisterPlugin(IACFUnknown* hostObject, IACFUnknown** out, DescriptionCallback describe) noexcept
{
    try
    {
        // This outer layer catches whatever escapes the body's own handlers, such as a throw while
        // tracing, and answers the unexpected-failure code instead.
        return registerPluginBody(hostObject, out, describe);
    }
    catch (...)
    {
        return ACF::kUnexpected;
    }
}

// Offers no components: the index is ignored and *out is nulled, yet the call answers success.
AAX_Result RegisterComponent(IACFUnknown*, acfUInt32, IACFUnknown** out) noexcept
{
    if (out != nullptr)
        *out = nullptr;
    return AAX_SUCCESS;
}

AAX_Result GetClassFactory(IACFUnknown*, const acfCLSID*, const acfIID*, void** out) noexcept
{
    if (out != nullptr)
        *out = nullptr;
    return AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result CanUnloadNow(IACFUnknown*) noexcept
{
    // The live-object count is the result itself, so any nonzero value tells the host that objects
    // remain.
    return CACFUnknown::GetActiveObjectCount();
}

AAX_Result Startup(IACFUnknown* hostObject) noexcept
{
    try
    {
        AAX_VHostServices::Startup(hostObject);
        return AAX_SUCCESS;
    }
    catch (...)
    {
        return ACF::kUnexpected;
    }
}

AAX_Result Shutdown(IACFUnknown*) noexcept
{
    try
    {
        AAX_VHostServices::Shutdown();
        return AAX_SUCCESS;
    }
    catch (...)
    {
        return ACF::kUnexpected;
    }
}

AAX_Result GetSDKVersion(acfUInt64* outVersion) noexcept
{
    if (outVersion == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    *outVersion = kSDKVersion;
    return AAX_SUCCESS;
}
} // namespace AAX::Module
