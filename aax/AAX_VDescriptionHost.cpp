/*
 * Wraps the host's description-host and host-definition interfaces, and turns feature queries into
 * AAX_VFeatureInfo objects that the caller owns.
 */
#include "aax/AAX_VDescriptionHost.h"

#include "aax/AAX_ProxyHelpers.h"
#include "aax/AAX_VFeatureInfo.h"

AAX_VDescriptionHost::AAX_VDescriptionHost(IACFUnknown* hostObject)
{
    if (hostObject == nullptr)
        return;
    // The two queries are independent, so a host may grant either interface without the other.
    AAX::Proxy::Query(hostObject, AAX::IDs::IID_DescriptionHost, mDescriptionHost);
    AAX::Proxy::Query(hostObject, AAX::IDs::IID_HostDefinition, mHostDefinition);
}

AAX_VDescriptionHost::~AAX_VDescriptionHost()
{
    ReleaseHostInterfaces();
}

void AAX_VDescriptionHost::ReleaseHostInterfaces() noexcept
{
    AAX::Proxy::ReleaseAndClear(mHostDefinition);
    AAX::Proxy::ReleaseAndClear(mDescriptionHost);
}

AAX_IFeatureInfo* AAX_VDescriptionHost::AcquireFeatureProperties(const acfUID& featureId) const
{
    if (mDescriptionHost == nullptr)
        return nullptr;
    IACFUnknown* hostFeature = nullptr;
    // A nonzero result and a null object both give null, so the caller sees only one form of
    // failure.
    if (mDescriptionHost->AcquireFeatureProperties(featureId, &hostFeature) != 0 || hostFeature == nullptr)
        return nullptr;
    auto* info = new AAX_VFeatureInfo(featureId, hostFeature);
    // The host hands the object back with a reference meant for the caller; the proxy keeps its own.
    hostFeature->Release();
    return info;
}
