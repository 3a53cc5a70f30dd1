/*
 * Opens the plug-in module through the platform loader and resolves its seven entry points, each
 * by name and its fixed ordinal. On success it records the image base, which lets addresses be
 * shown as offsets inside the module. A failed resolve unloads again and keeps that resolve's
 * message. unload() clears the handle, the base and every entry point, so after it isLoaded() is
 * false and every pointer is null.
 */
#include "host/lib/PluginLibrary.h"

#include <cinttypes>
#include <cstdio>

namespace Glidra::HostLib
{
namespace
{
std::string fileName(const std::string& path)
{
    // Both separators are searched, so Windows and POSIX paths both give the bare file name.
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

PluginLibrary::~PluginLibrary()
{
    unload();
}

bool PluginLibrary::load(const std::string& path)
{
    // Loading again first releases any module already held.
    unload();
    path_ = path;
    if (!openModule(path))
        return false;
    // Ordinals 1 to 7 follow the names' alphabetical order.
    const bool all = resolve("ACFCanUnloadNow", 1, canUnloadNow) &&
                     resolve("ACFGetClassFactory", 2, getClassFactory) &&
                     resolve("ACFGetSDKVersion", 3, getSDKVersion) &&
                     resolve("ACFRegisterComponent", 4, registerComponent) &&
                     resolve("ACFRegisterPlugin", 5, registerPlugin) && resolve("ACFShutdown", 6, shutdown) &&
                     resolve("ACFStartup", 7, startup);
    if (!all)
    {
        // The failing resolve's message is kept across the unload and returned through error().
        const std::string reason = error_;
        unload();
        error_ = reason;
        return false;
    }
    // The base is looked up only once every entry point is resolved.
    base_ = findBase();
    return true;
}

void PluginLibrary::unload()
{
    if (handle_ != nullptr)
        closeModule();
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

std::string PluginLibrary::describeAddress(const void* address) const
{
    char buffer[64];
    if (!contains(address))
    {
        std::snprintf(buffer, sizeof(buffer), "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(address));
        return buffer;
    }
    // For example, an address 0x1234 past the base gives the file name followed by "+0x1234"; an
    // address outside the module gives only its raw hex value.
    std::snprintf(buffer, sizeof(buffer), "+0x%" PRIxPTR,
                  reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(base_));
    return fileName(path_) + buffer;
}
} // namespace Glidra::HostLib
