#include "outside/BoundedFile.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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
TEST(BoundedFile, OnlyRegularFilesAreReadAndAnythingElseIsRefusedAtOnce)
{
    // A device reports a size of 0 and never ends; a named pipe with no writer would hold the open (and the
    // message thread) until one comes, and one with a writer hands over whatever it is given. Neither is a
    // file: both are refused without a byte read. (Were the pipe opened for reading as a file is, this test
    // would never return.)
    juce::MemoryBlock bytes;
    bytes.replaceAll("junk", 4);
    EXPECT_FALSE(BoundedFile::load(juce::File("/dev/zero"), 1 << 20, bytes));
    EXPECT_EQ(bytes.getSize(), 0u);

    const juce::TemporaryFile temp;
    const auto pipe = temp.getFile();
    ASSERT_EQ(::mkfifo(pipe.getFullPathName().toRawUTF8(), 0600), 0);
    bytes.replaceAll("junk", 4);
    EXPECT_FALSE(BoundedFile::load(pipe, 1 << 20, bytes));
    EXPECT_EQ(bytes.getSize(), 0u);

    // With a writer waiting on the other end (opened without waiting, as a reader is there meanwhile).
    const int reader = ::open(pipe.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int writer = ::open(pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "<a/>", 4), 4);
    EXPECT_FALSE(BoundedFile::load(pipe, 1 << 20, bytes));
    EXPECT_EQ(bytes.getSize(), 0u);
    ::close(writer);
    ::close(reader);
    EXPECT_TRUE(pipe.deleteFile());
}
#endif
} // namespace
