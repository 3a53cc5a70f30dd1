// One framework start-up for the whole test program, with the user's folders in temporary ones from the first
// moment (on Linux inside the build tree).
#include "EditorTestSupport.h"

#include "support/FactorySetsCopied.h"
#include "support/PumpMessagesUntil.h"
#include "widgets/XDisplayAtoms.h"

#include <memory>
#include <stdexcept>

namespace
{
// The parent for the temporary user folders: an empty File on Windows, and on other platforms the
// folder named by GLIDRA_TEST_HOME_ROOT.
juce::File temporaryFoldersParent()
{
#if defined(_WIN32)
    return {};
#else
    return juce::File(GLIDRA_TEST_HOME_ROOT);
#endif
}

class EditorEnvironment : public ::testing::Environment
{
public:
    // The framework initialiser is created last, so it finds the user's folders already moved and
    // the settings file already written.
    void SetUp() override
    {
        folders = std::make_unique<TestSupport::TemporaryUserFolders>(temporaryFoldersParent());
        if (!TestSupport::markFactorySetsCopied(folders->documents()))
            throw std::runtime_error("cannot write the settings file in " +
                                     folders->documents().getFullPathName().toStdString());
        factoryFolder = folders->root().getChildFile("Factory presets");
        TestSupport::useFactoryFolderWithoutSets(factoryFolder);
        prepareXAtoms();
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    // Runs the set-up in reverse: open menus are dismissed and posted messages delivered while the
    // framework is still up, and the user's folders are put back only after it shuts down.
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        TestSupport::deliverPostedMessages(3);
        juce.reset();
        releaseXAtoms();
        folders.reset();
    }

private:
    std::unique_ptr<TestSupport::TemporaryUserFolders> folders;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;

public:
    // Set in SetUp; emptyFactoryFolder returns it.
    static inline juce::File factoryFolder;
};

// Registered during static initialisation, so it is in place before any test runs.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new EditorEnvironment);
} // namespace

namespace EditorTest
{
ScopedHome::ScopedHome(Documents documents) : folders(temporaryFoldersParent())
{
    // An empty documents folder needs no settings file, so only the default case can fail here.
    if (documents == Documents::factorySetsCopied && !TestSupport::markFactorySetsCopied(folders.documents()))
        throw std::runtime_error("cannot write the settings file in " +
                                 folders.documents().getFullPathName().toStdString());
}

juce::File emptyFactoryFolder()
{
    return EditorEnvironment::factoryFolder;
}

bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

} // namespace EditorTest
