// The POSIX loader (dlopen); entry points by name, as ELF has no export ordinals. PluginLibraryWindows.cpp is
// the Windows one. Each compiles to nothing on the other platform.
#if !defined(_WIN32)

#include "host/lib/PluginLibrary.h"

#include <dlfcn.h>
#include <link.h>

namespace Glidra::HostLib
{
bool PluginLibrary::openModule(const std::string& path)
{
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ != nullptr)
        return true;
    const char* message = dlerror();
    error_ = message != nullptr ? message : "cannot load " + path;
    return false;
}

void* PluginLibrary::findEntryPoint(const char* name, int /*ordinal*/)
{
    dlerror();
    void* symbol = dlsym(handle_, name);
    if (symbol == nullptr)
        error_ = std::string("missing entry point ") + name;
    return symbol;
}

const void* PluginLibrary::findBase() const
{
    Dl_info info{};
    return dladdr(reinterpret_cast<void*>(registerPlugin), &info) != 0 ? info.dli_fbase : nullptr;
}

void PluginLibrary::closeModule()
{
    dlclose(handle_);
}

bool PluginLibrary::contains(const void* address) const
{
    if (address == nullptr || base_ == nullptr)
        return false;
    Dl_info info{};
    return dladdr(address, &info) != 0 && info.dli_fbase == base_;
}
} // namespace Glidra::HostLib

#endif // !_WIN32
