#include "outside/FolderListing.h"

#include "outside/Utf8Text.h"

#if !defined(_WIN32)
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
    bool complete = true;
    return read(folder, budget, complete);
}

#if defined(_WIN32)
std::vector<Entry> read(const juce::File& folder, int& budget, bool& complete)
{
    std::vector<Entry> entries;
    complete = true;
    if (!folder.isDirectory())
        return entries;
    juce::RangedDirectoryIterator it(folder, false, "*", juce::File::findFilesAndDirectories), end;
    for (; it != end && budget > 0; ++it)
    {
        entries.push_back({it->getFile(), it->isDirectory(), it->isHidden()});
        --budget;
    }
    complete = it == end;
    return entries;
}
#else
std::vector<Entry> read(const juce::File& folder, int& budget, bool& complete)
{
    std::vector<Entry> entries;
    complete = true;
    const auto folderPath = folder.getFullPathName();
    DIR* const dir = ::opendir(folderPath.toRawUTF8());
    if (dir == nullptr)
        return entries;

    std::string path = folderPath.toStdString();
    if (path.empty() || path.back() != '/')
        path += '/';
    const auto folderLength = path.size();
    const auto parent = juce::File::addTrailingSeparator(folderPath);
    juce::String name;
    for (;;)
    {
        const dirent* const entry = ::readdir(dir);
        if (entry == nullptr)
            break;
        if (budget <= 0)
        {
            // One entry more is looked at, not read: it tells a folder that ends here from one cut short.
            const bool more = std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0;
            if (!more)
                continue;
            complete = false;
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
