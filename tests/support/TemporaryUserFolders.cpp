#include "support/TemporaryUserFolders.h"

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cstdlib>
#endif

#include <optional>
#include <vector>

namespace TestSupport
{
namespace
{
juce::File makeRoot(const juce::File& parent)
{
    const auto base =
        parent != juce::File() ? parent : juce::File::getSpecialLocation(juce::File::tempDirectory);
    base.createDirectory();
    // A fresh name even when several test programs make theirs at once.
    for (;;)
    {
        const auto folder = base.getChildFile(
            "glidra-user-folders-" + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()));
        if (!folder.exists() && folder.createDirectory().wasOk())
            return folder;
    }
}

#if defined(_WIN32)
/** A registry value as it was: its type and bytes, or none. */
struct RegistryValue
{
    HKEY root;
    const wchar_t* key;
    const wchar_t* name;
    std::optional<std::pair<DWORD, std::vector<BYTE>>> previous;
};

constexpr const wchar_t* kShellFolders =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

std::optional<std::pair<DWORD, std::vector<BYTE>>> readValue(HKEY root, const wchar_t* key,
                                                             const wchar_t* name)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0, size = 0;
    std::optional<std::pair<DWORD, std::vector<BYTE>>> value;
    if (RegQueryValueExW(handle, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS)
    {
        std::vector<BYTE> bytes(size);
        if (RegQueryValueExW(handle, name, nullptr, &type, bytes.data(), &size) == ERROR_SUCCESS)
        {
            bytes.resize(size);
            value.emplace(type, std::move(bytes));
        }
    }
    RegCloseKey(handle);
    return value;
}

bool writeValue(HKEY root, const wchar_t* key, const wchar_t* name, DWORD type, const BYTE* data, DWORD size)
{
    HKEY handle = nullptr;
    if (RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) != ERROR_SUCCESS)
        return false;
    const bool ok = RegSetValueExW(handle, name, 0, type, data, size) == ERROR_SUCCESS;
    RegCloseKey(handle);
    return ok;
}

void deleteValue(HKEY root, const wchar_t* key, const wchar_t* name)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_SET_VALUE, &handle) != ERROR_SUCCESS)
        return;
    RegDeleteValueW(handle, name);
    RegCloseKey(handle);
}

bool pointAt(RegistryValue& value, const juce::File& folder)
{
    value.previous = readValue(value.root, value.key, value.name);
    const auto path = folder.getFullPathName();
    const auto* text = path.toWideCharPointer();
    return writeValue(value.root, value.key, value.name, REG_SZ, reinterpret_cast<const BYTE*>(text),
                      (DWORD)((path.length() + 1) * sizeof(wchar_t)));
}

void restore(const RegistryValue& value)
{
    if (value.previous)
        writeValue(value.root, value.key, value.name, value.previous->first, value.previous->second.data(),
                   (DWORD)value.previous->second.size());
    else
        deleteValue(value.root, value.key, value.name);
}
#endif
} // namespace

struct TemporaryUserFolders::Saved
{
#if defined(_WIN32)
    RegistryValue documents{HKEY_CURRENT_USER, kShellFolders, L"Personal", {}};
    RegistryValue shared{HKEY_LOCAL_MACHINE, kShellFolders, L"Common AppData", {}};
#else
    std::optional<juce::String> home;
    std::optional<juce::String> xdgConfigHome;
#endif
};

TemporaryUserFolders::TemporaryUserFolders(const juce::File& parent)
    : root_(makeRoot(parent)), saved_(std::make_unique<Saved>())
{
    documents().createDirectory();
#if defined(_WIN32)
    // The shell answers only for folders that exist.
    shared().createDirectory();
    const bool moved = pointAt(saved_->documents, documents()) && pointAt(saved_->shared, shared());
    jassert(moved);
    juce::ignoreUnused(moved);
#else
    const auto keep = [](const char* name) -> std::optional<juce::String>
    {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<juce::String>(juce::String::fromUTF8(value)) : std::nullopt;
    };
    saved_->home = keep("HOME");
    saved_->xdgConfigHome = keep("XDG_CONFIG_HOME");
    ::setenv("HOME", root_.getFullPathName().toRawUTF8(), 1);
    // The documents folder follows HOME unless a user-dirs file says otherwise; there is none in the new one.
    ::unsetenv("XDG_CONFIG_HOME");
#endif
}

TemporaryUserFolders::~TemporaryUserFolders()
{
#if defined(_WIN32)
    restore(saved_->shared);
    restore(saved_->documents);
#else
    const auto put = [](const char* name, const std::optional<juce::String>& value)
    {
        if (value)
            ::setenv(name, value->toRawUTF8(), 1);
        else
            ::unsetenv(name);
    };
    put("HOME", saved_->home);
    put("XDG_CONFIG_HOME", saved_->xdgConfigHome);
#endif
    root_.deleteRecursively();
}

juce::File TemporaryUserFolders::shared() const
{
#if defined(_WIN32)
    return root_.getChildFile("ProgramData");
#else
    return juce::File::getSpecialLocation(juce::File::commonApplicationDataDirectory);
#endif
}
} // namespace TestSupport
