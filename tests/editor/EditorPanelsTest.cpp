/*
 * Tests the plugin editor built over a real processor: its top bar and settings strip scale with
 * the window, the gear shows or hides the strip, and strip controls and parameters update each
 * other through timerCallback. Other tests cover the preset list and its modified mark, the
 * default size kept in the settings file, a save question answered after the editor closed, odd
 * preset names, list refreshes, deep folder links, and making the user preset folder. The fixture
 * clears user files before each test and closes any alert after it, so no test sees another's
 * presets, settings or open boxes.
 */
#include "FanOutPresetTree.h"
#include "PanelsTestSupport.h"
#include "support/PumpMessagesUntil.h"
#include "support/SystemMessageBox.h"

#include "editor/TonvaleGlidraAudioProcessorEditor.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace
{
using Editor = TonvaleGlidraAudioProcessorEditor;
namespace Menu = Orvane::Tonvale::Menu;

class EditorPanelsTest : public ::testing::Test
{
protected:
    void SetUp() override { PanelsSupport::resetUserFiles(); }
    void TearDown() override { PanelsSupport::closeAllAlerts(); }

    TonvaleGlidraAudioProcessor processor;
};

TEST_F(EditorPanelsTest, PanelsScaleWithTheWindow)
{
    Editor editor(processor);
    // Everything doubles from 650 to 1300: the top bar's height goes from 30 to 60, the strip's y
    // from 29 to 58 and its height from 31 to 62. The one-unit overlap is therefore 1 pixel at 650
    // and 2 at 1300.
    struct Case
    {
        int size;
        juce::Rectangle<int> top, strip;
    };
    // The strip hangs under the top bar, overlapping it by one unit.
    for (const auto& c :
         {Case{650, {0, 0, 650, 30}, {0, 29, 650, 31}}, Case{1300, {0, 0, 1300, 60}, {0, 58, 1300, 62}}})
    {
        SCOPED_TRACE(c.size);
        // The size is used for both sides, so one number names each case.
        editor.setSize(c.size, c.size);
        EXPECT_EQ(editor.topPanel_->getBoundsInParent(), c.top);
        EXPECT_EQ(editor.settingsPanel_->getBoundsInParent(), c.strip);
    }
}

TEST_F(EditorPanelsTest, GearShowsAndHidesTheStripAndTheProcessorRemembers)
{
    {
        // This editor is destroyed at the end of the block, so the reopened editor below can only
        // learn the strip's state from the processor.
        Editor editor(processor);
        EXPECT_FALSE(editor.settingsPanel_->isVisible());
        editor.topPanel_->getGearButton().triggerClick();
        ASSERT_TRUE(TestSupport::deliverPostedMessages()); // a triggered click arrives as a message
        EXPECT_TRUE(editor.settingsPanel_->isVisible());
        EXPECT_TRUE(processor.settingsPanelVisible.load());
    }
    // The new editor reads the processor's flag when it is built, so the strip is visible before
    // any click.
    Editor reopened(processor);
    EXPECT_TRUE(reopened.settingsPanel_->isVisible());
    reopened.topPanel_->getGearButton().triggerClick();
    ASSERT_TRUE(TestSupport::deliverPostedMessages());
    EXPECT_FALSE(reopened.settingsPanel_->isVisible());
    EXPECT_FALSE(processor.settingsPanelVisible.load());
}

TEST_F(EditorPanelsTest, StripControlsAndParametersFollowEachOther)
{
    Editor editor(processor);
    auto& strip = *editor.settingsPanel_;

    // Control -> parameter.
    strip.getDryInToggle().triggerClick();
    strip.getLinkToggle().triggerClick();
    // Both clicks were posted, and one delivery round lets them reach their parameters.
    ASSERT_TRUE(TestSupport::deliverPostedMessages());
    EXPECT_TRUE(processor.lowpassDryIn->get());
    EXPECT_FALSE(processor.linkOn->get()); // on by default, clicked off
    // A synchronous notification runs the knob's listener at once, so the parameter can be checked
    // without delivering messages.
    strip.getLowpassKnob().setValue(0.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(processor.lowpassFreq->get(), 0.5f);

    // Parameter (host, preset, program) -> control on the next tick.
    processor.setParameterNotifyingHost(7, 0.0f);
    processor.setParameterNotifyingHost(6, 1.0f);
    processor.setParameterNotifyingHost(8, 0.25f);
    // The flag is raised as a program change would raise it, and timerCallback is called directly,
    // so the controls are checked on this tick rather than waiting for the timer.
    processor.programValuesChangedFlag = true;
    editor.timerCallback();
    EXPECT_FALSE(strip.getDryInToggle().getToggleState());
    EXPECT_TRUE(strip.getLinkToggle().getToggleState());
    EXPECT_NEAR(strip.getLowpassKnob().getValue(), 0.25, 1.0e-6);
}

TEST_F(EditorPanelsTest, TimerShowsTheActiveChannelAndTheModifiedMark)
{
    for (auto name : {"A Sound", "B Sound"})
        PanelsSupport::writePreset(processor,
                                   PanelsSupport::presetFolder().getChildFile(juce::String(name) + ".tgmp"));
    // The program keeps a preset path for each channel; with channel 1 active, its preset "B
    // Sound" is the one the list should show.
    processor.programs[5].activeChannel = 1;
    processor.programs[5].presetPath[0] = "A Sound.tgmp";
    processor.programs[5].presetPath[1] = "B Sound.tgmp";

    Editor editor(processor);
    auto& top = *editor.topPanel_;
    // The combo box shows the active channel's preset name without its extension.
    processor.setCurrentProgram(5); // the host changes program
    editor.timerCallback();
    EXPECT_EQ(top.getPresetList().getComboBox().getText(), "B Sound");
    EXPECT_TRUE(top.getPage().copyButton->getToggleState());
    EXPECT_TRUE(top.getPage().channelButtons[1]->getToggleState());
    EXPECT_FALSE(top.getPage().channelButtons[0]->getToggleState());

    // Puts the pedal on the other side of 0.5 from where it is (0.7 becomes 0.1, 0.3 becomes 0.9),
    // so it surely differs from the saved preset and a "*" is added.
    processor.setParameterNotifyingHost(1, processor.pedalPos->get() > 0.5f ? 0.1f : 0.9f);
    editor.timerCallback();
    EXPECT_EQ(top.getPresetList().getComboBox().getText(), "B Sound*");
}

TEST_F(EditorPanelsTest, SetCurrentAsDefaultOpensTheNextEditorAtThatSize)
{
    {
        Editor editor(processor);
        editor.topPanel_->getMenu().handleMenuCommand(Menu::resizeLargeItem);
        EXPECT_EQ(editor.getWidth(), 919);
        // Records the current size, 919 by 919, as the default. The settings file is read only
        // after the editor's block ends.
        editor.topPanel_->getMenu().handleMenuCommand(Menu::setDefaultSizeItem);
        EXPECT_EQ(editor.defaultWidth, 919);
    }
    const auto settings =
        Orvane::Tonvale::EditorSettings::read(Orvane::Tonvale::EditorSettings::settingsFile());
    EXPECT_EQ(settings.defaultWidth, 919);
    EXPECT_EQ(settings.defaultHeight, 919);

    TonvaleGlidraAudioProcessor another; // a new instance: scale 1
    Editor next(another);
    // The width and height come from the settings file, not from the processor.
    EXPECT_EQ(next.getWidth(), 919);
    EXPECT_EQ(next.getHeight(), 919);
}

TEST_F(EditorPanelsTest, AQuestionAnsweredAfterTheWindowClosedWritesNothing)
{
    SKIP_WITHOUT_DISPLAY();
    const auto file = PanelsSupport::presetFolder().getChildFile("Lead.tgmp");
    PanelsSupport::writePreset(processor, file);
    const auto before = file.loadFileAsString();
    // Points program 0's first channel at the existing file, so saving asks before writing over
    // it.
    processor.programs[0].presetPath[0] = "Lead.tgmp";
#if defined(_WIN32)
    // The system's own box runs its own loop on the message thread, which still delivers posted messages:
    // the editor is closed through one while the question shows, and only then is YES clicked.
    auto editor = std::make_unique<Editor>(processor);
    // This flag is atomic because the message thread sets it while the watcher's callback polls it
    // from another thread.
    std::atomic<bool> closed{false};
    TestSupport::SystemBoxes::BoxWatcher question(
        "Lead is already exist.", "YES",
        [&](HWND box, HWND button) -> juce::String
        {
            // The reset is posted to the message thread, which the box's own loop keeps serving
            // while it waits.
            juce::MessageManager::callAsync(
                [&]
                {
                    editor.reset();
                    closed = true;
                });
            // With stepDeadlineMs / 20 tries of 20 ms each, the total wait stays near
            // stepDeadlineMs.
            for (int guard = 0; !closed && guard < TestSupport::stepDeadlineMs / 20; ++guard)
                Sleep(20); // waiting for the message thread: nothing to wait on from here
            // Any text returned here becomes question.problem, which the test expects to be empty.
            if (!closed)
                return "the editor was not closed while the question showed";
            return TestSupport::SystemBoxes::clickInProcess()(box, button);
        });
    // Changes the pedal, so any write that did happen would show as a changed file.
    processor.setParameterNotifyingHost(1, processor.pedalPos->get() > 0.5f ? 0.1f : 0.9f);
    editor->topPanel_->getMenu().handleMenuCommand(Menu::savePresetItem);
    ASSERT_TRUE(TestSupport::pumpMessagesUntil([&] { return question.closed.load(); }))
        << "no question shown";
    EXPECT_TRUE(question.problem.isEmpty()) << question.problem;
    // Delivers what is still queued, so the reset has finished before the pointer is checked.
    ASSERT_TRUE(TestSupport::deliverPostedMessages());
    EXPECT_EQ(editor, nullptr);
#else
    {
        // Off Windows, the question is the framework's own alert window. The editor leaves its
        // scope while the alert is still open, and only then is the alert answered.
        Editor editor(processor);
        processor.setParameterNotifyingHost(1, processor.pedalPos->get() > 0.5f ? 0.1f : 0.9f);
        editor.topPanel_->getMenu().handleMenuCommand(Menu::savePresetItem);
        TestSupport::pumpMessagesUntil([] { return PanelsSupport::openAlertWindow() != nullptr; });
        ASSERT_NE(PanelsSupport::openAlertWindow(), nullptr);
    }
    EXPECT_TRUE(PanelsSupport::answerAlert("YES"));
#endif
    // The file is unchanged, so the YES reached no save once its editor was gone.
    EXPECT_EQ(file.loadFileAsString(), before);
}
TEST_F(EditorPanelsTest, APresetWhoseNameHoldsABackslashIsShownAfterReopeningAndSavedInPlace)
{
#if defined(_WIN32)
    GTEST_SKIP()
        << "a backslash separates folders on Windows, where no file name holds one: checked on Linux";
#endif
    // A legal file name on Linux: the full path stored for it must name that file, never a/b.tgmp.
    const auto folder = PanelsSupport::presetFolder();
    // On Linux this is a single file name that contains a backslash.
    const auto file = folder.getChildFile("a\\b.tgmp");
    processor.setParameterNotifyingHost(1, 0.25f);
    PanelsSupport::writePreset(processor, file);
    PanelsSupport::writePreset(processor, folder.getChildFile("Init.tgmp"));
    // The preset holds 0.25 while the processor is reset to 0, so loading the preset shows as the
    // pedal returning to 0.25.
    processor.setParameterNotifyingHost(1, 0.0f);

    juce::MemoryBlock state;
    {
        Editor editor(processor);
        auto& list = editor.topPanel_->getPresetList();
        const int index = list.presetFiles.indexOf(file);
        ASSERT_GE(index, 0);
        // Selecting the entry with a synchronous notification loads the preset at once.
        list.getComboBox().setSelectedItemIndex(index, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ(processor.pedalPos->get(), 0.25f);
        processor.getStateInformation(state);
    }

    TonvaleGlidraAudioProcessor reopened;
    // The editor built over the restored state must select the very same file, not a path read as
    // a/b.tgmp.
    reopened.setStateInformation(state.getData(), (int)state.getSize());
    Editor editor(reopened);
    auto& list = editor.topPanel_->getPresetList();
    EXPECT_EQ(list.getComboBox().getSelectedItemIndex(), list.presetFiles.indexOf(file));
    EXPECT_EQ(list.getComboBox().getText(), "a\\b");

    // Save writes over that same file; no folder "a" is made.
    reopened.setParameterNotifyingHost(1, 0.75f);
    ASSERT_TRUE(editor.topPanel_->getMenu().savePresetToFile(reopened.activePresetPath()));
    EXPECT_FALSE(folder.getChildFile("a").exists());
    TonvaleGlidraAudioProcessor reader;
    reader.readPresetFile(file);
    EXPECT_FLOAT_EQ(reader.pedalPos->get(), 0.75f);
    // After the save, the preset matches the processor, so no "*" mark is shown.
    EXPECT_EQ(list.getComboBox().getText(), "a\\b") << "the saved preset is shown, unmodified";
}

TEST_F(EditorPanelsTest, RefreshingTheListShowsTheGivenPreset)
{
    Editor editor(processor);
    auto& list = editor.topPanel_->getPresetList();
    // SetUp cleared the user files, so the list starts empty.
    EXPECT_EQ(list.presetFiles.size(), 0);

    // A file that came after the list was built: listed and shown by name, also from a relative path.
    PanelsSupport::writePreset(processor, PanelsSupport::presetFolder().getChildFile("Sub/Late.tgmp"));
    // The relative path, written with a backslash, finds the file written under Sub.
    editor.refreshPresetListAndShow("Sub\\Late.tgmp");
    EXPECT_EQ(list.presetFiles.size(), 1);
    EXPECT_EQ(list.getComboBox().getText(), "Late");
    // The full path is to a file that was never written.
    editor.refreshPresetListAndShow(
        PanelsSupport::presetFolder().getChildFile("Gone.tgmp").getFullPathName());
    EXPECT_EQ(list.getComboBox().getText(), "") << "an unlisted preset shows no name";
}

TEST_F(EditorPanelsTest, OpensWithAPresetFolderReachedAlongManyLinks)
{
    SKIP_WITHOUT_FOLDER_LINKS();
    // 3^11 ways to the last folder: the list holds what the scan's limits allow, the deep preset among it.
    ASSERT_TRUE(FanOutPresetTree::make(PanelsSupport::presetFolder(), 11, 0));
    Editor editor(processor);
    const auto& files = editor.topPanel_->getPresetList().presetFiles;
    // The scan stops at maxPresetEntriesListed, however many ways lead to the files.
    ASSERT_LE(files.size(), Orvane::List::maxPresetEntriesListed);
    EXPECT_TRUE(std::any_of(files.begin(), files.end(),
                            [](const juce::File& f) { return f.getFileName() == "Deep.tgmp"; }));
    EXPECT_TRUE(files.contains(PanelsSupport::presetFolder().getChildFile("Top.tgmp")));
    // The list it opened with is the one a click shows: opening it scans the same way again.
    const int listed = files.size();
    editor.refreshPresetListAndShow("Top.tgmp");
    // Refreshing the list scans again under the same limits, so the count does not change.
    EXPECT_EQ(files.size(), listed);
    EXPECT_EQ(editor.topPanel_->getPresetList().getComboBox().getText(), "Top");
}

TEST_F(EditorPanelsTest, TheUserPresetFolderIsCreatedWhenMissing)
{
    Editor editor(processor);
    const auto folder = PanelsSupport::presetFolder();
    // SetUp removed the folder, so creating it really happens here.
    ASSERT_FALSE(folder.exists());
    EXPECT_TRUE(editor.createUserPresetFolder());
    EXPECT_TRUE(folder.isDirectory());

    // An existing folder and what it holds are kept.
    PanelsSupport::writePreset(processor, folder.getChildFile("Kept.tgmp"));
    EXPECT_TRUE(editor.createUserPresetFolder());
    EXPECT_TRUE(folder.getChildFile("Kept.tgmp").existsAsFile());

    // A file where the folder belongs: it cannot be made, and that is said.
    PanelsSupport::resetUserFiles();
    folder.getParentDirectory().createDirectory();
    ASSERT_TRUE(folder.replaceWithText("not a folder"));
    EXPECT_FALSE(editor.createUserPresetFolder());
    // The file in the way is left as it was.
    EXPECT_TRUE(folder.existsAsFile());
}
} // namespace
