#include "WidgetsTestSupport.h"
#include "support/PumpMessagesUntil.h"

#include "widgets/MessageBoxes.h"

#include <optional>

namespace
{
/** Records what the framework is asked to show; the box itself is the framework's. */
struct RecordingLookAndFeel : juce::LookAndFeel_V4
{
    juce::AlertWindow* createAlertWindow(const juce::String& title, const juce::String& message,
                                         const juce::String& button1, const juce::String& button2,
                                         const juce::String& button3, juce::MessageBoxIconType icon,
                                         int numButtons, juce::Component* associated) override
    {
        shown = Shown{title, message, {}, icon, associated};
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
    std::optional<Shown> shown;
};

class MessageBoxes : public ::testing::Test
{
protected:
    void SetUp() override
    {
#if defined(_WIN32)
        // Windows shows the system's own message box, which waits for a person to click it; the
        // framework draws the box (and these checks read it) on the other platforms only.
        GTEST_SKIP() << "the system's own message box on Windows: checked on Linux";
#endif
        SKIP_WITHOUT_DISPLAY();
        juce::LookAndFeel::setDefaultLookAndFeel(&lnf);
    }

    void TearDown() override
    {
        while (auto* box = currentBox())
            box->exitModalState(0);
        TestSupport::deliverPostedMessages();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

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
        box->triggerButtonClick(buttonText);
        // The click arrives as a message, and the callback runs once the box has left its modal state.
        TestSupport::pumpMessagesUntil([] { return currentBox() == nullptr; });
        TestSupport::deliverPostedMessages();
        EXPECT_EQ(currentBox(), nullptr) << "the box is still open";
        return answer;
    }

    Orvane::MessageBoxCallback recordAnswer()
    {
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
        lnf.shown.reset();
        c.show();
        TestSupport::pumpMessagesUntil([&] { return lnf.shown.has_value(); });
        ASSERT_TRUE(lnf.shown.has_value());
        EXPECT_EQ(lnf.shown->title, c.title);
        EXPECT_EQ(lnf.shown->message, c.message);
        EXPECT_EQ(lnf.shown->buttons, juce::StringArray("OK"));
        EXPECT_EQ(lnf.shown->icon, c.icon);
        EXPECT_EQ(lnf.shown->associated, c.associated);
        click("OK"); // closing a box without a callback has no effect
    }
}

TEST_F(MessageBoxes, OkGivesButtonIndexZero)
{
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
    Orvane::showYesNoDialog("Q", "Sure?", nullptr, {});
    EXPECT_FALSE(click("YES").has_value());
    Orvane::showMessageBox("T", "M", nullptr, {}, juce::MessageBoxIconType::WarningIcon);
    EXPECT_FALSE(click("OK").has_value());
}

TEST(MessageBoxOptions, OptionsCarryTitleIconMessageButtonsAndOwner)
{
    juce::Component owner;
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
