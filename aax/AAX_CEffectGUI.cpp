/*
 * Provides the base of the host's editor-window object, holding proxies for the host's controller,
 * transport, effect-parameters interface and attached view. Initialize creates the controller,
 * effect-parameters and transport in that order and then asks the derived class for its window
 * contents. SetViewContainer wraps each attached view before calling CreateViewContainer and
 * UpdateAllParameters, and calls DeleteViewContainer before a view is dropped. The transport marks
 * an initialised object, and Uninitialize clears it again.
 */
#include "aax/AAX_CEffectGUI.h"

#include "aax/AAX_CString.h"

AAX_CEffectGUI::~AAX_CEffectGUI()
{
    // The derived part is gone already, so its DeleteViewContainer cannot run: only the proxy goes.
    mViewContainer.reset();
    if (mEffectParameters != nullptr)
    {
        mEffectParameters->Release();
        mEffectParameters = nullptr;
    }
    mController.reset();
    mTransport.reset();
}

acfResult AAX_CEffectGUI::InternalQueryInterface(const acfIID& iid, void** out)
{
    if (out == nullptr)
        return ACF::kNoInterface;
    *out = nullptr;
    // The GUI interface is answered by this object with one added reference.
    if (iid == AAX::IDs::IID_EffectGUI)
    {
        auto* self = static_cast<AAX_IACFEffectGUI*>(this);
        *out = self;
        self->AddRef();
        return ACF::kOK;
    }
    // The IUnknown identifier is answered with the inner unknown, and that object gets the
    // reference.
    if (iid == IID_IACFUnknown)
    {
        *out = GetInnerUnknown();
        GetInnerUnknown()->AddRef();
        return ACF::kOK;
    }
    return ACF::kNoInterface;
}

acfResult AAX_CEffectGUI::Initialize(IACFUnknown* hostObject)
{
    // Initialised already (the transport exists from an Initialize that got past the host check until
    // Uninitialize): the window contents of the first stay, nothing is replaced.
    if (mTransport != nullptr)
        return AAX::kErrorAlreadyInitialized;
    // The controller is created before the null check below, so a null host object still replaces
    // it and then fails with AAX_ERROR_NOT_INITIALIZED.
    try
    {
        mController = std::make_unique<AAX_VController>(hostObject);
    }
    catch (AAX_Result error)
    {
        // A failing object-creation query is answered with its code, never with an exception.
        return error;
    }
    // On this failure the transport stays null, so a later Initialize is not refused as already
    // initialised.
    if (hostObject == nullptr)
        return AAX_ERROR_NOT_INITIALIZED;
    AAX::Proxy::Query(hostObject, AAX::IDs::IID_EffectParameters_V1, mEffectParameters);
    mTransport = std::make_unique<AAX_VTransport>(hostObject);
    CreateViewContents();
    return AAX_SUCCESS;
}

acfResult AAX_CEffectGUI::Uninitialize()
{
    if (mViewContainer != nullptr)
        SetViewContainer(nullptr);
    AAX::Proxy::ReleaseAndClear(mEffectParameters);
    mController.reset();
    mTransport.reset();
    return AAX_SUCCESS;
}

acfResult AAX_CEffectGUI::NotificationReceived(uint32_t, const void*, uint32_t)
{
    return AAX_SUCCESS;
}

acfResult AAX_CEffectGUI::SetViewContainer(IACFUnknown* viewObject)
{
    // DeleteViewContainer runs while the container is still held, so the derived class can use it.
    // The container is then moved out and destroyed when the method returns.
    if (viewObject == nullptr)
    {
        DeleteViewContainer();
        std::unique_ptr<AAX_VViewContainer> gone = std::move(mViewContainer);
        return AAX_SUCCESS;
    }
    // The container is in place before CreateViewContainer, so GetViewContainer returns it there,
    // and every parameter is then reported to the new view.
    mViewContainer = std::make_unique<AAX_VViewContainer>(viewObject);
    CreateViewContainer();
    UpdateAllParameters();
    return AAX_SUCCESS;
}

acfResult AAX_CEffectGUI::GetViewSize(AAX_Point*)
{
    return AAX_SUCCESS;
}
acfResult AAX_CEffectGUI::Draw(const void*)
{
    return AAX_SUCCESS;
}
acfResult AAX_CEffectGUI::TimerWakeup()
{
    return AAX_SUCCESS;
}
acfResult AAX_CEffectGUI::ParameterUpdated(const char*)
{
    return AAX_SUCCESS;
}
acfResult AAX_CEffectGUI::GetCustomData(uint32_t, uint32_t, void*, uint32_t*)
{
    return AAX_ERROR_NULL_OBJECT;
}
acfResult AAX_CEffectGUI::SetControlHighlight(const char*, AAX_CBoolean, int32_t)
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::UpdateAllParameters()
{
    if (mEffectParameters == nullptr)
        return AAX_SUCCESS;
    int32_t count = 0;
    // A failing count or ID query still answers success; a parameter whose ID cannot be read is
    // skipped.
    if (mEffectParameters->GetNumberOfParameters(&count) != AAX_SUCCESS)
        return AAX_SUCCESS;
    for (int32_t index = 0; index < count; ++index)
    {
        AAX_CString identifier;
        if (mEffectParameters->GetParameterIDFromIndex(index, &identifier) == AAX_SUCCESS)
            ParameterUpdated(identifier.Get());
    }
    return AAX_SUCCESS;
}
