#pragma once

/** The host's window for the editor, seen from the GUI object.

    Made when the host attaches a view (AAX_CEffectGUI::SetViewContainer); asks the view object for both
    view-container versions. Type 3 means that GetPtr is a native window handle. On deletion it gives
    back the references its two queries added.
*/

#include "aax/AAX_Errors.h"
#include "aax/AAX_HostInterfaces.h"

/** The kinds of view a container can hold that this layer knows. */
enum AAX_EViewContainer_Type : int32_t
{
    AAX_eViewContainer_Type_NULL = 0,
    /** A native window handle of the platform (an X11 window id here). */
    AAX_eViewContainer_Type_NativeWindow = 3,
};

class AAX_IViewContainer
{
public:
    virtual ~AAX_IViewContainer() = default;
    /** AAX_EViewContainer_Type; 0 when the host gave no view container. */
    virtual int32_t GetType() = 0;
    /** The native view, or null. */
    virtual void* GetPtr() = 0;
    virtual AAX_Result GetModifiers(uint32_t* modifiers) = 0;
    virtual AAX_Result SetViewSize(int32_t width, int32_t height) = 0;
    virtual AAX_Result HandleParameterMouseDown(const char* parameterId, uint32_t modifiers) = 0;
    virtual AAX_Result HandleParameterMouseDrag(const char* parameterId, uint32_t modifiers) = 0;
    virtual AAX_Result HandleParameterMouseUp(const char* parameterId, uint32_t modifiers) = 0;
    virtual AAX_Result HandleMultipleParametersMouseDown(const char* const* ids, uint32_t count,
                                                         uint32_t modifiers) = 0;
    virtual AAX_Result HandleMultipleParametersMouseDrag(const char* const* ids, uint32_t count,
                                                         uint32_t modifiers) = 0;
    virtual AAX_Result HandleMultipleParametersMouseUp(const char* const* ids, uint32_t count,
                                                       uint32_t modifiers) = 0;
};

class AAX_VViewContainer : public AAX_IViewContainer
{
public:
    explicit AAX_VViewContainer(IACFUnknown* viewObject);
    ~AAX_VViewContainer() override;

    AAX_VViewContainer(const AAX_VViewContainer&) = delete;
    AAX_VViewContainer& operator=(const AAX_VViewContainer&) = delete;

    int32_t GetType() override;
    void* GetPtr() override;
    AAX_Result GetModifiers(uint32_t* modifiers) override;
    AAX_Result SetViewSize(int32_t width, int32_t height) override;
    AAX_Result HandleParameterMouseDown(const char* parameterId, uint32_t modifiers) override;
    AAX_Result HandleParameterMouseDrag(const char* parameterId, uint32_t modifiers) override;
    AAX_Result HandleParameterMouseUp(const char* parameterId, uint32_t modifiers) override;
    AAX_Result HandleMultipleParametersMouseDown(const char* const* ids, uint32_t count,
                                                 uint32_t modifiers) override;
    AAX_Result HandleMultipleParametersMouseDrag(const char* const* ids, uint32_t count,
                                                 uint32_t modifiers) override;
    AAX_Result HandleMultipleParametersMouseUp(const char* const* ids, uint32_t count,
                                               uint32_t modifiers) override;

private:
    AAX_IACFViewContainer* mIViewContainer = nullptr;
    AAX_IACFViewContainer_V2* mIViewContainerV2 = nullptr;
};
