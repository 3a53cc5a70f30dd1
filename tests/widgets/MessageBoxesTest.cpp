/*
 * Checks the toolkit's message-box functions: the title, message, buttons, icon and owner each one
 * asks for, and the button index each answer passes to its callback. Outside Windows, a recording
 * look-and-feel installed as the default captures the arguments of every alert window the
 * framework creates. The fixture then finds the open box through the modal component manager,
 * clicks a button by its text, and pumps messages until the box has gone and its callback has run.
 * On Windows the system box is watched and clicked from another thread while the message loop
 * runs. The options-builder test at the end shows nothing and runs on every platform.
 */
#include "WidgetsTestSupport.h"
#include "support/PumpMessagesUntil.h"
#include "support/SystemMessageBox.h"

#include "widgets/MessageBoxes.h"

#include <optional>

namespace
{
#if !defined(_WIN32)
// The framework draws the boxes here: the checks read and click them through its alert window (Windows
// shows the system's own box: see the end of this file).

/** Records what the framework is asked to show; the box itself is the framework's. */
struct RecordingLookAndFeel : juce::LookAndFeel_V4
{
    // The arguments are recorded, then passed on unchanged, so the framework's real window still
    // appears and can be clicked.
    juce::AlertWindow* createAlertWindow(const juce::String& title, const juce::String& message,
                                         const juce::String& button1, const juce::String& button2,
                                         const juce::String& button3, juce::MessageBoxIconType icon,
                                         int numButtons, juce::Component* associated) override
    {
        shown = Shown{title, message, {}, icon, associated};
        // Only the first `numButtons` texts are kept. For an OK box, `numButtons` is 1, so only
        // button1 is recorded, which the tests compare with a one-element array.
        for (const auto& b : {button1, button2, button3})
            if (shown->buttons.size() < numButtons)
                shown->buttons.add(b);
        return LookAndFeel_V4::createAlertWindow(title, message, button1, button2, button3, icon, numButtons,
                                                 associated);
    }

    struct Shown
    {
        juce::String title, message;
        juce::StringArray buttons;
        juce::MessageBoxIconType icon;
        juce::Component* associated;
    };
    // Optional, so a test can reset it and then wait until the next box has been recorded.
    std::optional<Shown> shown;
};

class MessageBoxes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DISPLAY();
        // As the default look-and-feel it is used for every box created during the test, which is
        // how `shown` gets filled.
        juce::LookAndFeel::setDefaultLookAndFeel(&lnf);
    }

    // Boxes left open, for example after a failed assertion, are closed, and their posted messages
    // are delivered while the fixture still exists. Only then is the default look-and-feel
    // cleared, so no window keeps a pointer to `lnf` once the fixture is destroyed.
    void TearDown() override
    {
        while (auto* box = currentBox())
            box->exitModalState(0);
        TestSupport::deliverPostedMessages();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    // Returns the first modal AlertWindow, or null when none is open, which both waits in `click`
    // rely on.
    static juce::AlertWindow* currentBox()
    {
        auto* manager = juce::ModalComponentManager::getInstance();
        for (int i = 0; i < manager->getNumModalComponents(); ++i)
            if (auto* box = dynamic_cast<juce::AlertWindow*>(manager->getModalComponent(i)))
                return box;
        return nullptr;
    }

    /** Clicks the named button of the open box and returns what reached the callback. */
    std::optional<int> click(const juce::String& buttonText)
    {
        TestSupport::pumpMessagesUntil([] { return currentBox() != nullptr; });
        auto* box = currentBox();
        EXPECT_NE(box, nullptr);
        if (box == nullptr)
            return std::nullopt;
        // The button is found by its text, so the text must match the recorded button exactly.
        box->triggerButtonClick(buttonText);
        // The click arrives as a message, and the callback runs once the box has left its modal state.
        TestSupport::pumpMessagesUntil([] { return currentBox() == nullptr; });
        TestSupport::deliverPostedMessages();
        EXPECT_EQ(currentBox(), nullptr) << "the box is still open";
        // If the callback never ran, `answer` keeps its earlier value, which is why the tests
        // reset it or start with a fresh fixture.
        return answer;
    }

    Orvane::MessageBoxCallback recordAnswer()
    {
        // The lambda captures `this`, so it must run before the fixture is destroyed, which
        // TearDown makes sure of.
        return [this](int index) { answer = index; };
    }

    RecordingLookAndFeel lnf;
    std::optional<int> answer;
};

TEST_F(MessageBoxes, FixedMessagesShowTheirTexts)
{
    juce::Component owner;
    const auto warning = juce::MessageBoxIconType::WarningIcon;
    struct Case
    {
        std::function<void()> show;
        const char* title;
        juce::String message;
        juce::MessageBoxIconType icon;
        juce::Component* associated;
    };
    const Case cases[] = {
        {[] { Orvane::showPresetNewerVersionMessage("Lead.tgmp", nullptr, {}); }, "Lead.tgmp",
         "was made using a newer version of Tonvale Glidra\nTo use this preset correctly, please install the "
         "newest "
         "version from: \n" +
             Orvane::downloadsPageUrl,
         warning, nullptr},
        {[&] { Orvane::showUserManualNotFoundMessage(&owner); }, "Tonvale Glidra", "User Manual not found",
         warning, &owner},
        {[] { Orvane::showImpulseResponsePathTooLongMessage(nullptr); },
         "Impulse Response file name or location is too long",
         "Please choose another location with shorter name or location.", warning, nullptr},
        {[] { Orvane::showImpulseResponseFormatMessage(nullptr); },
         "Impulse Response file format not recognised", "Please choose another file.", warning, nullptr},
        {[] { Orvane::showCloseButNoCigarMessage("Almost.", nullptr); }, "Close, but no cigar.", "Almost.",
         warning, nullptr},
        {[] { Orvane::showPleaseTryAgainMessage("Again.", nullptr); }, "Please try again", "Again.", warning,
         nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        // The record is cleared so that the wait below returns only when this case's box has been
        // created.
        lnf.shown.reset();
        c.show();
        TestSupport::pumpMessagesUntil([&] { return lnf.shown.has_value(); });
        ASSERT_TRUE(lnf.shown.has_value());
        EXPECT_EQ(lnf.shown->title, c.title);
        EXPECT_EQ(lnf.shown->message, c.message);
        // Each of these fixed messages has a single OK button.
        EXPECT_EQ(lnf.shown->buttons, juce::StringArray("OK"));
        EXPECT_EQ(lnf.shown->icon, c.icon);
        EXPECT_EQ(lnf.shown->associated, c.associated);
        click("OK"); // closing a box without a callback has no effect
    }
}

TEST_F(MessageBoxes, OkGivesButtonIndexZero)
{
    // With one OK button, clicking it must deliver index 0.
    Orvane::showMessageBox("Title", "Text", nullptr, recordAnswer(), juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ(click("OK"), 0);
    EXPECT_EQ(lnf.shown->icon, juce::MessageBoxIconType::InfoIcon);
}

TEST_F(MessageBoxes, OverwriteQuestionAnswersYesZeroNoOne)
{
    struct Case
    {
        const char* button;
        int index;
    };
    for (const auto& c : {Case{"YES", 0}, Case{"NO", 1}})
    {
        SCOPED_TRACE(c.button);
        // The answer is reset so a NO click cannot be mistaken for the YES answer left from the
        // previous case.
        answer.reset();
        Orvane::showOverwritePresetDialog("Big Lead", nullptr, recordAnswer());
        TestSupport::pumpMessagesUntil([&] { return lnf.shown.has_value(); });
        ASSERT_TRUE(lnf.shown.has_value());
        EXPECT_EQ(lnf.shown->title, "Big Lead is already exist.");
        EXPECT_EQ(lnf.shown->message, "Are you sure you want to overwrite this preset?");
        EXPECT_EQ(lnf.shown->buttons, juce::StringArray({"YES", "NO"}));
        EXPECT_EQ(lnf.shown->icon, juce::MessageBoxIconType::QuestionIcon);
        EXPECT_EQ(click(c.button), c.index);
    }
}

TEST_F(MessageBoxes, EmptyCallbackIsAllowed)
{
    // With an empty callback `answer` is never written, so `click` returns an empty optional.
    Orvane::showYesNoDialog("Q", "Sure?", nullptr, {});
    EXPECT_FALSE(click("YES").has_value());
    Orvane::showMessageBox("T", "M", nullptr, {}, juce::MessageBoxIconType::WarningIcon);
    EXPECT_FALSE(click("OK").has_value());
}

#endif // !_WIN32

#if defined(_WIN32)
// Windows shows the system's own box, in a loop of its own on the message thread. Each test answers it in
// process (TestSupport::SystemBoxes, a click posted to its button) from a thread of its own while the
// message loop runs.
class SystemMessageBoxes : public ::testing::Test
{
protected:
    /** Runs the message loop until the box has shown and gone (answered by `watcher`), then delivers what
        its answer posted. */
    void runUntilAnswered(TestSupport::SystemBoxes::BoxWatcher& watcher)
    {
        // The watcher sets `closed` from its own thread, so it is read atomically. A false result
        // means the wait ended before any box was shown and answered.
        ASSERT_TRUE(TestSupport::pumpMessagesUntil([&] { return watcher.closed.load(); }))
            << "the box was never shown and answered";
        EXPECT_TRUE(watcher.problem.isEmpty()) << watcher.problem;
        // The answer may arrive as a posted message, so it must be delivered before the test reads
        // `answer`.
        ASSERT_TRUE(TestSupport::deliverPostedMessages());
    }

    Orvane::MessageBoxCallback recordAnswer()
    {
        return [this](int index) { answer = index; };
    }

    std::optional<int> answer;
};

TEST_F(SystemMessageBoxes, ButtonIndexesAreOkZeroYesZeroNoOne)
{
    struct Case
    {
        const char* title;
        const char* button;
        int index;
        bool question;
    };
    for (const auto& c : {Case{"Title", "OK", 0, false}, Case{"Big Lead is already exist.", "YES", 0, true},
                          Case{"Big Lead is already exist.", "NO", 1, true}})
    {
        SCOPED_TRACE(c.button);
        answer.reset();
        // The watcher is created before the box is shown, so it is already looking for the title
        // when the box appears.
        TestSupport::SystemBoxes::BoxWatcher watcher(c.title, c.button,
                                                     TestSupport::SystemBoxes::clickInProcess());
        if (c.question)
            Orvane::showOverwritePresetDialog("Big Lead", nullptr, recordAnswer());
        else
            Orvane::showMessageBox(c.title, "Text", nullptr, recordAnswer(),
                                   juce::MessageBoxIconType::InfoIcon);
        runUntilAnswered(watcher);
        EXPECT_EQ(answer, c.index);
        if (c.question)
        {
            EXPECT_TRUE(watcher.texts.contains("Are you sure you want to overwrite this preset?"))
                << watcher.texts;
        }
    }
}

// The framework runs a box that has no callback synchronously on Windows, a modal loop inside the caller
// (a host's menu handler): every box must return first and be answered later, with or without a callback.
TEST_F(SystemMessageBoxes, EveryBoxReturnsBeforeItIsAnswered)
{
    // An empty callback, shared by the cases that pass none.
    const Orvane::MessageBoxCallback none;
    struct Case
    {
        const char* name;
        const char* title;
        const char* button;
        std::function<void()> show;
        const char* text;
    };
    const Case cases[] = {
        {"OK box without a callback", "T", "OK",
         [&] { Orvane::showMessageBox("T", "M", nullptr, none, juce::MessageBoxIconType::WarningIcon); },
         "M"},
        {"question without a callback", "Q", "YES",
         [&] { Orvane::showYesNoDialog("Q", "Sure?", nullptr, none); }, "Sure?"},
        {"the manual-not-found message", "Tonvale Glidra", "OK",
         [] { Orvane::showUserManualNotFoundMessage(nullptr); }, "User Manual not found"},
        {"the newer-version warning", "Future Lead.tgmp", "OK",
         [&] { Orvane::showPresetNewerVersionMessage("Future Lead.tgmp", nullptr, none); },
         "was made using a newer version of Tonvale Glidra"},
        {"OK box with a callback", "C", "OK",
         [this]
         { Orvane::showMessageBox("C", "M", nullptr, recordAnswer(), juce::MessageBoxIconType::InfoIcon); },
         "M"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        answer.reset();
        // Atomic because the watcher's click callback runs on another thread.
        std::atomic<bool> returned{false}, returnedFirst{false};
        TestSupport::SystemBoxes::BoxWatcher watcher(c.title, c.button,
                                                     [&](HWND box, HWND button)
                                                     {
                                                         // Records whether the show call had already returned
                                                         // when the box was found. A box run in a modal loop
                                                         // inside the call is clicked before `returned` is
                                                         // set, so `returnedFirst` stays false.
                                                         returnedFirst = returned.load();
                                                         return TestSupport::SystemBoxes::clickInProcess()(
                                                             box, button);
                                                     });
        c.show();
        returned = true;
        runUntilAnswered(watcher);
        EXPECT_TRUE(returnedFirst) << "the box was shown before the call returned";
        EXPECT_TRUE(watcher.texts.contains(c.text)) << watcher.texts;
    }
    // Only the last case passes a callback, so after the loop `answer` holds that box's OK index.
    EXPECT_EQ(answer, 0) << "the box with a callback answers OK with 0";
}

TEST_F(SystemMessageBoxes, TheNewerVersionWarningEndsWithTheDownloadsAddress)
{
    TestSupport::SystemBoxes::BoxWatcher watcher("Lead.tgmp", "OK",
                                                 TestSupport::SystemBoxes::clickInProcess());
    Orvane::showPresetNewerVersionMessage("Lead.tgmp", nullptr, recordAnswer());
    runUntilAnswered(watcher);
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(watcher.texts.contains("was made using a newer version of Tonvale Glidra\nTo use this preset "
                                       "correctly, please install the newest version from: \n" +
                                       Orvane::downloadsPageUrl))
        << watcher.texts;
}
#endif

TEST(MessageBoxOptions, OptionsCarryTitleIconMessageButtonsAndOwner)
{
    juce::Component owner;
    // The builders can be checked without a display, because the options are only read and never
    // shown.
    const auto ok = Orvane::makeMessageBoxOptions("T", "M", &owner, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ(ok.getTitle(), "T");
    EXPECT_EQ(ok.getMessage(), "M");
    EXPECT_EQ(ok.getIconType(), juce::MessageBoxIconType::WarningIcon);
    ASSERT_EQ(ok.getNumButtons(), 1);
    EXPECT_EQ(ok.getButtonText(0), "OK");
    EXPECT_EQ(ok.getAssociatedComponent(), &owner);

    const auto yesNo = Orvane::makeYesNoOptions("T", "M", nullptr);
    EXPECT_EQ(yesNo.getIconType(), juce::MessageBoxIconType::QuestionIcon);
    ASSERT_EQ(yesNo.getNumButtons(), 2);
    EXPECT_EQ(yesNo.getButtonText(0), "YES");
    EXPECT_EQ(yesNo.getButtonText(1), "NO");
    EXPECT_EQ(yesNo.getAssociatedComponent(), nullptr);
}
} // namespace
