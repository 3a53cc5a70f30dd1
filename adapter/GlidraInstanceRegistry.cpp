/*
 * Maps the address of each live effect-parameters object's host-visible interface to the object,
 * under one mutex, so find recognises a pointer by comparing addresses alone; find gives null for
 * null or unknown pointers.
 */
#include "adapter/GlidraInstanceRegistry.h"

#include "adapter/GlidraEffectParameters.h"

#include <map>
#include <mutex>

namespace Glidra::Adapter::InstanceRegistry
{
namespace
{
std::mutex registryLock;

/** Live objects by the address of their host-visible interface. */
std::map<const AAX_IACFEffectParameters*, GlidraEffectParameters*>& liveObjects()
{
    // A function-local static is built on first use, so add works whatever the order of the
    // library's static objects.
    static std::map<const AAX_IACFEffectParameters*, GlidraEffectParameters*> objects;
    return objects;
}

const AAX_IACFEffectParameters* interfaceOf(GlidraEffectParameters& effect)
{
    // The key is the interface base's address, which may differ from the object's own under
    // multiple inheritance.
    return static_cast<const AAX_IACFEffectParameters*>(&effect);
}
} // namespace

void add(GlidraEffectParameters& effect)
{
    const std::lock_guard<std::mutex> held(registryLock);
    liveObjects()[interfaceOf(effect)] = &effect;
}

void remove(GlidraEffectParameters& effect)
{
    const std::lock_guard<std::mutex> held(registryLock);
    liveObjects().erase(interfaceOf(effect));
}

GlidraEffectParameters* find(const AAX_IACFEffectParameters* candidate)
{
    if (candidate == nullptr)
        return nullptr;
    const std::lock_guard<std::mutex> held(registryLock);
    const auto found = liveObjects().find(candidate);
    return found != liveObjects().end() ? found->second : nullptr;
}
} // namespace Glidra::Adapter::InstanceRegistry
