#pragma once

/** The bodies of the library's seven ACF entry points.

    The exported C functions themselves live in the shipped library's own translation unit (see
    adapter/exports/), which passes the product's description callback to RegisterPlugin. Every
    function here catches everything: an exception that escapes a body becomes 0x8000FFFF. */

#include "aax/AAX_Errors.h"
#include "aax/ACFTypes.h"

class AAX_ICollection;

namespace AAX::Module
{
/** The description callback: fills the collection and returns a result code. */
using DescriptionCallback = AAX_Result (*)(AAX_ICollection* collection);

/** The layer's version, reported by ACFGetSDKVersion. */
static constexpr acfUInt64 kSDKVersion = 0x00000204013449EAull;

/** ACFRegisterPlugin: wraps the host object in an AAX_VCollection, runs the description callback, and
    on success writes the host collection's plug-in definition (with a reference) to *out and answers
    0. A failing description answers its own code; a host that gives no plug-in definition -20004;
    other exceptions -20042; each of these is traced as "AAXRegisterPlugin exception caught: ...". */
AAX_Result RegisterPlugin(IACFUnknown* hostObject, IACFUnknown** out, DescriptionCallback describe) noexcept;
/** ACFRegisterComponent: writes null to *out; 0. */
AAX_Result RegisterComponent(IACFUnknown* hostObject, acfUInt32 index, IACFUnknown** out) noexcept;
/** ACFGetClassFactory: the library offers no class factory; writes null to *out and answers -20009. */
AAX_Result GetClassFactory(IACFUnknown* hostObject, const acfCLSID* classId, const acfIID* interfaceId,
                           void** out) noexcept;
/** ACFCanUnloadNow: the number of live effect-parameters and GUI objects; 0 when none is alive. */
AAX_Result CanUnloadNow(IACFUnknown* hostObject) noexcept;
/** ACFStartup: starts (or, with a null host object, stops) the host-services proxy; 0. */
AAX_Result Startup(IACFUnknown* hostObject) noexcept;
/** ACFShutdown: deletes the host-services proxy if there is one; 0. */
AAX_Result Shutdown(IACFUnknown* hostObject) noexcept;
/** ACFGetSDKVersion: writes kSDKVersion; 0 (-20044 for a null out pointer). */
AAX_Result GetSDKVersion(acfUInt64* outVersion) noexcept;
} // namespace AAX::Module
