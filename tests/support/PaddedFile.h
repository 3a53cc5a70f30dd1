#pragma once

// Grows a document already written to a file with blank lines up to an exact size: the same document to any
// reader, only longer, for tests of the readers' size bounds.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace glidra::test
{
/** Keeps the first `written` bytes of the file and fills it with line feeds up to `size` bytes. */
inline void padWithBlankLines(const juce::File& file, juce::int64 written, juce::int64 size)
{
    {
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        out.setPosition(written);
        out.truncate();
        out.writeRepeatedByte('\n', (size_t)(size - written));
    }
    ASSERT_EQ(file.getSize(), size);
}
} // namespace glidra::test
