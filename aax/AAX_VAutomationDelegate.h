#pragma once

/** The instance's view of the host's automation delegate.

    Parameters register themselves with it and send every change that the plug-in makes through it as
    a touch, a set-value request and a release; the host answers with UpdateParameterNormalizedValue.
    Made over the instance's host object at initialisation.
*/

#include "aax/AAX_Errors.h"
#include "aax/AAX_HostInterfaces.h"

/** The plug-in side of the automation delegate. */
class AAX_IAutomationDelegate
{
public:
    virtual ~AAX_IAutomationDelegate() = default;
    virtual AAX_Result RegisterParameter(const char* parameterId) = 0;
    virtual AAX_Result UnregisterParameter(const char* parameterId) = 0;
    virtual AAX_Result PostSetValueRequest(const char* parameterId, double normalizedValue) const = 0;
    virtual AAX_Result PostCurrentValue(const char* parameterId, double normalizedValue) const = 0;
    virtual AAX_Result PostTouchRequest(const char* parameterId) = 0;
    virtual AAX_Result PostReleaseRequest(const char* parameterId) = 0;
    virtual AAX_Result GetTouchState(const char* parameterId, AAX_CBoolean* touched) const = 0;
};

class AAX_VAutomationDelegate : public AAX_IAutomationDelegate
{
public:
    /** Asks the host object (may be null) for the automation interface. */
    explicit AAX_VAutomationDelegate(IACFUnknown* hostObject);
    ~AAX_VAutomationDelegate() override;

    AAX_VAutomationDelegate(const AAX_VAutomationDelegate&) = delete;
    AAX_VAutomationDelegate& operator=(const AAX_VAutomationDelegate&) = delete;

    AAX_Result RegisterParameter(const char* parameterId) override;
    AAX_Result UnregisterParameter(const char* parameterId) override;
    AAX_Result PostSetValueRequest(const char* parameterId, double normalizedValue) const override;
    AAX_Result PostCurrentValue(const char* parameterId, double normalizedValue) const override;
    AAX_Result PostTouchRequest(const char* parameterId) override;
    AAX_Result PostReleaseRequest(const char* parameterId) override;
    AAX_Result GetTouchState(const char* parameterId, AAX_CBoolean* touched) const override;

private:
    AAX_IACFAutomationDelegate* mIAutomationDelegate = nullptr;
};
