#pragma once

/** AAX_VFeatureInfo: proxy of the host's information about one feature, made by
    AAX_VDescriptionHost::AcquireFeatureProperties and owned by its caller. */

#include "aax/AAX_IFeatureInfo.h"

class AAX_VFeatureInfo : public AAX_IFeatureInfo
{
public:
    /** Copies the identifier and asks `hostObject` for the feature-information interface. */
    AAX_VFeatureInfo(const acfUID& featureId, IACFUnknown* hostObject);
    ~AAX_VFeatureInfo() override;
    AAX_VFeatureInfo(const AAX_VFeatureInfo&) = delete;
    AAX_VFeatureInfo& operator=(const AAX_VFeatureInfo&) = delete;

    /** Host slot 3; -20004 without feature information. */
    AAX_Result SupportLevel(int32_t* outLevel) const override;
    /** Host slot 4; a new AAX_VPropertyMap over the map the host hands back, or null. */
    AAX_IPropertyMap* AcquireProperties() override;
    const acfUID& ID() const override { return mFeatureId; }

private:
    acfUID mFeatureId;
    AAX_IACFFeatureInfo* mFeatureInfo = nullptr;
};
