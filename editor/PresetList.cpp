#include "editor/PresetList.h"

#include "outside/BoundedFile.h"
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

void scanLevel(juce::PopupMenu& menu, const juce::File& folder, int& counter, const juce::String& pattern,
               juce::Array<juce::File>& files, bool recurse, std::set<std::string>& chain, int depth)
{
    if (recurse && depth < maxPresetFolderDepth)
    {
        auto folders = folder.findChildFiles(juce::File::findDirectories | juce::File::ignoreHiddenFiles,
                                             false, "*", juce::File::FollowSymlinks::yes);
        sortNaturally(folders);
        for (const auto& sub : folders)
        {
            // Only a folder on the way down to this one is left out: a link back up the tree would
            // recurse without end. A folder reached a second way beside it (a link to a sibling) is
            // listed again under its own name.
            const auto realPath = realPathOf(sub);
            if (!chain.insert(realPath).second)
                continue;
            juce::PopupMenu subMenu;
            scanLevel(subMenu, sub, counter, pattern, files, true, chain, depth + 1);
            chain.erase(realPath);
            menu.addSubMenu(sub.getFileName(), subMenu, true);
        }
    }

    auto presets = folder.findChildFiles(juce::File::findFiles | juce::File::ignoreHiddenFiles, false,
                                         pattern, juce::File::FollowSymlinks::yes);
    sortNaturally(presets);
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
    std::set<std::string> chain{realPathOf(folder)};
    scanLevel(menu, folder, counter, pattern, files, recurse, chain, 0);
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
              ? XmlInput::parseFileBytes(bytes.getData(), bytes.getSize())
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
