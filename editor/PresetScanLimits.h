#pragma once

/** How far one walk over a preset folder tree goes: the preset browser's scan, and the copy of the factory
    presets into the user preset folder, which copies what the browser could list. Any thread. */

namespace Orvane::List
{
/** Folder levels below the preset folder that the scan enters at most. */
constexpr int maxPresetFolderDepth = 16;
/** Folders below the preset folder that one scan enters at most, and presets it lists at most. A large real
    library holds a few hundred presets in a few dozen folders (the factory sets add three): these are ten
    times that and more, so that no library meets them, while links that reach folders many ways (each link
    is listed) cannot make a scan's work grow with the number of ways. */
constexpr int maxPresetFoldersEntered = 1000;
constexpr int maxPresetEntriesListed = 10000;
/** Folder entries one scan reads at most, whatever becomes of them: ten times the presets listed. A folder
    is listed only when it is read to its end (the first of its presets by name can be told only then), so
    this is also the largest folder that lists anything: one of 25,000 presets lists its first 10,000, and
    a library at the listing limit has room for its folders and other files (a "._" companion of every
    preset, made by copies from macOS). No tree (links that reach a large folder many ways, one folder of a
    million files) makes a scan read more. */
constexpr int maxPresetFolderEntriesRead = 10 * maxPresetEntriesListed;
} // namespace Orvane::List
