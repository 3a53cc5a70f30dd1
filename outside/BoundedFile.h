#pragma once

/**
    Reading a whole file from outside (a preset, the settings file, a saved host state) only when it is no
    larger than a bound. The size is asked of the file system before a byte is read, so an oversized file
    costs neither the time to read it nor the memory to hold it; a file that turns out larger while it is
    read (it grew, or it is a device that reports no size) is refused as well, after reading one byte past
    the bound at most. Any thread; no shared state.
*/

#include <juce_core/juce_core.h>

namespace BoundedFile
{
/** The file's bytes in `bytes` when it exists, can be read and holds at most maxBytes; otherwise false,
    and `bytes` is empty. */
bool load(const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes);
} // namespace BoundedFile
