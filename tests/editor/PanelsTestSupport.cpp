#include "PanelsTestSupport.h"
#include "support/PumpMessagesUntil.h"

#include <cstdlib>
#include <unistd.h>

namespace PanelsSupport
{
namespace
{
/** Moves HOME to a fresh temporary folder before any test runs, and removes it at the end. */
class TemporaryHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        char pattern[] = "/tmp/glidra-editor-home-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder = juce::File(juce::String(made));
        setenv("HOME", made, 1);
        // The documents folder follows HOME unless the user-dirs file says otherwise; there is none here.
        unsetenv("XDG_CONFIG_HOME");
    }

    void TearDown() override { folder.deleteRecursively(); }

    static inline juce::File folder;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new TemporaryHome);
} // namespace

juce::File home()
{
    return juce::File(juce::String(getenv("HOME")));
}

juce::File presetFolder()
{
    return home().getChildFile("Documents/Orvane/Presets/TonvaleGlidra");
}

void resetUserFiles()
{
    const auto h = home();
    EXPECT_TRUE(h.getFullPathName().startsWith("/tmp/glidra-editor-home-")) << "HOME is not the test's own";
    for (const auto& child :
         h.findChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false, "*",
                          juce::File::FollowSymlinks::no))
        child.deleteRecursively(false);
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

RecordingOpener::RecordingOpener()
{
    char pattern[] = "/tmp/glidra-xdg-open-XXXXXX";
    const char* made = mkdtemp(pattern);
    EXPECT_NE(made, nullptr);
    folder = juce::File(juce::String(made));
    log = folder.getChildFile("calls.log");
    const auto script = folder.getChildFile("xdg-open");
    // Unix line ends: a carriage return after "#!/bin/sh" would name an interpreter that does not exist.
    script.replaceWithText("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log.getFullPathName() + "'\n", false,
                           false, "\n");
    script.setExecutePermission(true);
    oldPath = getenv("PATH");
    setenv("PATH", (folder.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
}

RecordingOpener::~RecordingOpener()
{
    setenv("PATH", oldPath.toRawUTF8(), 1);
    folder.deleteRecursively();
}

juce::StringArray RecordingOpener::calls() const
{
    // The framework starts each opener in a shell of its own and never waits for it: once no child
    // process is left, every call has been written (and none can follow).
    EXPECT_TRUE(TestSupport::waitForChildProcesses());
    auto lines = juce::StringArray::fromLines(log.loadFileAsString().trimEnd());
    lines.removeEmptyStrings();
    return lines;
}
} // namespace PanelsSupport
