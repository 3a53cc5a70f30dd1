#include "aax/AAX_VFeatureInfo.h"

#include "aax/AAX_ProxyHelpers.h"
#include "aax/AAX_VPropertyMap.h"

AAX_VFeatureInfo::AAX_VFeatureInfo(const acfUID& featureId, IACFUnknown* hostObject) : mFeatureId(featureId)
{
    AAX::Proxy::Query(hostObject, AAX::IDs::IID_FeatureInfo, mFeatureInfo);
}

AAX_VFeatureInfo::~AAX_VFeatureInfo()
{
    AAX::Proxy::ReleaseAndClear(mFeatureInfo);
}

AAX_Result AAX_VFeatureInfo::SupportLevel(int32_t* outLevel) const
{
    if (mFeatureInfo == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    return mFeatureInfo->SupportLevel(outLevel);
}

AAX_IPropertyMap* AAX_VFeatureInfo::AcquireProperties()
{
    if (mFeatureInfo == nullptr)
        return nullptr;
    IACFUnknown* hostMap = nullptr;
    if (mFeatureInfo->AcquireProperties(&hostMap) != 0 || hostMap == nullptr)
        return nullptr;
    AAX_IPropertyMap* map = AAX_VPropertyMap::FromHostObject(hostMap);
    // The host hands the map back with a reference meant for the caller; the proxy holds its own
    // references from its queries, so that one is given back here.
    hostMap->Release();
    return map;
}
