#pragma once

/** The framework's lifetime in the plug-in library: initialised once for the library, not once per object.

    The framework keeps one message manager and one count of its users, neither of which may be touched by
    two threads at once, and it makes its message manager (the thread its windows belong to) on whichever
    thread first initialises it. So every initialisation and shutdown of the library goes through here,
    under one lock: the module's start-up (ACFStartup, on the host's main thread) holds the framework until
    the module's shutdown (ACFShutdown), and each effect-parameters object, GUI object and description run
    holds it while it lives. Objects may then come and go on any host thread; only the last of the holders
    to go shuts the framework down, so unloading the library after ACFShutdown and the last object's
    release leaves nothing of the framework behind. A host that never starts the module gets the framework
    initialised by the first object it makes, on that object's thread.
*/

namespace Glidra::Adapter::Framework
{
/** Holds the framework initialised while it lives. Any thread. */
class Use
{
public:
    Use();
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
};

/** The module's own hold, taken at start-up (once, however often the host starts the module) and given
    back at shutdown (nothing when not held). Any thread; hosts call them on their main thread. */
void startModule();
void stopModule();
} // namespace Glidra::Adapter::Framework
