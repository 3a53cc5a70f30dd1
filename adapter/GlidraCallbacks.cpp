#include "adapter/GlidraCallbacks.h"

// Placeholder bodies so that the description can register real addresses and the library links.
// The instance side replaces all three bodies (and owns this file from then on): until then a host
// that calls the creation callbacks gets null (no instance can be made), and the algorithm callback
// leaves the host's buffers untouched.

namespace Glidra::Adapter
{
IACFUnknown* CreateEffectParameters()
{
    return nullptr;
}

IACFUnknown* CreateEffectGUI()
{
    return nullptr;
}

void AlgorithmProcessFunction(void* const[], const void*) {}
} // namespace Glidra::Adapter
