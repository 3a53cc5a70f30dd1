#pragma once

/** LoadedPlugin: the plug-in library loaded and registered once, ready to make instances, as a host
    keeps a scanned plug-in: the describe run (ACFRegisterPlugin and its leak check) first, then
    ACFStartup again for the instances' lifetime, so that their assertions and traces reach this
    host's recorder. ACFShutdown runs on destruction.

    Also the host's helpers around an instance: finding a parameter by name or identifier, and
    selecting a program through the processor state chunk. Main thread only, but for start(). */

#include "host/lib/DescribeRun.h"
#include "host/lib/HostSession.h"
#include "host/lib/InstanceHost.h"
#include "host/lib/PluginLibrary.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Glidra::HostLib
{
/** One accepted stem pair and the algorithm callback registered for it. */
struct ComponentProcs
{
    int32_t inputStem = 0;
    int32_t outputStem = 0;
    AAX_CProcessProc process = nullptr;
};

class LoadedPlugin
{
public:
    LoadedPlugin() = default;
    ~LoadedPlugin();
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    /** Loads, describes and starts the library; false with error() on any failure. */
    bool open(const std::string& path);
    /** ACFShutdown, once every instance is gone (also done by the destructor). A program that keeps the
        plug-in in a static object shuts it down before it exits: at exit the library's own static objects
        may be gone before that object's destructor runs. */
    void close();
    /** ACFStartup again after close(), on the calling thread (a host may start a module on a loader thread);
        whether the module answered 0. Nothing when started already. */
    bool start();

    const std::string& error() const noexcept { return error_; }
    const DescribeResult& description() const noexcept { return described_; }
    const std::vector<ComponentProcs>& components() const noexcept { return components_; }
    PluginLibrary& library() noexcept { return library_; }
    HostSession& session() noexcept { return *session_; }

    /** The callbacks for an instance with this stem format on both sides; nullopt if none was described. */
    std::optional<InstanceProcs> procsFor(int32_t stemFormat) const;

    /** ACFCanUnloadNow: the plug-in's count of live effect-parameters and GUI objects. */
    int32_t liveObjects();

private:
    PluginLibrary library_;
    std::unique_ptr<HostSession> session_;
    DescribeResult described_;
    std::vector<ComponentProcs> components_;
    Host::CreateProc createEffect_ = nullptr;
    Host::CreateProc createGUI_ = nullptr;
    bool started_ = false;
    std::string error_;
};

/** Identifier of the parameter whose identifier or name is `nameOrId`, or "" when none matches. */
std::string findParameterId(AAX_IACFEffectParameters& effect, const std::string& nameOrId);

/** Every parameter identifier of the instance, in index order. */
std::vector<std::string> parameterIds(AAX_IACFEffectParameters& effect);

/** How many programs the instance's processor state holds, or -1 when it has no such chunk or the state
    cannot be read. */
int countPrograms(PluginInstance& instance);

/** Selects a program by rewriting the processor state chunk's active program and restoring it; false when
    the instance has no such chunk, the state cannot be read or there is no such program. */
bool selectProgram(PluginInstance& instance, int program);
} // namespace Glidra::HostLib
