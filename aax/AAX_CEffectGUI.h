#pragma once

/** AAX_CEffectGUI: the base of the object the host creates for every editor window.

    On Initialize it connects to the instance's controller, transport and effect-parameters interface
    and has the derived class create its window contents; each view the host attaches is wrapped in a
    view-container proxy and handed to the derived class (CreateViewContainer), which then hears about
    every parameter (UpdateAllParameters); detaching deletes the container (DeleteViewContainer).
    The host calls one GUI object from one thread at a time; the base takes no lock.
*/

#include "aax/AAX_IACFEffectGUI.h"
#include "aax/AAX_IEffectParameters.h"
#include "aax/AAX_VController.h"
#include "aax/AAX_VTransport.h"
#include "aax/AAX_VViewContainer.h"
#include "aax/CACFUnknown.h"

#include <memory>

class AAX_CEffectGUI : public AAX_IEffectGUI, public CACFUnknown
{
public:
    AAX_CEffectGUI() = default;
    ~AAX_CEffectGUI() override;

    ACF_DECLARE_STANDARD_UNKNOWN()

    /** Answers the GUI interface with this object, the IUnknown identifier with the inner unknown, and
        nothing else (0x80000004, null). */
    acfResult InternalQueryInterface(const acfIID& iid, void** out) override;

    /** A second Initialize without Uninitialize between answers AAX::kErrorAlreadyInitialized and changes
        nothing. */
    acfResult Initialize(IACFUnknown* hostObject) override;
    acfResult Uninitialize() override;
    acfResult NotificationReceived(uint32_t type, const void* data, uint32_t size) override;
    acfResult SetViewContainer(IACFUnknown* viewObject) override;
    acfResult GetViewSize(AAX_Point* size) override;
    acfResult Draw(const void* area) override;
    acfResult TimerWakeup() override;
    acfResult ParameterUpdated(const char* parameterId) override;
    acfResult GetCustomData(uint32_t selector, uint32_t size, void* data, uint32_t* written) override;
    acfResult SetControlHighlight(const char* parameterId, AAX_CBoolean highlighted, int32_t colour) override;

    /** Slot 13: creates the window contents, once, at initialisation. */
    virtual AAX_Result CreateViewContents() = 0;
    /** Slot 14: a view has been attached (GetViewContainer holds it). */
    virtual AAX_Result CreateViewContainer() = 0;
    /** Slot 15: the view is about to go. */
    virtual AAX_Result DeleteViewContainer() = 0;
    /** Slot 16: ParameterUpdated for every parameter of the instance, in index order. */
    virtual AAX_Result UpdateAllParameters();

    AAX_IACFEffectParameters* GetEffectParameters() const noexcept { return mEffectParameters; }
    AAX_IViewContainer* GetViewContainer() const noexcept { return mViewContainer.get(); }
    int32_t GetViewContainerType() const { return mViewContainer != nullptr ? mViewContainer->GetType() : 0; }
    void* GetViewContainerPtr() const
    {
        return mViewContainer != nullptr ? mViewContainer->GetPtr() : nullptr;
    }
    AAX_IController* GetController() const noexcept { return mController.get(); }
    AAX_ITransport* GetTransport() const noexcept { return mTransport.get(); }

private:
    std::unique_ptr<AAX_VController> mController;
    AAX_IACFEffectParameters* mEffectParameters = nullptr;
    std::unique_ptr<AAX_VViewContainer> mViewContainer;
    std::unique_ptr<AAX_VTransport> mTransport;
};
