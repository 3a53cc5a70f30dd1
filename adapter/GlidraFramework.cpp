#include "adapter/GlidraFramework.h"

#include <juce_events/juce_events.h>

#include <mutex>

namespace Glidra::Adapter::Framework
{
namespace
{
/** Guards the two values below and every call into the framework's initialisation and shutdown (a mutex
    with a constant initialiser: usable before and after the library's other static objects). */
std::mutex frameworkLock;
/** Holders alive, the module's hold included. */
int holders = 0;
bool heldByModule = false;

void acquireLocked()
{
    if (holders == 0)
        juce::initialiseJuce_GUI();
    ++holders;
}

void releaseLocked()
{
    if (--holders == 0)
        juce::shutdownJuce_GUI();
}
} // namespace

Use::Use()
{
    const std::lock_guard<std::mutex> held(frameworkLock);
    acquireLocked();
}

Use::~Use()
{
    const std::lock_guard<std::mutex> held(frameworkLock);
    releaseLocked();
}

void startModule()
{
    const std::lock_guard<std::mutex> held(frameworkLock);
    if (heldByModule)
        return;
    acquireLocked();
    heldByModule = true;
}

void stopModule()
{
    const std::lock_guard<std::mutex> held(frameworkLock);
    if (!heldByModule)
        return;
    heldByModule = false;
    releaseLocked();
}
} // namespace Glidra::Adapter::Framework
