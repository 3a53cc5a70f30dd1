#pragma once

/** AAX_IFeatureInfo: what the host says about one optional feature (e.g. stem formats): how far it
    supports it, and a property map with the details. Implemented by the proxy AAX_VFeatureInfo. */

#include "aax/AAX_HostInterfaces.h"
#include "aax/AAX_Errors.h"

class AAX_IPropertyMap;

class AAX_IFeatureInfo
{
public:
    virtual ~AAX_IFeatureInfo() = default;
    /** The host's support level; -20004 when the host gave no feature information. */
    virtual AAX_Result SupportLevel(int32_t* outLevel) const = 0;
    /** A new property map describing the feature, owned by the caller, or null. */
    virtual AAX_IPropertyMap* AcquireProperties() = 0;
    /** The feature's identifier. */
    virtual const acfUID& ID() const = 0;
};
