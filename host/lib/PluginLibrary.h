#pragma once

/** PluginLibrary: the built plug-in loaded with the system loader (dlopen, or LoadLibrary on Windows),
    its seven ACF entry points resolved by name. On Windows each entry point must also be the export
    at its fixed ordinal. */

#include "adapter/GlidraHostConventions.h"

#include <string>

namespace Glidra::HostLib
{
class PluginLibrary
{
public:
    PluginLibrary() = default;
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    /** Loads the library and resolves every entry point; false (with error()) if either fails. */
    bool load(const std::string& path);
    /** Unloads the library (only call once the plug-in holds nothing of the host's). */
    void unload();

    bool isLoaded() const noexcept { return handle_ != nullptr; }
    const std::string& error() const noexcept { return error_; }
    const std::string& path() const noexcept { return path_; }

    /** The offset of an address inside the library ("TonvaleGlidra.aaxdll+0x1234"), or its raw value
        when it lies outside. */
    std::string describeAddress(const void* address) const;
    /** Whether an address lies inside the loaded library's image. */
    bool contains(const void* address) const;

    Glidra::Host::ACFCanUnloadNowProc canUnloadNow = nullptr;
    Glidra::Host::ACFGetClassFactoryProc getClassFactory = nullptr;
    Glidra::Host::ACFGetSDKVersionProc getSDKVersion = nullptr;
    Glidra::Host::ACFRegisterComponentProc registerComponent = nullptr;
    Glidra::Host::ACFRegisterPluginProc registerPlugin = nullptr;
    Glidra::Host::ACFShutdownProc shutdown = nullptr;
    Glidra::Host::ACFStartupProc startup = nullptr;

private:
    // The system loader's part, one implementation per platform (PluginLibraryPosix.cpp,
    // PluginLibraryWindows.cpp): open the file (handle_, or error_), find an export by name, checking its
    // fixed ordinal where the platform has ordinals (null, with error_, when it is missing), and close it.
    bool openModule(const std::string& path);
    void* findEntryPoint(const char* name, int ordinal);
    /** The address the image is loaded at, once every entry point is resolved. */
    const void* findBase() const;
    void closeModule();

    template <typename Proc> bool resolve(const char* name, int ordinal, Proc& proc)
    {
        void* symbol = findEntryPoint(name, ordinal);
        proc = reinterpret_cast<Proc>(symbol);
        return symbol != nullptr;
    }

    void* handle_ = nullptr;
    const void* base_ = nullptr;
    std::string path_;
    std::string error_;
};
} // namespace Glidra::HostLib
