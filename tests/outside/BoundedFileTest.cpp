#include "outside/BoundedFile.h"

#include <gtest/gtest.h>

namespace
{
TEST(BoundedFile, ReadsFilesUpToTheBoundAndNothingLarger)
{
    const juce::TemporaryFile temp;
    const auto file = temp.getFile();
    juce::MemoryBlock bytes;
    EXPECT_FALSE(BoundedFile::load(file, 100, bytes)) << "no file";

    for (const juce::int64 size : {0, 1, 99, 100, 101, 1000})
    {
        SCOPED_TRACE(size);
        juce::MemoryBlock content((size_t)size);
        for (size_t i = 0; i < content.getSize(); ++i)
            content[i] = (char)('a' + i % 26);
        // (The framework deletes a file it is to replace with nothing.)
        ASSERT_TRUE(size == 0 ? file.deleteFile() && file.create().wasOk()
                              : file.replaceWithData(content.getData(), content.getSize()));
        bytes.replaceAll("junk", 4);
        const bool loaded = BoundedFile::load(file, 100, bytes);
        EXPECT_EQ(loaded, size <= 100);
        EXPECT_EQ(bytes.getSize(), loaded ? content.getSize() : 0u);
        // (The framework's comparison of two empty blocks hands memcmp a null pointer.)
        if (loaded && size > 0)
        {
            EXPECT_EQ(bytes, content);
        }
    }
    EXPECT_FALSE(BoundedFile::load(file.getParentDirectory(), 100, bytes)) << "a folder";
    EXPECT_FALSE(BoundedFile::load(file, -1, bytes));
}

#if !defined(_WIN32)
TEST(BoundedFile, AFileThatReportsNoSizeIsReadOnlyUpToTheBound)
{
    // A device reports a size of 0 and never ends: read one byte past the bound, then refused.
    juce::MemoryBlock bytes;
    EXPECT_FALSE(BoundedFile::load(juce::File("/dev/zero"), 1 << 20, bytes));
    EXPECT_EQ(bytes.getSize(), 0u);
}
#endif
} // namespace
