#pragma once

/** AAX_VDescriptionHost: proxy of the host's description host and definition, embedded in
    AAX_VCollection. */

#include "aax/AAX_IDescriptionHost.h"

class AAX_VDescriptionHost : public AAX_IDescriptionHost
{
public:
    /** Asks `hostObject` for the description host and for the host definition (either may be
        refused); a null host object gives a proxy that holds nothing. */
    explicit AAX_VDescriptionHost(IACFUnknown* hostObject);
    /** Releases the definition, then the description host. */
    ~AAX_VDescriptionHost() override;
    AAX_VDescriptionHost(const AAX_VDescriptionHost&) = delete;
    AAX_VDescriptionHost& operator=(const AAX_VDescriptionHost&) = delete;

    /** Host slot 3; null without a description host or when the host refuses. Owned by the caller. */
    AAX_IFeatureInfo* AcquireFeatureProperties(const acfUID& featureId) const override;

    /** Releases the definition, then the description host (what the destructor does). The owning
        collection calls it before it releases the host object, so that the host object, acquired
        first, is given back last. */
    void ReleaseHostInterfaces() noexcept;

    bool Supported() const noexcept { return mDescriptionHost != nullptr; }
    IACFUnknown* HostDefinition() const noexcept { return mHostDefinition; }

private:
    AAX_IACFDescriptionHost* mDescriptionHost = nullptr;
    IACFUnknown* mHostDefinition = nullptr;
};
