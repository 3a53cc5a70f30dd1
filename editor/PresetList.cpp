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

/** A folder entry with its name, which the sort compares many times. */
struct Named
{
    juce::String name;
    juce::File file;
};

/** The list's order: natural, case-insensitive (runs of digits by value). Names it takes as equal ("a" and
    "A") are put in one order all the same, so that which of them a cut keeps never depends on the order the
    file system gives them in. */
bool naturallyBefore(const Named& a, const Named& b)
{
    const int order = a.name.compareNatural(b.name, false);
    return order != 0 ? order < 0 : a.name.compare(b.name) < 0;
}

/** Keeps the first `count` entries in the list's order, sorted, and drops the rest. */
void keepFirst(std::vector<Named>& entries, size_t count)
{
    if (count < entries.size())
    {
        std::partial_sort(entries.begin(), entries.begin() + (std::ptrdiff_t)count, entries.end(),
                          naturallyBefore);
        entries.resize(count);
    }
    else
        std::sort(entries.begin(), entries.end(), naturallyBefore);
}

/** What one scan may still do, the real paths of the folders on the way down to the current one, and
    whether the list has stopped. */
struct Scan
{
    juce::String pattern;
    bool recurse = true;
    int foldersLeft = maxPresetFoldersEntered;
    int entriesLeft = maxPresetEntriesListed;
    int readsLeft = maxPresetFolderEntriesRead;
    std::set<std::string> chain;
    bool stopped = false;
};

/** The item that marks the place where the list stops: it cannot be chosen and has no id, so that the
    list's indexes, the files and the ids keep together. */
void addCutItem(juce::PopupMenu& menu)
{
    juce::PopupMenu::Item item(presetListCutText);
    item.itemID = 0;
    item.isSectionHeader = true;
    item.isEnabled = false;
    menu.addItem(std::move(item));
}

/** Fills the menu from the folder; false (and nothing added) when the folder could not be read to its end. */
bool scanLevel(juce::PopupMenu& menu, const juce::File& folder, int& counter, juce::Array<juce::File>& files,
               Scan& scan, int depth)
{
    // Every entry read costs the scan's budget, whatever becomes of it (a hidden one, another file, a folder
    // beyond the limits, a link back up the tree, a name that is not UTF-8): so no tree, however many ways
    // it reaches its folders, makes a scan read more than the budget. A folder cut short by it is not
    // listed at all: what was read is a sample in the file system's order, not the folder's first entries.
    // A folder that cannot be read at all is shown as an empty one, as the browser always has.
    FolderListing::Reading reading = FolderListing::Reading::toItsEnd;
    const auto entries = FolderListing::read(folder, scan.readsLeft, reading);
    if (reading == FolderListing::Reading::cutShort)
        return false;

    std::vector<Named> folders, presets;
    for (const auto& entry : entries)
    {
        if (entry.isHidden)
            continue;
        auto name = entry.file.getFileName();
        if (entry.isFolder)
        {
            if (scan.recurse && depth < maxPresetFolderDepth)
                folders.push_back({std::move(name), entry.file});
        }
        else if (name.matchesWildcard(scan.pattern, true))
            presets.push_back({std::move(name), entry.file});
    }

    // A folder's own sub-folders and presets are claimed from the limits before the scan goes deeper, so that
    // a tree too large for them still lists the presets of its upper levels. What is claimed is always the
    // first in the list's order: a folder cut by a limit shows a prefix.
    std::sort(folders.begin(), folders.end(), naturallyBefore);
    std::vector<std::pair<const Named*, std::string>> claimed;
    bool leftOut = false;
    for (const auto& sub : folders)
    {
        if (scan.foldersLeft == 0)
        {
            leftOut = true;
            break;
        }
        // Only a folder on the way down to this one is left out: a link back up the tree would
        // recurse without end. A folder reached a second way beside it (a link to a sibling) is
        // listed again under its own name.
        auto realPath = realPathOf(sub.file);
        if (scan.chain.count(realPath) != 0)
            continue;
        claimed.emplace_back(&sub, std::move(realPath));
        --scan.foldersLeft;
    }

    const bool presetsCut = presets.size() > (size_t)scan.entriesLeft;
    keepFirst(presets, (size_t)scan.entriesLeft);
    scan.entriesLeft -= (int)presets.size();

    // The list stops at the first place where something has to be left out: from there on no folder is
    // entered, and every folder on the way down to that place shows the cut item where its own list stops.
    for (const auto& [sub, realPath] : claimed)
    {
        // Stopped further down, or no preset left to list (nothing more could be shown).
        if (scan.stopped || scan.entriesLeft == 0)
        {
            leftOut = true;
            break;
        }
        juce::PopupMenu subMenu;
        scan.chain.insert(realPath);
        const bool read = scanLevel(subMenu, sub->file, counter, files, scan, depth + 1);
        scan.chain.erase(realPath);
        if (!read)
        {
            leftOut = true;
            break;
        }
        menu.addSubMenu(sub->name, subMenu, true);
    }
    if (leftOut)
        addCutItem(menu);

    for (const auto& preset : presets)
    {
        ++counter;
        menu.addItem(counter, preset.file.getFileNameWithoutExtension(), true, false);
        files.add(preset.file);
    }
    if (presetsCut && !leftOut)
        addCutItem(menu);
    scan.stopped = scan.stopped || leftOut || presetsCut;
    return true;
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
    if (!scanLevel(menu, folder, counter, files, scan, 0))
        addCutItem(menu);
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
