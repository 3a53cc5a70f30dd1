// The tests' temporary user folders: the framework names them while the object lives and the old ones after,
// and a set-up that cannot move them fails with its reason instead of leaving the real folders in use.
#include "support/TemporaryUserFolders.h"

#include "support/MakeFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
using TestSupport::TemporaryUserFolders;

/** The folders the framework names now, as paths (which a failed check prints). */
std::string documentsFolder()
{
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getFullPathName().toStdString();
}

std::string sharedFolder()
{
    return juce::File::getSpecialLocation(juce::File::commonApplicationDataDirectory)
        .getFullPathName()
        .toStdString();
}

std::string path(const juce::File& f)
{
    return f.getFullPathName().toStdString();
}

TEST(TemporaryUserFolders, TheFrameworkNamesTheTemporaryFoldersWhileTheObjectLivesAndTheOldOnesAfter)
{
    const auto documentsBefore = documentsFolder();
    const auto sharedBefore = sharedFolder();
    juce::File outerRoot;
    {
        const TemporaryUserFolders outer;
        outerRoot = outer.root();
        EXPECT_TRUE(outer.documents().isDirectory());
        EXPECT_EQ(documentsFolder(), path(outer.documents()));
        EXPECT_EQ(sharedFolder(), path(outer.shared()));
        if (TemporaryUserFolders::movesSharedFolder())
        {
            EXPECT_TRUE(outer.shared().isAChildOf(outer.root()));
        }
        {
            const TemporaryUserFolders inner; // the newest wins
            EXPECT_NE(inner.root(), outer.root());
            EXPECT_EQ(documentsFolder(), path(inner.documents()));
            EXPECT_EQ(sharedFolder(), path(inner.shared()));
        }
        EXPECT_EQ(documentsFolder(), path(outer.documents()));
        EXPECT_EQ(sharedFolder(), path(outer.shared()));
    }
    EXPECT_EQ(documentsFolder(), documentsBefore);
    EXPECT_EQ(sharedFolder(), sharedBefore);
    EXPECT_FALSE(outerRoot.exists());
}

TEST(TemporaryUserFolders, AParentThatCannotHoldFoldersFailsWithTheReasonAndMovesNothing)
{
    const TemporaryUserFolders scratch;
    const auto documentsBefore = documentsFolder();
    const auto sharedBefore = sharedFolder();

    // A file where the parent folder should be: no folder can be made inside it, whatever the name.
    const auto notAFolder = scratch.root().getChildFile("not-a-folder");
    ASSERT_TRUE(notAFolder.replaceWithText("a file"));
    for (const auto& parent : {notAFolder, notAFolder.getChildFile("below")})
    {
        SCOPED_TRACE(parent.getFullPathName().toStdString());
        try
        {
            const TemporaryUserFolders folders(parent);
            ADD_FAILURE() << "made folders in " << folders.root().getFullPathName();
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_TRUE(juce::String(error.what()).contains(notAFolder.getFullPathName())) << error.what();
        }
        EXPECT_EQ(documentsFolder(), documentsBefore);
        EXPECT_EQ(sharedFolder(), sharedBefore);
    }
}

// Test programs that ctest starts together make the same parent folder; each must find it made, whichever
// of them made it, and each must get a folder of its own inside.
TEST(MakeFolder, AFolderThatManyMakeAtOnceIsMadeForEachAndEachFreshFolderIsItsOwn)
{
    const TemporaryUserFolders scratch;
    constexpr int makers = 8;
    // Rounds, each with a path of its own, so that every round starts with the whole path missing.
    constexpr int rounds = 100;
    for (int round = 0; round < rounds; ++round)
    {
        // Each maker reads its own copy of the path, made before they start: on Windows the framework
        // converts a path's text inside the string it shares with every copy when it calls the system, so
        // one file object used on eight threads at once is a fault of the test's own.
        const auto path = scratch.root().getChildFile("round-" + juce::String(round) + "/homes/deeper")
                              .getFullPathName().toStdString();
        std::array<juce::String, makers> errors;
        std::array<juce::File, makers> fresh;
        std::atomic<int> waiting{makers};
        std::vector<std::thread> threads;
        for (int i = 0; i < makers; ++i)
            threads.emplace_back(
                [&, i]
                {
                    // All start at once, which is what makes them meet between a check and a make.
                    const juce::File parent(juce::String::fromUTF8(path.c_str()));
                    --waiting;
                    while (waiting.load() > 0)
                        std::this_thread::yield();
                    if (const auto made = TestSupport::makeFolder(parent); made.failed())
                        errors[(size_t)i] = "makeFolder: " + made.getErrorMessage();
                    else
                        fresh[(size_t)i] = TestSupport::makeFreshFolder(parent, "own-", errors[(size_t)i]);
                });
        for (auto& thread : threads)
            thread.join();
        for (int i = 0; i < makers; ++i)
        {
            SCOPED_TRACE("round " + std::to_string(round) + ", maker " + std::to_string(i));
            ASSERT_TRUE(fresh[(size_t)i].isDirectory()) << errors[(size_t)i];
            for (int j = 0; j < i; ++j)
                ASSERT_NE(fresh[(size_t)i], fresh[(size_t)j]);
        }
    }
}

TEST(MakeFolder, AFileInTheWayIsAnErrorWithItsPath)
{
    const TemporaryUserFolders scratch;
    const auto file = scratch.root().getChildFile("a-file");
    ASSERT_TRUE(file.replaceWithText("not a folder"));
    for (const auto& folder : {file, file.getChildFile("below")})
    {
        const auto made = TestSupport::makeFolder(folder);
        EXPECT_TRUE(made.failed()) << path(folder);
        juce::String error;
        EXPECT_EQ(TestSupport::makeFreshFolder(folder, "own-", error), juce::File());
        EXPECT_TRUE(error.contains(file.getFullPathName())) << error;
    }
    EXPECT_TRUE(file.existsAsFile());
}
} // namespace
