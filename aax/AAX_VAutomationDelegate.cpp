/*
 * Wraps the host's automation delegate. The constructor asks the host object for that interface,
 * each method passes its arguments unchanged to it, and the destructor releases it. When the query
 * finds nothing, the pointer stays null and every call returns the null-object error instead of
 * reaching the host.
 */
#include "aax/AAX_VAutomationDelegate.h"

#include "aax/AAX_ProxyHelpers.h"

AAX_VAutomationDelegate::AAX_VAutomationDelegate(IACFUnknown* hostObject)
{
    AAX::Proxy::Query(hostObject, AAX::IDs::IID_AutomationDelegate, mIAutomationDelegate);
}

AAX_VAutomationDelegate::~AAX_VAutomationDelegate()
{
    AAX::Proxy::ReleaseAndClear(mIAutomationDelegate);
}

// Expands to the whole body of a forwarding method, so the null check and the return are written
// once. The macro is undefined after the last method so it does not reach other files.
#define GLIDRA_V1(call)                                                                                      \
    return mIAutomationDelegate != nullptr ? mIAutomationDelegate->call : AAX_ERROR_NULL_OBJECT

AAX_Result AAX_VAutomationDelegate::RegisterParameter(const char* id)
{
    GLIDRA_V1(RegisterParameter(id));
}
AAX_Result AAX_VAutomationDelegate::UnregisterParameter(const char* id)
{
    GLIDRA_V1(UnregisterParameter(id));
}
AAX_Result AAX_VAutomationDelegate::PostSetValueRequest(const char* id, double value) const
{
    GLIDRA_V1(PostSetValueRequest(id, value));
}
AAX_Result AAX_VAutomationDelegate::PostCurrentValue(const char* id, double value) const
{
    GLIDRA_V1(PostCurrentValue(id, value));
}
AAX_Result AAX_VAutomationDelegate::PostTouchRequest(const char* id)
{
    GLIDRA_V1(PostTouchRequest(id));
}
AAX_Result AAX_VAutomationDelegate::PostReleaseRequest(const char* id)
{
    GLIDRA_V1(PostReleaseRequest(id));
}
AAX_Result AAX_VAutomationDelegate::GetTouchState(const char* id, AAX_CBoolean* touched) const
{
    GLIDRA_V1(GetTouchState(id, touched));
}

#undef GLIDRA_V1
