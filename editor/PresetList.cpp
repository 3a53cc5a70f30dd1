#include "editor/PresetList.h"

#include "outside/BoundedFile.h"
#include "outside/FolderListing.h"
#include "outside/InputLimits.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

namespace Orvane::List
{
namespace
{
/** The folder's real path (links resolved), or its plain path when that cannot be found out. */
std::string realPathOf(const juce::File& folder)
{
    std::error_code error;
    const auto canonical = std::filesystem::canonical(folder.getFullPathName().toStdString(), error);
    return error ? folder.getFullPathName().toStdString() : canonical.string();
}

void sortNaturally(juce::Array<juce::File>& entries)
{
    std::sort(entries.begin(), entries.end(),
              [](const juce::File& a, const juce::File& b)
              { return a.getFileName().compareNatural(b.getFileName(), false) < 0; });
}

/** What one scan may still do, and the real paths of the folders on the way down to the current one. */
struct Scan
{
    juce::String pattern;
    bool recurse = true;
    int foldersLeft = maxPresetFoldersEntered;
    int entriesLeft = maxPresetEntriesListed;
    int readsLeft = maxPresetFolderEntriesRead;
    std::set<std::string> chain;
};

void scanLevel(juce::PopupMenu& menu, const juce::File& folder, int& counter, juce::Array<juce::File>& files,
               Scan& scan, int depth)
{
    // Every entry read costs the scan's budget, whatever becomes of it (a hidden one, another file, a folder
    // beyond the limits, a link back up the tree, a name that is not UTF-8): so no tree, however many ways
    // it reaches its folders, makes a scan read more than the budget. A folder cut short lists what was read.
    juce::Array<juce::File> folders, presets;
    for (const auto& entry : FolderListing::read(folder, scan.readsLeft))
    {
        if (entry.isHidden)
            continue;
        if (entry.isFolder)
        {
            if (scan.recurse && depth < maxPresetFolderDepth)
                folders.add(entry.file);
        }
        else if (entry.file.getFileName().matchesWildcard(scan.pattern, true))
            presets.add(entry.file);
    }

    // A folder's own sub-folders and presets are claimed from the limits before the scan goes deeper, so that
    // a tree too large for them still lists its upper levels whole and loses only the far end of its depth.
    juce::Array<std::pair<juce::File, std::string>> claimed;
    sortNaturally(folders);
    for (const auto& sub : folders)
    {
        if (scan.foldersLeft == 0)
            break;
        // Only a folder on the way down to this one is left out: a link back up the tree would
        // recurse without end. A folder reached a second way beside it (a link to a sibling) is
        // listed again under its own name.
        auto realPath = realPathOf(sub);
        if (scan.chain.count(realPath) != 0)
            continue;
        claimed.add({sub, std::move(realPath)});
        --scan.foldersLeft;
    }

    sortNaturally(presets);
    presets.removeRange(scan.entriesLeft, presets.size());
    scan.entriesLeft -= presets.size();

    for (const auto& [sub, realPath] : claimed)
    {
        // Past the entry limit, or with nothing left to read, nothing more can be listed: the folders not
        // entered yet are left out rather than shown empty.
        if (scan.entriesLeft == 0 || scan.readsLeft == 0)
            break;
        juce::PopupMenu subMenu;
        scan.chain.insert(realPath);
        scanLevel(subMenu, sub, counter, files, scan, depth + 1);
        scan.chain.erase(realPath);
        menu.addSubMenu(sub.getFileName(), subMenu, true);
    }

    for (const auto& file : presets)
    {
        ++counter;
        menu.addItem(counter, file.getFileNameWithoutExtension(), true, false);
        files.add(file);
    }
}
} // namespace

juce::PopupMenu scanPresetFolderTree(juce::PopupMenu& menu, const juce::File& folder, int& counter,
                                     const juce::String& pattern, juce::Array<juce::File>& files,
                                     bool recurse)
{
    Scan scan;
    scan.pattern = pattern;
    scan.recurse = recurse;
    scan.chain.insert(realPathOf(folder));
    scanLevel(menu, folder, counter, files, scan, 0);
    return menu;
}

const juce::XmlElement* PresetFileCache::get(const juce::File& file)
{
    const auto modified = file.getLastModificationTime();
    const auto size = file.getSize();
    if (file == cachedFile && modified == cachedTime && size == cachedSize)
        return xml.get();

    cachedFile = file;
    cachedTime = modified;
    cachedSize = size;
    ++numReads;

    // A file larger than any preset is not read: no tree, as for any file that is no preset.
    juce::MemoryBlock bytes;
    xml = BoundedFile::load(file, InputLimits::maxPresetFileBytes, bytes)
              ? XmlInput::parseFileBytes(bytes.getData(), bytes.getSize(), vocabulary)
              : nullptr;
    return xml.get();
}

void PresetFileCache::clear()
{
    cachedFile = juce::File();
    cachedSize = -1;
    xml.reset();
}
} // namespace Orvane::List
