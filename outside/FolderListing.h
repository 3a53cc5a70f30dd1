#pragma once

/**
    The entries of a folder, read one at a time under a budget, with names that are safe to hold.

    The framework's own directory listing turns each name into a string without a length, which overflows
    the heap on a name that is not UTF-8 (a Latin-1 "Café" copied from an archive made on Windows), and it
    reads a whole folder however large. This listing reads the folder's entries in the order the file system
    gives them, counts each one read against the caller's budget and stops when that is spent, so the work of
    a walk over many folders is bounded by one budget whatever the tree; a name that is not UTF-8 as
    Utf8Text describes is read and counted but left out, since no path built from it could be held, shown or
    stored faithfully. On Windows the names come from the system as UTF-16 and the framework's listing is
    safe; it is read through the same budget. Any thread; no shared state.
*/

#include <juce_core/juce_core.h>

#include <vector>

namespace FolderListing
{
/** One entry of a folder. */
struct Entry
{
    juce::File file;
    /** A folder, or a link to one. */
    bool isFolder = false;
    /** Its name begins with a dot (Linux), or it is marked hidden (Windows). */
    bool isHidden = false;
};

/** The entry of that name in the folder, the name joined as it is (the framework's getChildFile reads a name
    beginning with "~" on Linux as a path from a home folder). */
juce::File childOf(const juce::File& folder, const juce::String& name);

/** How far a folder was read. */
enum class Reading
{
    toItsEnd, ///< every entry was read (an empty folder too)
    cutShort, ///< the budget ran out (or was spent before) while the folder held more entries
    failed,   ///< could not be opened or read (missing, no permission, no descriptor, an I/O error)
};

/** The folder's entries ("." and ".." excepted), reading on while `budget` is above 0 and taking 1 from it
    for every entry read, left-out ones included. A folder that cannot be read has no entries. */
std::vector<Entry> read(const juce::File& folder, int& budget);

/** The same, and how far the folder was read: when it was cut short, what was read is a sample in the file
    system's order; when reading failed, what was read before the failure is handed back. */
std::vector<Entry> read(const juce::File& folder, int& budget, Reading& reading);
} // namespace FolderListing
