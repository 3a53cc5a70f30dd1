// The tests' temporary user folders: the framework names them while the object lives and the old ones after,
// and a set-up that cannot move them fails with its reason instead of leaving the real folders in use.
#include "support/TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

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
} // namespace
