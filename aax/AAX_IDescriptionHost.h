#pragma once

/** AAX_IDescriptionHost: the host's description-time services, through which optional features are
    looked up. Implemented by the proxy AAX_VDescriptionHost. */

#include "aax/AAX_HostInterfaces.h"

class AAX_IFeatureInfo;

class AAX_IDescriptionHost
{
public:
    virtual ~AAX_IDescriptionHost() = default;
    /** Information about a feature, owned by the caller, or null when the host does not offer it. */
    virtual AAX_IFeatureInfo* AcquireFeatureProperties(const acfUID& featureId) const = 0;
};
