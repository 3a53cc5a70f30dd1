#include "support/TemporaryUserFolders.h"

#include "support/MakeFolder.h"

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

#include <iterator>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace TestSupport
{
namespace
{
/** Fails the set-up with its reason: the caller (a test, its fixture or the test program's environment) ends
    with that message instead of running with the real folders. */
[[noreturn]] void fail(const juce::String& reason)
{
    throw std::runtime_error(("temporary user folders: " + reason).toStdString());
}

juce::File makeRoot(const juce::File& parent)
{
    // Several test programs make theirs in one parent at once: the parent is made whoever comes first, and
    // each gets a folder that only it made.
    const auto base =
        parent != juce::File() ? parent : juce::File::getSpecialLocation(juce::File::tempDirectory);
    juce::String error;
    const auto folder = makeFreshFolder(base, "glidra-user-folders-", error);
    if (folder == juce::File())
        fail(error);
    return folder;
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

/** Writes a registry value; the system's error code (ERROR_SUCCESS when written). */
LSTATUS writeValue(HKEY root, const wchar_t* key, const wchar_t* name, DWORD type, const BYTE* data, DWORD size)
{
    HKEY handle = nullptr;
    if (const auto opened =
            RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr);
        opened != ERROR_SUCCESS)
        return opened;
    const auto written = RegSetValueExW(handle, name, 0, type, data, size);
    RegCloseKey(handle);
    return written;
}

void deleteValue(HKEY root, const wchar_t* key, const wchar_t* name)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_SET_VALUE, &handle) != ERROR_SUCCESS)
        return;
    RegDeleteValueW(handle, name);
    RegCloseKey(handle);
}

/** The system's text for an error code. */
juce::String describeError(LSTATUS code)
{
    wchar_t text[512] = {};
    const auto length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                       (DWORD)code, 0, text, (DWORD)std::size(text), nullptr);
    const auto message = length > 0 ? juce::String(text).trim() : juce::String("no text");
    return "error " + juce::String((int)code) + " (" + message + ")";
}

/** Points the value at the folder, keeping the value it had; an empty text when done, else the reason. */
juce::String pointAt(RegistryValue& value, const juce::File& folder)
{
    value.previous = readValue(value.root, value.key, value.name);
    const auto path = folder.getFullPathName();
    const auto* text = path.toWideCharPointer();
    const auto written = writeValue(value.root, value.key, value.name, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                    (DWORD)((path.length() + 1) * sizeof(wchar_t)));
    if (written == ERROR_SUCCESS)
        return {};
    value.previous.reset(); // nothing was changed: nothing to put back
    return juce::String("cannot set \"") + juce::String(value.name) + "\" under " + juce::String(value.key) + ": " +
           describeError(written);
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
    bool documentsMoved = false;
    bool sharedMoved = false;
#else
    std::optional<juce::String> home;
    std::optional<juce::String> xdgConfigHome;
    bool moved = false;
#endif
};

TemporaryUserFolders::TemporaryUserFolders(const juce::File& parent)
    : root_(makeRoot(parent)), saved_(std::make_unique<Saved>())
{
    // A failure ends the constructor with an exception, so the destructor will not run: put back what was
    // changed so far here.
    try
    {
        moveFolders();
    }
    catch (...)
    {
        restoreFolders();
        root_.deleteRecursively();
        throw;
    }
}

void TemporaryUserFolders::moveFolders()
{
    if (const auto made = makeFolder(documents()); made.failed())
        fail("cannot make " + documents().getFullPathName() + ": " + made.getErrorMessage());
#if defined(_WIN32)
    // The shell answers only for folders that exist.
    if (const auto made = makeFolder(shared()); made.failed())
        fail("cannot make " + shared().getFullPathName() + ": " + made.getErrorMessage());
    if (const auto error = pointAt(saved_->documents, documents()); error.isNotEmpty())
        fail("the documents folder stays where it is: " + error);
    saved_->documentsMoved = true;
    if (const auto error = pointAt(saved_->shared, shared()); error.isNotEmpty())
        fail("the shared application-data folder stays where it is: " + error);
    saved_->sharedMoved = true;
#else
    const auto keep = [](const char* name) -> std::optional<juce::String>
    {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<juce::String>(juce::String::fromUTF8(value)) : std::nullopt;
    };
    saved_->home = keep("HOME");
    saved_->xdgConfigHome = keep("XDG_CONFIG_HOME");
    saved_->moved = true;
    if (::setenv("HOME", root_.getFullPathName().toRawUTF8(), 1) != 0)
        fail("cannot set HOME");
    // The documents folder follows HOME unless a user-dirs file says otherwise; there is none in the new one.
    ::unsetenv("XDG_CONFIG_HOME");
#endif
    // What counts is what the framework now answers: code under test finds its folders through it.
    const auto check = [](juce::File::SpecialLocationType type, const char* what, const juce::File& expected)
    {
        const auto actual = juce::File::getSpecialLocation(type);
        if (actual != expected)
            fail(juce::String("the framework still names ") + what + " " + actual.getFullPathName() +
                 " instead of " + expected.getFullPathName());
    };
    check(juce::File::userDocumentsDirectory, "the documents folder", documents());
    if (movesSharedFolder())
        check(juce::File::commonApplicationDataDirectory, "the shared application-data folder", shared());
}

void TemporaryUserFolders::restoreFolders()
{
#if defined(_WIN32)
    if (std::exchange(saved_->sharedMoved, false))
        restore(saved_->shared);
    if (std::exchange(saved_->documentsMoved, false))
        restore(saved_->documents);
#else
    if (!std::exchange(saved_->moved, false))
        return;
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
}

TemporaryUserFolders::~TemporaryUserFolders()
{
    restoreFolders();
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
