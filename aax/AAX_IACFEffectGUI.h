#pragma once

/** The host-visible GUI interface (slots 3 to 12 after QueryInterface, AddRef and Release) and its
    plug-in side AAX_IEffectGUI, which leaves it unchanged.

    The host creates one GUI object per editor window, initialises it with its host object, attaches
    and detaches views, asks for the view size and tells it about parameter changes. Slots marked "no
    meaning here" keep their place; the base answers them with constants.
*/

#include "aax/AAX_Errors.h"
#include "aax/AAX_HostInterfaces.h"

#include <cstdint>

/** A size or position in pixels, as two floats. */
struct AAX_Point
{
    float vert = 0.0f;
    float horz = 0.0f;
};

struct AAX_IACFEffectGUI : IACFUnknown
{
    virtual acfResult Initialize(IACFUnknown* hostObject) = 0; ///< 3
    virtual acfResult Uninitialize() = 0;                      ///< 4
    virtual acfResult NotificationReceived(uint32_t type, const void* data,
                                           uint32_t size) = 0;       ///< 5: no meaning here
    virtual acfResult SetViewContainer(IACFUnknown* viewObject) = 0; ///< 6
    virtual acfResult GetViewSize(AAX_Point* size) = 0;              ///< 7
    virtual acfResult Draw(const void* area) = 0;                    ///< 8: no meaning here
    virtual acfResult TimerWakeup() = 0;                             ///< 9: no meaning here
    virtual acfResult ParameterUpdated(const char* parameterId) = 0; ///< 10
    virtual acfResult GetCustomData(uint32_t selector, uint32_t size, void* data,
                                    uint32_t* written) = 0; ///< 11
    virtual acfResult SetControlHighlight(const char* parameterId, AAX_CBoolean highlighted,
                                          int32_t colour) = 0; ///< 12
};

using AAX_IEffectGUI = AAX_IACFEffectGUI;

namespace AAX::IDs
{
/** The GUI interface the GUI object answers. */
inline constexpr acfIID IID_EffectGUI = acfUIDFromString("964E323D-424C-5E1A-2227-282423222E1E");
} // namespace AAX::IDs
