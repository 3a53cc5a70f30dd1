#include "PanelsTestSupport.h"
#include "support/PumpMessagesUntil.h"

#include "support/FactorySetsCopied.h"
#include "support/MakeFolder.h"
#include "support/RecordingXdgOpen.h"
#include "support/TemporaryUserFolders.h"

#include <cstdlib>
#include <memory>

namespace PanelsSupport
{
namespace
{
/** The framework asks once per program whether zenity or kdialog can show its file choosers (it runs
    `which`, found through PATH), and a chooser of theirs would open outside the tests' reach. Asked first
    here, with a PATH that finds no program at all, the answer is no for the whole program: the tests drive
    the framework's own chooser on every machine, with or without those tools installed. */
void keepNativeFileChoosersOutOfReach()
{
#if !defined(_WIN32)
    const juce::String oldPath = juce::String::fromUTF8(std::getenv("PATH"));
    const juce::TemporaryFile noPrograms;
    ASSERT_TRUE(noPrograms.getFile().createDirectory().wasOk());
    TestSupport::setEnvironmentVariable("PATH", noPrograms.getFile().getFullPathName().toRawUTF8());
    const bool native = juce::FileChooser::isPlatformDialogAvailable();
    TestSupport::setEnvironmentVariable("PATH", oldPath.toRawUTF8());
    noPrograms.getFile().deleteRecursively();
    EXPECT_FALSE(native) << "the framework found a native file chooser with nothing on PATH";
#endif
}

/** Moves the user's folders to fresh temporary ones before any test runs, and removes them at the end. */
class TemporaryFolders : public ::testing::Environment
{
public:
    void SetUp() override
    {
        keepNativeFileChoosersOutOfReach();
        folders = std::make_unique<TestSupport::TemporaryUserFolders>();
        ASSERT_TRUE(TestSupport::markFactorySetsCopied(folders->documents()));
        // Outside the documents folder, which every test empties; made by no one, it holds no set.
        TestSupport::useFactoryFolderWithoutSets(folders->root().getChildFile("Factory presets"));
    }
    void TearDown() override { folders.reset(); }

    static inline std::unique_ptr<TestSupport::TemporaryUserFolders> folders;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new TemporaryFolders);
} // namespace

juce::File home()
{
    return TemporaryFolders::folders->root();
}

juce::File presetFolder()
{
    return TemporaryFolders::folders->documents().getChildFile("Orvane/Presets/TonvaleGlidra");
}

void resetUserFiles()
{
    const auto h = home();
    ASSERT_EQ(juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getFullPathName(),
              TemporaryFolders::folders->documents().getFullPathName())
        << "the documents folder is not the test's own";
    for (const auto& child :
         h.findChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false, "*",
                          juce::File::FollowSymlinks::no))
        child.deleteRecursively(false);
    // The documents folder itself stays: on Windows the system names it only while it exists, and the
    // settings file's place is found from it. The settings file keeps the editors away from the machine's
    // factory presets.
    ASSERT_TRUE(TestSupport::makeFolder(TemporaryFolders::folders->documents()).wasOk());
    ASSERT_TRUE(TestSupport::markFactorySetsCopied(TemporaryFolders::folders->documents()))
        << "cannot write the settings file";
}

void writePreset(TonvaleGlidraAudioProcessor& processor, const juce::File& file, const juce::String& version)
{
    auto xml = processor.createPatchXml(true);
    ASSERT_NE(xml, nullptr);
    if (version.isNotEmpty())
        xml->getChildByName("Properties")->setAttribute("presetVersion", version);
    ASSERT_TRUE(file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE(xml->writeTo(file));
}

juce::AlertWindow*
MessageBoxRecorder::createAlertWindow(const juce::String& title, const juce::String& message,
                                      const juce::String& button1, const juce::String& button2,
                                      const juce::String& button3, juce::MessageBoxIconType icon,
                                      int numButtons, juce::Component* associated)
{
    shown.add({title, message});
    return LookAndFeel_V4::createAlertWindow(title, message, button1, button2, button3, icon, numButtons,
                                             associated);
}

juce::AlertWindow* openAlertWindow()
{
    auto* manager = juce::ModalComponentManager::getInstance();
    for (int i = 0; i < manager->getNumModalComponents(); ++i)
        if (auto* box = dynamic_cast<juce::AlertWindow*>(manager->getModalComponent(i)))
            return box;
    return nullptr;
}

bool answerAlert(const juce::String& buttonText)
{
    TestSupport::pumpMessagesUntil([] { return openAlertWindow() != nullptr; });
    juce::Component::SafePointer<juce::AlertWindow> box(openAlertWindow());
    if (box == nullptr)
        return false;
    box->triggerButtonClick(buttonText);
    // The click arrives as a message; the answer's callback runs after the box has left its modal state.
    if (!TestSupport::pumpMessagesUntil([&] { return box == nullptr || !box->isCurrentlyModal(false); }))
        return false;
    return TestSupport::deliverPostedMessages(3);
}

void closeAllAlerts()
{
    while (auto* box = openAlertWindow())
        box->exitModalState(0);
    TestSupport::deliverPostedMessages(3);
}

juce::StringArray xdgOpenCalls(const TestSupport::RecordingXdgOpen& xdgOpen)
{
    EXPECT_TRUE(TestSupport::waitForChildProcesses());
    return xdgOpen.calls();
}
} // namespace PanelsSupport
