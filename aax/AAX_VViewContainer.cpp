/*
 * Implements the view-container proxy. The constructor asks the view object for two versions; the
 * view queries and single-parameter mouse calls go to version 1, and the multi-parameter mouse
 * calls go to version 2. Version 1's macro takes its fallback answer as an argument because its
 * methods return a type, a pointer or a result code, while version 2's macro always falls back to
 * AAX_ERROR_UNIMPLEMENTED.
 */
#include "aax/AAX_VViewContainer.h"

#include "aax/AAX_ProxyHelpers.h"

AAX_VViewContainer::AAX_VViewContainer(IACFUnknown* viewObject)
{
    // Both queries go to the same view object, so version 2 can be held without version 1.
    AAX::Proxy::Query(viewObject, AAX::IDs::IID_ViewContainer_V1, mIViewContainer);
    AAX::Proxy::Query(viewObject, AAX::IDs::IID_ViewContainer_V2, mIViewContainerV2);
}

AAX_VViewContainer::~AAX_VViewContainer()
{
    // Each query added a reference that is the proxy's own to give back; the host still decides when its
    // view goes.
    AAX::Proxy::ReleaseAndClear(mIViewContainerV2);
    AAX::Proxy::ReleaseAndClear(mIViewContainer);
}

#define GLIDRA_V1(call, absent) return mIViewContainer != nullptr ? mIViewContainer->call : absent
#define GLIDRA_V2(call)                                                                                      \
    return mIViewContainerV2 != nullptr ? mIViewContainerV2->call : AAX_ERROR_UNIMPLEMENTED

int32_t AAX_VViewContainer::GetType()
{
    // Without version 1, the type reads as the null type, 0.
    GLIDRA_V1(GetType(), AAX_eViewContainer_Type_NULL);
}
void* AAX_VViewContainer::GetPtr()
{
    // Null when version 1 is not held; otherwise whatever the host returns, read according to
    // GetType.
    GLIDRA_V1(GetPtr(), nullptr);
}
AAX_Result AAX_VViewContainer::GetModifiers(uint32_t* modifiers)
{
    GLIDRA_V1(GetModifiers(modifiers), AAX_ERROR_UNIMPLEMENTED);
}
// Without a host view there is nothing to resize: answered 0, as hosts without the call do.
AAX_Result AAX_VViewContainer::SetViewSize(int32_t width, int32_t height)
{
    GLIDRA_V1(SetViewSize(width, height), AAX_SUCCESS);
}
AAX_Result AAX_VViewContainer::HandleParameterMouseDown(const char* id, uint32_t m)
{
    // The mouse calls pass the parameter ID and modifier bits through unchanged and return the
    // host's answer.
    GLIDRA_V1(HandleParameterMouseDown(id, m), AAX_ERROR_UNIMPLEMENTED);
}
AAX_Result AAX_VViewContainer::HandleParameterMouseDrag(const char* id, uint32_t m)
{
    GLIDRA_V1(HandleParameterMouseDrag(id, m), AAX_ERROR_UNIMPLEMENTED);
}
AAX_Result AAX_VViewContainer::HandleParameterMouseUp(const char* id, uint32_t m)
{
    GLIDRA_V1(HandleParameterMouseUp(id, m), AAX_ERROR_UNIMPLEMENTED);
}
AAX_Result AAX_VViewContainer::HandleMultipleParametersMouseDown(const char* const* ids, uint32_t n,
                                                                 uint32_t m)
{
    // The ids array is expected to hold n parameter IDs; the proxy forwards both without checking
    // them.
    GLIDRA_V2(HandleMultipleParametersMouseDown(ids, n, m));
}
AAX_Result AAX_VViewContainer::HandleMultipleParametersMouseDrag(const char* const* ids, uint32_t n,
                                                                 uint32_t m)
{
    GLIDRA_V2(HandleMultipleParametersMouseDrag(ids, n, m));
}
AAX_Result AAX_VViewContainer::HandleMultipleParametersMouseUp(const char* const* ids, uint32_t n, uint32_t m)
{
    GLIDRA_V2(HandleMultipleParametersMouseUp(ids, n, m));
}

#undef GLIDRA_V1
#undef GLIDRA_V2
