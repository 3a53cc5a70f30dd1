#pragma once

/** The callbacks the effect description registers with the host (see GlidraHostConventions.h for
    their contracts). The description side registers their addresses; the instance side owns their
    bodies in GlidraCallbacks.cpp. */

#include "adapter/GlidraHostConventions.h"

namespace Glidra::Adapter
{
/** Procedure kind 0: makes one effect-parameters object (count 0), or null. Host's main thread. */
IACFUnknown* CreateEffectParameters();
/** Procedure kind 1: makes one GUI object (count 0), or null. Host's main thread. */
IACFUnknown* CreateEffectGUI();
/** The native algorithm callback: processes every context in [instancesBegin, instancesEnd).
    Host's real-time thread. */
void AlgorithmProcessFunction(void* const instancesBegin[], const void* instancesEnd);
} // namespace Glidra::Adapter
