#include "outside/FolderListing.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
struct ListingCase
{
    const char* what;
    int files; // files made in the folder; -1: no folder at all, -2: a file in its place
    int budget;
    FolderListing::Reading expected;
    size_t entries; // SIZE_MAX: fewer than the files (where "." and ".." come is the system's order)
};

TEST(FolderListing, TellsAFolderThatCannotBeReadFromAnEmptyOneAndFromOneCutShort)
{
    // A caller that copies what a folder holds must not take a folder it could not read for an empty one.
    using R = FolderListing::Reading;
    const ListingCase cases[] = {
        {"an empty folder", 0, 10, R::toItsEnd, 0},
        {"a folder read to its end", 3, 10, R::toItsEnd, 3},
        {"a folder cut short by the budget", 5, 3, R::cutShort, SIZE_MAX},
        {"no folder", -1, 10, R::failed, 0},
        {"a file where the folder should be", -2, 10, R::failed, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const juce::TemporaryFile temp;
        const auto folder = temp.getFile();
        if (c.files == -2)
        {
            ASSERT_TRUE(folder.replaceWithText("not a folder"));
        }
        else if (c.files >= 0)
        {
            ASSERT_TRUE(folder.createDirectory().wasOk());
            for (int i = 0; i < c.files; ++i)
                ASSERT_TRUE(folder.getChildFile("p" + juce::String(i) + ".tgmp").replaceWithText("x"));
        }
        int budget = c.budget;
        auto reading = c.expected == R::failed ? R::toItsEnd : R::failed;
        const auto entries = FolderListing::read(folder, budget, reading);
        EXPECT_EQ(reading, c.expected);
        if (c.entries == SIZE_MAX)
            EXPECT_LT(entries.size(), (size_t)c.files);
        else
            EXPECT_EQ(entries.size(), c.entries);
        if (folder.isDirectory())
            folder.deleteRecursively();
    }
}
} // namespace
