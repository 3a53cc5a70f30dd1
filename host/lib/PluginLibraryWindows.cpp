// The Windows loader: LoadLibraryW on the UTF-16 form of the path, entry points by name, each checked
// against the export at its fixed ordinal. PluginLibraryPosix.cpp is the POSIX one.
#if defined(_WIN32)

#include "host/lib/PluginLibrary.h"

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

} // namespace

bool PluginLibrary::openModule(const std::string& path)
{
    const std::wstring widePath = widen(path);
    if (widePath.empty())
    {
        error_ = "cannot load " + path + ": not a valid UTF-8 path";
        return false;
    }
    handle_ = LoadLibraryW(widePath.c_str());
    if (handle_ == nullptr)
    {
        error_ = "cannot load " + path + ": " + systemMessage(GetLastError());
        return false;
    }
    return true;
}

void* PluginLibrary::findEntryPoint(const char* name, int ordinal)
{
    auto* module = static_cast<HMODULE>(handle_);
    const FARPROC byName = GetProcAddress(module, name);
    if (byName == nullptr)
    {
        error_ = std::string("missing entry point ") + name;
        return nullptr;
    }
    // The export must also be the one at its fixed ordinal, as a host that resolves by ordinal finds it.
    const FARPROC byOrdinal = GetProcAddress(module, MAKEINTRESOURCEA(ordinal));
    if (byOrdinal != byName)
    {
        error_ = std::string("entry point ") + name + " is not export ordinal " + std::to_string(ordinal);
        return nullptr;
    }
    return reinterpret_cast<void*>(byName);
}

const void* PluginLibrary::findBase() const
{
    // A module handle is the address its image is loaded at.
    return handle_;
}

void PluginLibrary::closeModule()
{
    FreeLibrary(static_cast<HMODULE>(handle_));
}

bool PluginLibrary::contains(const void* address) const
{
    if (address == nullptr || base_ == nullptr)
        return false;
    HMODULE owner = nullptr;
    const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    return GetModuleHandleExW(flags, static_cast<LPCWSTR>(address), &owner) != 0 && owner == base_;
}

} // namespace Glidra::HostLib

#endif // _WIN32
