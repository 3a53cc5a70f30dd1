#include "outside/BoundedFile.h"

namespace BoundedFile
{
bool load(const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes)
{
    bytes.reset();
    if (maxBytes < 0 || !file.existsAsFile() || file.getSize() > maxBytes)
        return false;
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return false;
    // One byte more than allowed tells a file that grew past the bound from one that ends at it.
    const auto read = in.readIntoMemoryBlock(bytes, (ssize_t)(maxBytes + 1));
    if ((juce::int64)read > maxBytes || in.getStatus().failed())
    {
        bytes.reset();
        return false;
    }
    return true;
}
} // namespace BoundedFile
