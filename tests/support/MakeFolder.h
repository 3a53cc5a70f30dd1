#pragma once

/** Making folders that several test programs may make at the same moment. ctest starts many test programs
    at once, and each may make the same parent (a folder of the build tree, the system's temporary folder) or
    pick a name for a folder of its own there.

    The framework's `createDirectory` first asks whether the folder is there and then makes it: when another
    program makes it (or one of its parents) in between, it answers "File exists", although the folder is
    there as wanted. And it answers success for a folder that was there already, so it cannot tell a test
    that a name it picked is taken by another program. */

#include <juce_core/juce_core.h>

#include <filesystem>
#include <system_error>

namespace TestSupport
{
/** The folder's path as the standard library takes it (UTF-16 on Windows, UTF-8 elsewhere). */
inline std::filesystem::path nativePath(const juce::File& file)
{
#if defined(_WIN32)
    return std::filesystem::path(file.getFullPathName().toWideCharPointer());
#else
    return std::filesystem::path(file.getFullPathName().toStdString());
#endif
}

/** Makes `folder` and any missing parents. A folder that is there afterwards is made, whoever made it and
    when; the error otherwise (a file in the way, no permission). */
inline juce::Result makeFolder(const juce::File& folder)
{
    if (folder.isDirectory())
        return juce::Result::ok();
    const auto parent = folder.getParentDirectory();
    if (parent == folder)
        return juce::Result::fail("cannot make the root " + folder.getFullPathName());
    if (const auto madeParent = makeFolder(parent); madeParent.failed())
        return madeParent;
    const auto made = folder.createDirectory();
    if (made.failed() && folder.isDirectory())
        return juce::Result::ok(); // made by another program meanwhile
    return made;
}

/** Makes a folder that did not exist before, `name` followed by a random suffix, in `parent` (made as
    above when missing), and only this call made it: a name another program took meanwhile is passed over.
    The folder (and `error` empty), or juce::File() with `error` saying why none could be made. */
inline juce::File makeFreshFolder(const juce::File& parent, const juce::String& name, juce::String& error)
{
    if (const auto madeParent = makeFolder(parent); madeParent.failed())
    {
        error = "cannot make " + parent.getFullPathName() + ": " + madeParent.getErrorMessage();
        return {};
    }
    // A random 64-bit name that is taken already is all but impossible, so the attempts are few; the bound
    // is for a folder that cannot be made at all (read-only, full disk), which must end with its reason
    // rather than loop.
    constexpr int attempts = 16;
    for (int i = 0; i < attempts; ++i)
    {
        const auto folder = parent.getChildFile(
            name + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()));
        std::error_code code;
        // True only for the call that made it; a name that exists gives false and no error.
        if (std::filesystem::create_directory(nativePath(folder), code))
        {
            error.clear();
            return folder;
        }
        error = code ? juce::String(code.message()) : juce::String("every name was taken");
    }
    error = "cannot make a folder in " + parent.getFullPathName() + " (" + juce::String(attempts) +
            " attempts): " + error;
    return {};
}
} // namespace TestSupport
