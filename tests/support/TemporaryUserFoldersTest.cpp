// The tests' temporary user folders: the framework names them while the object lives and the old ones after,
// and a set-up that cannot move them fails with its reason instead of leaving the real folders in use.
#include "support/TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
using TestSupport::TemporaryUserFolders;

juce::File documentsFolder()
{
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
}

juce::File sharedFolder()
{
    return juce::File::getSpecialLocation(juce::File::commonApplicationDataDirectory);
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
        EXPECT_EQ(documentsFolder(), outer.documents());
        EXPECT_EQ(sharedFolder(), outer.shared());
        if (TemporaryUserFolders::movesSharedFolder())
        {
            EXPECT_TRUE(outer.shared().isAChildOf(outer.root()));
        }
        {
            const TemporaryUserFolders inner; // the newest wins
            EXPECT_NE(inner.root(), outer.root());
            EXPECT_EQ(documentsFolder(), inner.documents());
            EXPECT_EQ(sharedFolder(), inner.shared());
        }
        EXPECT_EQ(documentsFolder(), outer.documents());
        EXPECT_EQ(sharedFolder(), outer.shared());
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
