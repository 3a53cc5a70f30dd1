#pragma once

/** A link to a folder, made as a user's preset tree would hold one: a symbolic link on Linux, a directory
    junction on Windows (which, unlike a symbolic link there, needs no privilege).

    Wine 8 makes neither kind: setting a junction's reparse point answers ERROR_NOT_SUPPORTED, and its
    CreateSymbolicLinkW answers success and makes nothing. `folderLinksUnavailable` finds that out by making
    a junction and reading a file through it, so that the link tests skip there with that reason and run
    wherever junctions work. */

#include "support/MakeFolder.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <string>
#include <vector>
#endif

namespace TestSupport
{
/** Makes `link` (which must not exist) a link to the folder `target`; false when it cannot be made. */
inline bool makeFolderLink(const juce::File& target, const juce::File& link)
{
#if defined(_WIN32)
    // A junction is an empty folder with a mount-point reparse point naming the target's full path.
    if (link.exists() || !link.createDirectory())
        return false;
    const HANDLE handle =
        CreateFileW(link.getFullPathName().toWideCharPointer(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
    {
        link.deleteFile();
        return false;
    }
    const std::wstring print = target.getFullPathName().toWideCharPointer();
    const std::wstring substitute = L"\\??\\" + print;
    // The mount-point layout: tag, data length, reserved; then the offsets and lengths (in bytes) of the
    // substitute and print names, and both names, each ending with a NUL.
    const size_t namesBytes = (substitute.size() + 1 + print.size() + 1) * sizeof(wchar_t);
    const size_t dataLength = 4 * sizeof(WORD) + namesBytes;
    std::vector<unsigned char> buffer(sizeof(DWORD) + 2 * sizeof(WORD) + dataLength, 0);
    auto put = [&buffer](size_t offset, const void* value, size_t size)
    { std::memcpy(buffer.data() + offset, value, size); };
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    const WORD header[6] = {(WORD)dataLength,
                            0,
                            0,
                            (WORD)(substitute.size() * sizeof(wchar_t)),
                            (WORD)((substitute.size() + 1) * sizeof(wchar_t)),
                            (WORD)(print.size() * sizeof(wchar_t))};
    put(0, &tag, sizeof(tag));
    put(sizeof(tag), header, sizeof(header));
    const size_t names = sizeof(tag) + sizeof(header);
    put(names, substitute.c_str(), (substitute.size() + 1) * sizeof(wchar_t));
    put(names + (substitute.size() + 1) * sizeof(wchar_t), print.c_str(),
        (print.size() + 1) * sizeof(wchar_t));
    DWORD returned = 0;
    const bool made = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(), (DWORD)buffer.size(),
                                      nullptr, 0, &returned, nullptr) != 0;
    CloseHandle(handle);
    if (!made)
        link.deleteFile();
    return made;
#else
    return target.createSymbolicLink(link, false);
#endif
}

/** Empty where folder links can be made and followed; else why not (a reason of the platform). */
inline juce::String folderLinksUnavailable()
{
    static const juce::String reason = []() -> juce::String
    {
        // A folder of the probe's own: test programs probe side by side.
        juce::String why;
        const auto probe = makeFreshFolder(juce::File::getSpecialLocation(juce::File::tempDirectory),
                                           "glidra-folder-link-probe-", why);
        const auto target = probe.getChildFile("target");
        const auto link = probe.getChildFile("link");
        if (probe == juce::File())
            why = "cannot make the probe's folder: " + why;
        else if (!target.createDirectory() || !target.getChildFile("marker").replaceWithText("here"))
            why = "cannot make the probe's folder " + target.getFullPathName();
        else if (!makeFolderLink(target, link))
            why = "this system cannot make a directory junction (wine answers ERROR_NOT_SUPPORTED)";
        else if (link.getChildFile("marker").loadFileAsString() != "here")
            why = "a directory junction made here does not lead to its folder";
        if (probe != juce::File())
            probe.deleteRecursively(false);
        return why.isEmpty() ? juce::String() : why + ": folder links are checked on Linux";
    }();
    return reason;
}
} // namespace TestSupport

/** Skips the test where folder links cannot be made (see above). */
#define SKIP_WITHOUT_FOLDER_LINKS()                                                                          \
    do                                                                                                       \
    {                                                                                                        \
        if (const auto whyNoLinks_ = ::TestSupport::folderLinksUnavailable(); whyNoLinks_.isNotEmpty())      \
            GTEST_SKIP() << whyNoLinks_;                                                                     \
    } while (false)
