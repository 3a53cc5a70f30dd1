#include "adapter/GlidraCallbacks.h"

#include "adapter/GlidraEffectGUI.h"
#include "adapter/GlidraEffectParameters.h"

#include <cstring>

namespace Glidra::Adapter
{
IACFUnknown* CreateEffectParameters()
{
    try
    {
        auto* object = new GlidraEffectParameters();
        if (object->getProcessor() == nullptr)
        {
            delete object;
            return nullptr;
        }
        return static_cast<AAX_IACFEffectParameters*>(object);
    }
    catch (...)
    {
        return nullptr; // nothing may leave a callback the host calls
    }
}

IACFUnknown* CreateEffectGUI()
{
    try
    {
        return static_cast<AAX_IACFEffectGUI*>(new GlidraEffectGUI());
    }
    catch (...)
    {
        return nullptr;
    }
}

void AlgorithmProcessFunction(void* const instancesBegin[], const void* instancesEnd)
{
    if (instancesBegin == nullptr)
        return;
    for (void* const* instance = instancesBegin; static_cast<const void*>(instance) < instancesEnd;
         ++instance)
    {
        const auto* context = static_cast<const Host::AlgorithmContext*>(*instance);
        if (context == nullptr || context->privateData == nullptr)
            continue;
        GlidraEffectParameters* effect = nullptr;
        std::memcpy(&effect, context->privateData, sizeof effect);
        // A context whose private data was never filled in has no instance behind it: its output is left
        // as the host gave it.
        if (effect != nullptr)
            effect->process(*context);
    }
}
} // namespace Glidra::Adapter
