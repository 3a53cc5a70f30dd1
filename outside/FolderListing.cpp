#include "outside/FolderListing.h"

#include "outside/Utf8Text.h"

#if defined(_WIN32)
#include <filesystem>
#else
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#endif

namespace FolderListing
{
juce::File childOf(const juce::File& folder, const juce::String& name)
{
    return juce::File::createFileWithoutCheckingPath(
        juce::File::addTrailingSeparator(folder.getFullPathName()) + name);
}

std::vector<Entry> read(const juce::File& folder, int& budget)
{
    Reading reading = Reading::toItsEnd;
    return read(folder, budget, reading);
}

#if defined(_WIN32)
std::vector<Entry> read(const juce::File& folder, int& budget, Reading& reading)
{
    std::vector<Entry> entries;
    reading = Reading::failed;
    // The framework's listing shows a folder it cannot open as empty: the system is asked first.
    std::error_code error;
    std::filesystem::directory_iterator probe(
        std::filesystem::path(folder.getFullPathName().toWideCharPointer()), error);
    if (error || !folder.isDirectory())
        return entries;
    juce::RangedDirectoryIterator it(folder, false, "*", juce::File::findFilesAndDirectories), end;
    for (; it != end && budget > 0; ++it)
    {
        entries.push_back({it->getFile(), it->isDirectory(), it->isHidden()});
        --budget;
    }
    reading = it == end ? Reading::toItsEnd : Reading::cutShort;
    return entries;
}
#else
std::vector<Entry> read(const juce::File& folder, int& budget, Reading& reading)
{
    std::vector<Entry> entries;
    reading = Reading::failed;
    const auto folderPath = folder.getFullPathName();
    DIR* const dir = ::opendir(folderPath.toRawUTF8());
    if (dir == nullptr)
        return entries;
    reading = Reading::toItsEnd;

    std::string path = folderPath.toStdString();
    if (path.empty() || path.back() != '/')
        path += '/';
    const auto folderLength = path.size();
    const auto parent = juce::File::addTrailingSeparator(folderPath);
    juce::String name;
    for (;;)
    {
        // The end of the folder and a failure to read on (an I/O error) both end in no entry: only the
        // error number tells them apart.
        errno = 0;
        const dirent* const entry = ::readdir(dir);
        if (entry == nullptr)
        {
            if (errno != 0)
                reading = Reading::failed;
            break;
        }
        if (budget <= 0)
        {
            // One entry more is looked at, not read: it tells a folder that ends here from one cut short.
            const bool more = std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0;
            if (!more)
                continue;
            reading = Reading::cutShort;
            break;
        }
        --budget;
        const char* const bytes = entry->d_name;
        if (std::strcmp(bytes, ".") == 0 || std::strcmp(bytes, "..") == 0)
            continue;
        if (!Utf8Text::toString(bytes, std::strlen(bytes), name))
            continue;

        path.resize(folderLength);
        path += bytes;
        // The kind the folder records, else (a link, or a file system that records none) the kind of what
        // the entry leads to; an entry that leads nowhere counts as a file, as in the framework's listing.
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
        {
            struct stat status
            {
            };
            isFolder = ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
        }
        entries.push_back(
            {juce::File::createFileWithoutCheckingPath(parent + name), isFolder, bytes[0] == '.'});
    }
    ::closedir(dir);
    return entries;
}
#endif
} // namespace FolderListing
