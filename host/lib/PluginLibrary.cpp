// The POSIX loader (dlopen); PluginLibraryWindows.cpp is the Windows one. Each compiles to nothing
// on the other platform.
#if !defined(_WIN32)

#include "host/lib/PluginLibrary.h"

#include <cinttypes>
#include <cstdio>
#include <dlfcn.h>
#include <link.h>

namespace Glidra::HostLib
{
namespace
{
template <typename Proc> bool resolve(void* handle, const char* name, Proc& proc, std::string& error)
{
    dlerror();
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr)
    {
        error = std::string("missing entry point ") + name;
        return false;
    }
    proc = reinterpret_cast<Proc>(symbol);
    return true;
}

std::string fileName(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

PluginLibrary::~PluginLibrary()
{
    unload();
}

bool PluginLibrary::load(const std::string& path)
{
    unload();
    path_ = path;
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr)
    {
        const char* message = dlerror();
        error_ = message != nullptr ? message : "cannot load " + path;
        return false;
    }
    const bool all = resolve(handle_, "ACFCanUnloadNow", canUnloadNow, error_) &&
                     resolve(handle_, "ACFGetClassFactory", getClassFactory, error_) &&
                     resolve(handle_, "ACFGetSDKVersion", getSDKVersion, error_) &&
                     resolve(handle_, "ACFRegisterComponent", registerComponent, error_) &&
                     resolve(handle_, "ACFRegisterPlugin", registerPlugin, error_) &&
                     resolve(handle_, "ACFShutdown", shutdown, error_) &&
                     resolve(handle_, "ACFStartup", startup, error_);
    if (!all)
    {
        unload();
        return false;
    }
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(registerPlugin), &info) != 0)
        base_ = info.dli_fbase;
    return true;
}

void PluginLibrary::unload()
{
    if (handle_ != nullptr)
        dlclose(handle_);
    handle_ = nullptr;
    base_ = nullptr;
    canUnloadNow = nullptr;
    getClassFactory = nullptr;
    getSDKVersion = nullptr;
    registerComponent = nullptr;
    registerPlugin = nullptr;
    shutdown = nullptr;
    startup = nullptr;
}

bool PluginLibrary::contains(const void* address) const
{
    if (address == nullptr || base_ == nullptr)
        return false;
    Dl_info info{};
    return dladdr(address, &info) != 0 && info.dli_fbase == base_;
}

std::string PluginLibrary::describeAddress(const void* address) const
{
    char buffer[64];
    if (!contains(address))
    {
        std::snprintf(buffer, sizeof(buffer), "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(address));
        return buffer;
    }
    std::snprintf(buffer, sizeof(buffer), "+0x%" PRIxPTR,
                  reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(base_));
    return fileName(path_) + buffer;
}
} // namespace Glidra::HostLib

#endif // !_WIN32
