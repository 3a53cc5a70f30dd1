#pragma once

/**
    Reading a whole file from outside (a preset, the settings file, a saved host state) only when it is a
    regular file no larger than a bound. The size is asked of the opened file before a byte is read, so an
    oversized file costs neither the time to read it nor the memory to hold it; a file that turns out larger
    while it is read (it grew meanwhile) is refused as well, after reading one byte past the bound at most.
    Anything that is not a regular file (a named pipe, a device, a folder) is refused at once, without
    waiting for a writer or reading a byte. Any thread; no shared state.
*/

#include <juce_core/juce_core.h>

namespace BoundedFile
{
/** The file's bytes in `bytes` when it is a regular file that can be read and holds at most maxBytes;
    otherwise false, and `bytes` is empty. */
bool load(const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes);
} // namespace BoundedFile
