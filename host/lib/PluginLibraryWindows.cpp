// The Windows loader: LoadLibraryW on the UTF-16 form of the path, entry points by name, each checked
// against the export at its fixed ordinal. PluginLibrary.cpp is the POSIX one.
#if defined(_WIN32)

#include "host/lib/PluginLibrary.h"

#include <cinttypes>
#include <cstdio>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace Glidra::HostLib
{
namespace
{
std::wstring widen(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                           static_cast<int>(utf8.size()), nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                        wide.data(), length);
    return wide;
}

std::string systemMessage(DWORD code)
{
    char* text = nullptr;
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length > 0 && text != nullptr ? std::string(text, length) : std::string();
    if (text != nullptr)
        LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    char code_text[32];
    std::snprintf(code_text, sizeof(code_text), "error %lu", static_cast<unsigned long>(code));
    return message.empty() ? std::string(code_text) : message + " (" + code_text + ")";
}

/** The entry point by name; it must also be the export at `ordinal`. */
template <typename Proc>
bool resolve(HMODULE module, const char* name, WORD ordinal, Proc& proc, std::string& error)
{
    const FARPROC byName = GetProcAddress(module, name);
    if (byName == nullptr)
    {
        error = std::string("missing entry point ") + name;
        return false;
    }
    const FARPROC byOrdinal = GetProcAddress(module, MAKEINTRESOURCEA(ordinal));
    if (byOrdinal != byName)
    {
        error = std::string("entry point ") + name + " is not export ordinal " + std::to_string(ordinal);
        return false;
    }
    proc = reinterpret_cast<Proc>(reinterpret_cast<void*>(byName));
    return true;
}

std::string fileName(const std::string& path)
{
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
    unload();
    path_ = path;
    const std::wstring widePath = widen(path);
    if (widePath.empty())
    {
        error_ = "cannot load " + path + ": not a valid UTF-8 path";
        return false;
    }
    HMODULE module = LoadLibraryW(widePath.c_str());
    if (module == nullptr)
    {
        error_ = "cannot load " + path + ": " + systemMessage(GetLastError());
        return false;
    }
    handle_ = module;
    // Ordinals 1 to 7 in alphabetical order of the names.
    const bool all = resolve(module, "ACFCanUnloadNow", 1, canUnloadNow, error_) &&
                     resolve(module, "ACFGetClassFactory", 2, getClassFactory, error_) &&
                     resolve(module, "ACFGetSDKVersion", 3, getSDKVersion, error_) &&
                     resolve(module, "ACFRegisterComponent", 4, registerComponent, error_) &&
                     resolve(module, "ACFRegisterPlugin", 5, registerPlugin, error_) &&
                     resolve(module, "ACFShutdown", 6, shutdown, error_) &&
                     resolve(module, "ACFStartup", 7, startup, error_);
    if (!all)
    {
        const std::string reason = error_;
        unload();
        error_ = reason;
        return false;
    }
    // A module handle is the address its image is loaded at.
    base_ = module;
    return true;
}

void PluginLibrary::unload()
{
    if (handle_ != nullptr)
        FreeLibrary(static_cast<HMODULE>(handle_));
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
    HMODULE owner = nullptr;
    const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    return GetModuleHandleExW(flags, static_cast<LPCWSTR>(address), &owner) != 0 && owner == base_;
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

#endif // _WIN32
