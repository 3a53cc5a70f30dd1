// The user's folders of the whole test program in temporary ones of its own, inside the build tree on Linux:
// the GUI tests open the editor, which keeps a settings file in the documents folder, and test programs that
// run side by side must not share one. The settings file says the factory sets were copied, so that the
// editors leave the machine's own alone.
#include "support/FactorySetsCopied.h"
#include "support/TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace
{
class UserFoldersEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
#if defined(_WIN32)
        folders = std::make_unique<TestSupport::TemporaryUserFolders>();
#else
        folders = std::make_unique<TestSupport::TemporaryUserFolders>(juce::File(GLIDRA_TEST_HOME_ROOT));
#endif
        if (!TestSupport::markFactorySetsCopied(folders->documents()))
            throw std::runtime_error("cannot write the settings file in " +
                                     folders->documents().getFullPathName().toStdString());
    }

    void TearDown() override
    {
        folders.reset();
    }

private:
    std::unique_ptr<TestSupport::TemporaryUserFolders> folders;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new UserFoldersEnvironment);
} // namespace
