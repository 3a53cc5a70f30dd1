#include "editor/SafeFileWriter.h"

namespace Orvane::Tonvale
{
bool replaceFileSafely(const juce::File& target, const juce::String& text)
{
    const auto bytes = text.toRawUTF8();
    const auto numBytes = text.getNumBytesAsUTF8();

    juce::TemporaryFile temp(target);
    {
        juce::FileOutputStream out(temp.getFile());
        if (!out.openedOk() || !out.write(bytes, numBytes))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    // A write cut short (no space left, a file size limit) is not always reported as an error.
    if (temp.getFile().getSize() != (juce::int64)numBytes)
        return false;
    return temp.overwriteTargetFileWithTemporary();
}

bool makeFolder(const juce::File& folder)
{
    if (folder.isDirectory())
        return true;
    const auto parent = folder.getParentDirectory();
    if (parent == folder || !makeFolder(parent))
        return false;
    return folder.createDirectory().wasOk() || folder.isDirectory();
}
} // namespace Orvane::Tonvale
