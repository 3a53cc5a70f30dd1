#include "PanelsTestSupport.h"
#include "support/PumpMessagesUntil.h"

#include "editor/TopPanel.h"

#if !defined(_WIN32)
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace
{
using PanelsSupport::presetFolder;
using Top = Orvane::Tonvale::Panel::Top<TonvaleGlidraAudioProcessor, PanelsSupport::TestEditor>;
namespace Menu = Orvane::Tonvale::Menu;

class PresetMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PanelsSupport::resetUserFiles();
        juce::LookAndFeel::setDefaultLookAndFeel(&recorder);
        editor.setSize(650, 650);
        top = std::make_unique<Top>(processor, editor, Top::Options{true, false, 650, 650});
        top->setBounds(0, 0, 650, 30);
        editor.addAndMakeVisible(*top);
    }

    void TearDown() override
    {
        PanelsSupport::closeAllAlerts();
        top.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    Menu::Preset<TonvaleGlidraAudioProcessor, PanelsSupport::TestEditor>& menu() { return top->getMenu(); }
    PresetPath& activePath()
    {
        return processor.programs[0].presetPath[processor.programs[0].channelIndex()];
    }

    /** The pedal value stored in a preset file, read back by a fresh processor. */
    static float pedalIn(const juce::File& file)
    {
        TonvaleGlidraAudioProcessor reader;
        EXPECT_EQ(reader.readPresetFile(file), TonvaleGlidraAudioProcessor::presetLoaded)
            << file.getFullPathName();
        return reader.pedalPos->get();
    }

    void writePresetWithPedal(const juce::File& file, float pedal)
    {
        TonvaleGlidraAudioProcessor source;
        source.setParameterNotifyingHost(1, pedal);
        PanelsSupport::writePreset(source, file);
    }

    /** Waits until `count` message boxes in all have been asked for (they are shown asynchronously). */
    void waitForMessageBox(int count = 1)
    {
        TestSupport::pumpMessagesUntil([&] { return recorder.shown.size() >= count; });
        TestSupport::deliverPostedMessages();
    }

    TonvaleGlidraAudioProcessor processor;
    PanelsSupport::TestEditor editor;
    PanelsSupport::MessageBoxRecorder recorder;
    std::unique_ptr<Top> top;
};

/** The menu as text: "text#id", "---" for separators, sub-menus in brackets. */
juce::String describe(const juce::PopupMenu& menu)
{
    juce::StringArray parts;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            parts.add("---");
        else if (item.subMenu != nullptr)
            parts.add("[" + item.text + (item.isEnabled ? "" : "(disabled)") + ": " +
                      describe(*item.subMenu) + "]");
        else
            parts.add(item.text + "#" + juce::String(item.itemID) + (item.isEnabled ? "" : "(disabled)") +
                      (item.isTicked ? "(ticked)" : ""));
    }
    return parts.joinIntoString(" | ");
}

TEST_F(PresetMenuTest, MenuHoldsTheItemsInOrder)
{
    EXPECT_EQ(
        describe(menu().buildMenu()),
        "Save Preset#1 | Save Preset As...#2 | --- | Go to Preset Folder...#3 | --- | User Manual#9 | --- | "
        "Visit Orvane#10 | --- | [User Interface Size: Resize to Small#4 | Resize to Medium#5 | Resize to "
        "Large#6 | Resize to X-Large#7 | --- | Set current as default#8] | ---");
}

TEST_F(PresetMenuTest, HamburgerOpensTheMenuUnderItsButton)
{
    SKIP_WITHOUT_DISPLAY();
    // The framework closes the menu of an application without focus at its next poll: the editor's window
    // holds the focus first, and the menu's place is read the moment the menu shows.
    ASSERT_TRUE(TestSupport::showWithKeyboardFocus(editor));
    menu().hamburgerButton->triggerClick();
    std::optional<int> menuTop;
    TestSupport::pumpMessagesUntil(
        [&]
        {
            if (auto* window = TestSupport::findMenuWindow())
                menuTop = window->getScreenY();
            return menuTop.has_value();
        });
    ASSERT_TRUE(menuTop.has_value()) << "no menu window showed";
    EXPECT_GE(*menuTop, menu().hamburgerButton->getScreenBounds().getBottom() - 1);
    juce::PopupMenu::dismissAllActiveMenus();
    TestSupport::deliverPostedMessages(3);
    editor.removeFromDesktop();
}

TEST_F(PresetMenuTest, SaveAsksFirstAndWritesOnlyOnYes)
{
    SKIP_WHERE_BOXES_ARE_NATIVE();
    SKIP_WITHOUT_DISPLAY();
    const auto file = presetFolder().getChildFile("Lead.tgmp");
    writePresetWithPedal(file, 0.25f);
    activePath() = "Lead.tgmp";
    processor.setParameterNotifyingHost(1, 0.75f);

    struct Case
    {
        const char* answer; // nullptr: the box is closed without an answer
        float stored;
    };
    for (const auto& c : {Case{"NO", 0.25f}, Case{nullptr, 0.25f}, Case{"YES", 0.75f}})
    {
        SCOPED_TRACE(c.answer == nullptr ? "closed" : c.answer);
        recorder.shown.clear();
        menu().handleMenuCommand(Menu::savePresetItem);
        waitForMessageBox();
        ASSERT_EQ(recorder.shown.size(), 1);
        EXPECT_EQ(recorder.shown[0].title, "Lead is already exist.");
        if (c.answer != nullptr)
            EXPECT_TRUE(PanelsSupport::answerAlert(c.answer));
        else
            PanelsSupport::closeAllAlerts();
        EXPECT_FLOAT_EQ(pedalIn(file), c.stored);
    }
    EXPECT_EQ(activePath(), "Lead.tgmp") << "the stored path keeps its form";
}

TEST_F(PresetMenuTest, SaveOnTheDefaultPathCreatesItsFolder)
{
    SKIP_WHERE_BOXES_ARE_NATIVE();
    SKIP_WITHOUT_DISPLAY();
    ASSERT_EQ(activePath(), TonvaleGlidraAudioProcessor::defaultPresetPath);
    ASSERT_FALSE(presetFolder().exists());
    processor.setParameterNotifyingHost(1, 0.4f);

    menu().handleMenuCommand(Menu::savePresetItem);
    waitForMessageBox();
    ASSERT_EQ(recorder.shown.size(), 1);
    EXPECT_EQ(recorder.shown[0].title, "01. Up 1 Oct is already exist."); // asked even for a new file
    EXPECT_TRUE(PanelsSupport::answerAlert("YES"));

    const auto file = presetFolder().getChildFile("Glidra/01. Up 1 Oct.tgmp");
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_FLOAT_EQ(pedalIn(file), 0.4f);
    EXPECT_EQ(activePath(), TonvaleGlidraAudioProcessor::defaultPresetPath);
    EXPECT_TRUE(processor.parameterChangedFlag.load());
    // The browser lists it and shows its name.
    EXPECT_EQ(top->getPresetList().presetFiles, juce::Array<juce::File>({file}));
    EXPECT_EQ(top->getPresetList().getComboBox().getText(), "01. Up 1 Oct");
}

TEST_F(PresetMenuTest, SaveAsAddsTheExtensionAndRoundTrips)
{
    SKIP_WITHOUT_DISPLAY();
    processor.setParameterNotifyingHost(1, 0.33f);
    processor.setParameterNotifyingHost(4, 0.8f);
    presetFolder().createDirectory();

    menu().saveChosenFile(presetFolder().getChildFile("Mine"));
    const auto file = presetFolder().getChildFile("Mine.tgmp");
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_FALSE(presetFolder().getChildFile("Mine").exists());
    EXPECT_TRUE(recorder.shown.isEmpty()) << "a new file needs no question";
    EXPECT_EQ(activePath(), file.getFullPathName());
    EXPECT_EQ(top->getPresetList().presetFiles, juce::Array<juce::File>({file}));
    EXPECT_EQ(top->getPresetList().getComboBox().getText(), "Mine");

    // Loading it back gives the same values.
    TonvaleGlidraAudioProcessor reader;
    ASSERT_EQ(reader.readPresetFile(file), TonvaleGlidraAudioProcessor::presetLoaded);
    for (int i = 0; i < TonvaleGlidraAudioProcessor::numParameters; ++i)
        EXPECT_FLOAT_EQ(reader.getProgramParameterValue(i), processor.getProgramParameterValue(i)) << i;

    // A name with another dot keeps it; the extension is added after it.
    menu().saveChosenFile(presetFolder().getChildFile("Mine.v2"));
    EXPECT_TRUE(presetFolder().getChildFile("Mine.v2.tgmp").existsAsFile());
}

TEST_F(PresetMenuTest, SaveAsAsksBeforeReplacingAFile)
{
    SKIP_WHERE_BOXES_ARE_NATIVE();
    SKIP_WITHOUT_DISPLAY();
    const auto file = presetFolder().getChildFile("Taken.tgmp");
    writePresetWithPedal(file, 0.25f);
    processor.setParameterNotifyingHost(1, 0.9f);
    for (const auto& [answer, stored] : {std::pair{"NO", 0.25f}, std::pair{"YES", 0.9f}})
    {
        SCOPED_TRACE(answer);
        recorder.shown.clear();
        menu().saveChosenFile(presetFolder().getChildFile("Taken")); // the chooser's name, no extension
        waitForMessageBox();
        ASSERT_EQ(recorder.shown.size(), 1);
        EXPECT_EQ(recorder.shown[0].title, "Taken is already exist.");
        EXPECT_TRUE(PanelsSupport::answerAlert(answer));
        EXPECT_FLOAT_EQ(pedalIn(file), stored);
    }
}

/** The framework's own save dialog (no native helper here): its name box and a button by its text. */
struct ChooserDialog
{
    juce::FileChooserDialogBox* box = nullptr;
    juce::TextEditor* nameBox = nullptr;

    static ChooserDialog find()
    {
        ChooserDialog d;
        auto* manager = juce::ModalComponentManager::getInstance();
        for (int i = 0; i < manager->getNumModalComponents(); ++i)
            if (auto* box = dynamic_cast<juce::FileChooserDialogBox*>(manager->getModalComponent(i)))
                d.box = box;
        if (d.box != nullptr)
            d.visit(*d.box,
                    [&](juce::Component& c)
                    {
                        if (auto* t = dynamic_cast<juce::TextEditor*>(&c))
                            d.nameBox = t;
                    });
        return d;
    }

    void click(const juce::String& text)
    {
        juce::Button* button = nullptr;
        visit(*box,
              [&](juce::Component& c)
              {
                  if (auto* b = dynamic_cast<juce::TextButton*>(&c);
                      b != nullptr && b->getButtonText() == text)
                      button = b;
              });
        ASSERT_NE(button, nullptr) << text;
        juce::Component::SafePointer<juce::Component> dialog(box);
        button->triggerClick();
        // The click arrives as a message; the choice is handled once the dialog has left its modal state.
        TestSupport::pumpMessagesUntil([&] { return dialog == nullptr || !dialog->isCurrentlyModal(false); });
        TestSupport::deliverPostedMessages(3);
    }

    void visit(juce::Component& c, const std::function<void(juce::Component&)>& f)
    {
        f(c);
        for (auto* child : c.getChildren())
            visit(*child, f);
    }
};

TEST_F(PresetMenuTest, SaveAsOpensTheChooserAndSavesWhatIsTyped)
{
    SKIP_WHERE_BOXES_ARE_NATIVE();
    SKIP_WITHOUT_DISPLAY();
    // The framework's own chooser, which the test can read and answer (the program keeps zenity and kdialog
    // out of the framework's reach).
    ASSERT_FALSE(juce::FileChooser::isPlatformDialogAvailable());
    processor.setParameterNotifyingHost(1, 0.66f);
    activePath() = ""; // Save on a channel without a path acts as Save As

    // Cancelled: nothing is written and the channel keeps its (empty) path.
    menu().handleMenuCommand(Menu::savePresetItem);
    TestSupport::pumpMessagesUntil([] { return ChooserDialog::find().box != nullptr; });
    EXPECT_TRUE(presetFolder().isDirectory()) << "created for the chooser";
    auto dialog = ChooserDialog::find();
    ASSERT_NE(dialog.box, nullptr);
    EXPECT_EQ(dialog.box->getName(), "Save");
    ASSERT_NE(dialog.nameBox, nullptr);
    dialog.nameBox->setText("Not Kept", true);
    dialog.click("Cancel");
    EXPECT_EQ(presetFolder().getNumberOfChildFiles(juce::File::findFiles), 0);
    EXPECT_EQ(activePath(), "");

    menu().handleMenuCommand(Menu::savePresetAsItem);
    TestSupport::pumpMessagesUntil([] { return ChooserDialog::find().box != nullptr; });
    dialog = ChooserDialog::find();
    ASSERT_NE(dialog.box, nullptr);
    ASSERT_NE(dialog.nameBox, nullptr);
    dialog.nameBox->setText("Typed Name", true);
    dialog.click("Save");

    const auto file = presetFolder().getChildFile("Typed Name.tgmp");
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_FLOAT_EQ(pedalIn(file), 0.66f);
    EXPECT_EQ(activePath(), file.getFullPathName());
}

TEST_F(PresetMenuTest, AFailedWriteKeepsTheOldFileAndSaysSo)
{
#if defined(_WIN32)
    GTEST_SKIP()
        << "a full disk is made with a file-size limit, which Windows does not have: checked on Linux";
#else
    SKIP_WITHOUT_DISPLAY();
    const auto file = presetFolder().getChildFile("Lead.tgmp");
    writePresetWithPedal(file, 0.25f);
    const auto before = file.loadFileAsString();
    activePath() = "Lead.tgmp";
    processor.setParameterNotifyingHost(1, 0.75f);

    {
        // A full disk: no file may grow past a few bytes (this holds for root too).
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit tiny = old;
        tiny.rlim_cur = 64;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
        const bool written = menu().savePresetToFile("Lead.tgmp");
        setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_FALSE(written);
    }
    waitForMessageBox();
    ASSERT_EQ(recorder.shown.size(), 1);
    EXPECT_EQ(recorder.shown[0].title, "Preset not saved");
    EXPECT_EQ(file.loadFileAsString(), before);
    EXPECT_EQ(presetFolder().getNumberOfChildFiles(juce::File::findFiles), 1) << "no temporary file is left";
    PanelsSupport::closeAllAlerts();

    // A read-only folder (root writes anyway, so only checked for other users).
    if (geteuid() != 0)
    {
        presetFolder().setReadOnly(true, false);
        EXPECT_FALSE(menu().savePresetToFile("Lead.tgmp"));
        presetFolder().setReadOnly(false, false);
        EXPECT_EQ(file.loadFileAsString(), before);
        PanelsSupport::closeAllAlerts();
    }

    // A folder that cannot be made (a file is in its way): the path is left as it was.
    presetFolder().getChildFile("Blocked").replaceWithText("a file");
    EXPECT_FALSE(menu().savePresetToFile("Blocked/New.tgmp"));
    EXPECT_EQ(activePath(), "Lead.tgmp");
#endif
}

TEST_F(PresetMenuTest, ResizeItemsAndTheDefaultSize)
{
    struct Case
    {
        int item, size;
    };
    // 650 x 0.7071 = 459.6 and 650 x 1.4142 = 919.2, rounded.
    for (const auto& c : {Case{Menu::resizeSmallItem, 460}, Case{Menu::resizeMediumItem, 650},
                          Case{Menu::resizeLargeItem, 919}, Case{Menu::resizeXLargeItem, 1300}})
    {
        menu().handleMenuCommand(c.item);
        EXPECT_EQ(editor.getBounds(), juce::Rectangle<int>(0, 0, c.size, c.size)) << c.item;
    }

    // In a host the editor sits in a larger frame: the default is the editor's own size.
    juce::Component frame;
    frame.setSize(1000, 1040);
    frame.addAndMakeVisible(editor);
    menu().handleMenuCommand(Menu::resizeLargeItem);
    menu().handleMenuCommand(Menu::setDefaultSizeItem);
    EXPECT_EQ(editor.defaultWidth, 919);
    EXPECT_EQ(editor.defaultHeight, 919);
    EXPECT_EQ(editor.numSettingsSaves, 1);
    frame.removeChildComponent(&editor);

    // Dismissing the menu, and ids it does not have, do nothing.
    for (int id : {0, 11, 12, 13, -1})
        menu().handleMenuCommand(id);
    EXPECT_EQ(editor.getWidth(), 919);
    EXPECT_EQ(editor.numSettingsSaves, 1);
}

TEST_F(PresetMenuTest, FoldersManualAndHomePageOpenThroughXdgOpen)
{
    SKIP_WHERE_BOXES_ARE_NATIVE();
    SKIP_WITHOUT_DISPLAY();
    TestSupport::RecordingXdgOpen xdgOpen;
    const auto manual = Menu::userManualFile();
    EXPECT_EQ(manual, juce::File::getSpecialLocation(juce::File::commonApplicationDataDirectory)
                          .getChildFile("Orvane/User Manuals/TonvaleGlidra Manual.pdf"));

    // No folder yet: nothing opens.
    menu().handleMenuCommand(Menu::goToPresetFolderItem);
    presetFolder().createDirectory();
    menu().handleMenuCommand(Menu::goToPresetFolderItem);
    menu().handleMenuCommand(Menu::visitMakerItem);
    if (!manual.existsAsFile())
        menu().handleMenuCommand(Menu::userManualItem);

    // The framework starts each opener in a process of its own, so the two calls may land in either order
    // (they come sorted).
    const auto calls = PanelsSupport::xdgOpenCalls(xdgOpen);
    ASSERT_EQ(calls.size(), 2) << calls.joinIntoString("\n");
    EXPECT_EQ(calls[0], juce::URL(presetFolder()).toString(false));
    EXPECT_TRUE(calls[0].startsWith("file:///"));
    EXPECT_EQ(calls[1], Orvane::Tonvale::AppInfo::homePageUrl);

    if (!manual.existsAsFile())
    {
        ASSERT_EQ(recorder.shown.size(), 1);
        EXPECT_EQ(recorder.shown[0].title, "Tonvale Glidra");
        EXPECT_EQ(recorder.shown[0].message, "User Manual not found");
    }
}

TEST_F(PresetMenuTest, DocumentsOpenAsAddressesTheShellPassesOn)
{
    SKIP_WHERE_BOXES_ARE_NATIVE();
    TestSupport::RecordingXdgOpen xdgOpen;
    // An executable document is opened, never run; spaces, quotes and "$" (which the shell would expand
    // inside the framework's double quotes) reach xdg-open intact.
    const auto file = presetFolder().getChildFile("A \"Manual\" $HOME $(id).pdf");
    file.getParentDirectory().createDirectory();
    file.replaceWithText("#!/bin/sh\ntouch \"$0.ran\"\n", false, false, "\n");
    file.setExecutePermission(true);
    EXPECT_TRUE(Menu::openWithSystem(file));

    const auto calls = PanelsSupport::xdgOpenCalls(xdgOpen);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls[0].startsWith("file:///"));
    EXPECT_EQ(juce::URL(calls[0]).getLocalFile(), file) << calls[0];
    EXPECT_FALSE(file.getSiblingFile(file.getFileName() + ".ran").exists());
}

TEST_F(PresetMenuTest, AnswersAfterTheMenuIsGoneDoNothing)
{
    SKIP_WHERE_BOXES_ARE_NATIVE();
    SKIP_WITHOUT_DISPLAY();
    const auto file = presetFolder().getChildFile("Lead.tgmp");
    writePresetWithPedal(file, 0.25f);
    activePath() = "Lead.tgmp";
    processor.setParameterNotifyingHost(1, 0.75f);

    menu().handleMenuCommand(Menu::savePresetItem);
    waitForMessageBox();
    menu().saveChosenFile(presetFolder().getChildFile("Lead"));
    waitForMessageBox(2);
    top.reset(); // the editor closes with both questions open
    EXPECT_TRUE(PanelsSupport::answerAlert("YES"));
    EXPECT_TRUE(PanelsSupport::answerAlert("YES"));
    EXPECT_FLOAT_EQ(pedalIn(file), 0.25f);
}

TEST_F(PresetMenuTest, ClosingWithTheMenuOpenLeavesNothingBehind)
{
    SKIP_WITHOUT_DISPLAY();
    ASSERT_TRUE(TestSupport::showWithKeyboardFocus(editor));
    menu().showPresetMenu();
    ASSERT_NE(TestSupport::findMenuWindow(), nullptr) << "the menu opens at once";
    top.reset();
    // At once, before its next timer tick: no menu window keeps drawing with the gone look-and-feel.
    auto& windows = juce::Desktop::getInstance();
    for (int i = 0; i < windows.getNumComponents(); ++i)
    {
        if (auto* c = windows.getComponent(i); c->getName() == "menu")
        {
            EXPECT_FALSE(c->isCurrentlyModal(false)) << "the menu is still open";
        }
    }
    editor.removeFromDesktop();
    auto& desktop = juce::Desktop::getInstance();
    auto anyMenuWindow = [&]
    {
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (desktop.getComponent(i)->getName() == "menu")
                return true;
        return false;
    };
    // The dismissed menu's window goes in a posted message.
    TestSupport::pumpMessagesUntil([&] { return !anyMenuWindow(); });
    TestSupport::deliverPostedMessages(3);
    EXPECT_FALSE(anyMenuWindow()) << "a menu outlived its button";
}
} // namespace
