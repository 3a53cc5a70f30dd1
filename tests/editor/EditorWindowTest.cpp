// The editor window: opening sizes, scaling, the controls and their parameters both ways, the step buttons,
// the MIDI-learn messages, this editor's own modal windows, and the settings it keeps.
#include "EditorTestSupport.h"
#include "support/PumpMessagesUntil.h"

#include "editor/AboutBox.h"
#include "editor/TonvaleGlidraAudioProcessorEditor.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace Settings = Orvane::Tonvale::EditorSettings;

namespace
{
using Editor = TonvaleGlidraAudioProcessorEditor;

struct EditorFixture : ::testing::Test
{
    EditorTest::ScopedHome home;
    TonvaleGlidraAudioProcessor processor;

    std::unique_ptr<Editor> open() { return std::make_unique<Editor>(processor); }
};

//==============================================================================
struct OpeningCase
{
    const char* what;
    int storedDefault; // 0: no size stored (the settings file says only that the factory sets were copied)
    float restoredScale;
    int expectedSize;
};

TEST_F(EditorFixture, OpensAtTheDefaultSizeTimesTheRestoredScaleWithinTheLimits)
{
    const OpeningCase cases[] = {
        {"first instance", 0, 1.0f, 650},
        {"dragged to 1000 before", 0, 1000.0f / 650.0f, 1000},
        {"default 919 and scale 1.4138", 919, 1.4138f, 1299},
        {"above the maximum", 919, 2.0f, 1300},
        {"below the minimum", 460, 0.5f, 460},
        {"scale below one half ignored", 0, 0.49f, 650},
        {"scale below one half, stored default", 919, 0.2f, 919},
        {"scale that is no number", 0, std::nanf(""), 650},
        {"infinite scale", 0, INFINITY, 650},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The copy flags set, so that no editor here copies the machine's factory presets.
        if (c.storedDefault != 0)
        {
            ASSERT_TRUE(
                Settings::write({c.storedDefault, c.storedDefault, true, true}, Settings::settingsFile()));
        }
        else
        {
            ASSERT_TRUE(Settings::settingsFile().replaceWithText(
                "<orvanePluginProperty><PresetProperties v100Copied=\"true\" v101Copied=\"true\"/>"
                "</orvanePluginProperty>"));
        }
        processor.uiScale = c.restoredScale;

        auto editor = open();
        EXPECT_EQ(editor->getWidth(), c.expectedSize);
        EXPECT_EQ(editor->getHeight(), c.expectedSize);
        EXPECT_FLOAT_EQ(editor->getUiScale(), (float)c.expectedSize / 650.0f);
        EXPECT_FALSE(processor.settingsPanelVisible.load());
    }
}

TEST_F(EditorFixture, ResizingScalesTheFaceAndIsKeptSquareWithinTheLimits)
{
    auto editor = open();
    ASSERT_NE(editor->effectContainer_, nullptr);
    EXPECT_EQ(editor->effectContainer_->getBounds(), juce::Rectangle<int>(0, 0, 1300, 1300));
    EXPECT_EQ(editor->onSwitch_->getBounds(), juce::Rectangle<int>(893, 1004, 122, 224));
    EXPECT_EQ(editor->pedalPosKnob_->getBounds(), juce::Rectangle<int>(263, 124, 452, 1058));

    for (int size : {1000, 460, 919, 1300})
    {
        SCOPED_TRACE(size);
        editor->setSize(size, size);
        const float scale = (float)size / 650.0f;
        EXPECT_FLOAT_EQ(processor.uiScale.load(), scale);
        EXPECT_EQ(editor->effectContainer_->getTransform(), juce::AffineTransform::scale(scale * 0.5f));
        // The face covers the whole window: its far corner lands on the window's.
        EXPECT_EQ(
            editor->getLocalArea(editor->effectContainer_.get(), juce::Rectangle<int>(0, 0, 1300, 1300)),
            juce::Rectangle<int>(0, 0, size, size));
    }

    // A drag (through the constrainer) keeps the window square and inside 460..1300.
    editor->setBoundsConstrained({0, 0, 2000, 1700});
    EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 1300, 1300));
    editor->setBoundsConstrained({0, 0, 300, 300});
    EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 460, 460));
}

TEST_F(EditorFixture, EveryWidthFrom460To1300ReopensAtThatWidth)
{
    // The scale a window of each width leaves in the processor, and the size the next window opens at
    // from it (default size 650). Gathered, so a fault shows its widths in one line.
    auto editor = open();
    juce::StringArray wrong;
    int checked = 0;
    for (int width = Settings::minimumSize; width <= Settings::maximumSize; ++width, ++checked)
    {
        editor->setSize(width, width);
        const int reopened = Editor::openingSize(Settings::defaultSize, processor.uiScale.load());
        if (reopened != width)
            wrong.add(juce::String(width) + "->" + juce::String(reopened));
    }
    EXPECT_EQ(checked, 841);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " widths: " << wrong.joinIntoString(" ");
}

//==============================================================================
TEST_F(EditorFixture, ControlsFollowTheParametersOnTheNextTick)
{
    auto editor = open();
    struct Row
    {
        const char* parameter;
        float normalised;
        std::function<double()> shown;
        double expected;
    };
    const Row rows[] = {
        {"onBypass", 0.0f, [&] { return editor->onSwitch_->getToggleState() ? 1.0 : 0.0; }, 0.0},
        {"pedalPos", 0.75f, [&] { return editor->pedalPosKnob_->getValue(); }, 0.75},
        {"pitchStart", 49.0f / 49.0f, [&] { return editor->pitchStartKnob_->getValue() * 49.0; }, 49.0},
        {"pitchEnd", 0.0f, [&] { return editor->pitchEndKnob_->getValue() * 49.0; }, 0.0},
        {"wetLevel", 0.25f, [&] { return editor->wetLevelKnob_->getValue(); }, 0.25},
        {"dryLevel", 1.0f, [&] { return editor->dryLevelKnob_->getValue(); }, 1.0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.parameter);
        auto* parameter = processor.getParameterObject(
            [&]
            {
                for (int i = 0; i < TonvaleGlidraAudioProcessor::numParameters; ++i)
                    if (processor.getParameterObject(i)->getName(64) == row.parameter)
                        return i;
                return -1;
            }());
        ASSERT_NE(parameter, nullptr);
        parameter->setValueNotifyingHost(row.normalised);
        EXPECT_TRUE(processor.programValuesChangedFlag.load());
        editor->timerCallback();
        EXPECT_FALSE(processor.programValuesChangedFlag.load()) << "the tick takes the flag";
        EXPECT_NEAR(row.shown(), row.expected, 1e-4);
    }
}

TEST_F(EditorFixture, ControlsSetTheirParameters)
{
    auto editor = open();
    struct Row
    {
        juce::Slider* knob;
        double value;
        std::function<float()> parameter;
        float expected;
    };
    const Row rows[] = {
        {editor->pedalPosKnob_.get(), 0.5, [&] { return processor.pedalPos->get(); }, 0.5f},
        {editor->pitchStartKnob_.get(), 30.0 / 49.0, [&] { return (float)processor.pitchStart->getIndex(); },
         30.0f},
        {editor->pitchEndKnob_.get(), 1.0, [&] { return (float)processor.pitchEnd->getIndex(); }, 49.0f},
        {editor->wetLevelKnob_.get(), 0.8, [&] { return processor.wetLevel->get(); }, 0.8f},
        {editor->dryLevelKnob_.get(), 0.3, [&] { return processor.dryLevel->get(); }, 0.3f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.knob->getName());
        row.knob->setValue(row.value, juce::sendNotificationSync);
        EXPECT_NEAR(row.parameter(), row.expected, 1e-4);
    }

    ASSERT_TRUE(processor.onBypass->get());
    editor->onSwitch_->setToggleState(false, juce::sendNotificationSync);
    editor->onSwitch_->onClick();
    EXPECT_FALSE(processor.onBypass->get());
}

TEST_F(EditorFixture, DoubleClickValuesAndStepButtonsThatStopAtTheEnds)
{
    auto editor = open();
    EXPECT_DOUBLE_EQ(editor->pitchStartKnob_->getDoubleClickReturnValue(), 25.0 / 49.0);
    EXPECT_DOUBLE_EQ(editor->pitchEndKnob_->getDoubleClickReturnValue(), 25.0 / 49.0);
    EXPECT_DOUBLE_EQ(editor->pedalPosKnob_->getDoubleClickReturnValue(), 0.0);
    EXPECT_DOUBLE_EQ(editor->wetLevelKnob_->getDoubleClickReturnValue(), 0.5);
    EXPECT_DOUBLE_EQ(editor->dryLevelKnob_->getDoubleClickReturnValue(), 0.5);

    struct Step
    {
        juce::AudioParameterChoice* parameter;
        juce::Button* button;
        int from;
        int expected;
    };
    const Step steps[] = {
        {processor.pitchStart, editor->pitchStartIncButton_.get(), 49, 49},
        {processor.pitchStart, editor->pitchStartIncButton_.get(), 24, 25},
        {processor.pitchStart, editor->pitchStartDecButton_.get(), 0, 0},
        {processor.pitchStart, editor->pitchStartDecButton_.get(), 1, 0},
        {processor.pitchEnd, editor->pitchEndIncButton_.get(), 49, 49},
        {processor.pitchEnd, editor->pitchEndIncButton_.get(), 37, 38},
        {processor.pitchEnd, editor->pitchEndDecButton_.get(), 0, 0},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.button->getName() + " from " + juce::String(s.from));
        *s.parameter = s.from;
        editor->timerCallback();
        s.button->onClick();
        EXPECT_EQ(s.parameter->getIndex(), s.expected);
    }

    // Two clicks before the next tick step once: the buttons read the knob.
    *processor.pitchStart = 10;
    editor->timerCallback();
    editor->pitchStartIncButton_->onClick();
    editor->pitchStartIncButton_->onClick();
    EXPECT_EQ(processor.pitchStart->getIndex(), 11);
}

//==============================================================================
TEST_F(EditorFixture, MidiLearnMessagesBecomeLearnAndClearRequests)
{
    processor.prepareToPlay(48000.0, 512);
    auto editor = open();
    struct Case
    {
        const char* message;
        int learnSlot;   // -1: no learn starts
        int clearedSlot; // -1: no mapping cleared
    };
    const Case cases[] = {
        {"Orvane4StateButton3PDTMidiLearn midiLearn paramName:onSwitch_", 0, -1},
        {"OrvaneKnobMidiLearn midiLearn paramName:pedalPosKnob_", 1, -1},
        {"Orvane4StateButton3PDTMidiLearn midiClear paramName:onSwitch_", -1, 0},
        {"OrvaneKnobMidiLearn midiClear paramName:pedalPosKnob_", -1, 1},
        {"Orvane4StateButton3PDTMidiLearn midiLearn paramName:pedalPosKnob_", -1, -1},
        {"OrvaneKnobMidiLearn midiClear paramName:onSwitch_", -1, -1},
        {"OrvaneKnobMidiLearn midiLearn paramName:", -1, -1},
        {"OrvaneKnobMidiLearn midiLearn", -1, -1},
        {"orvaneknobmidilearn midiLearn paramName:pedalPosKnob_", -1, -1},
        {"OrvaneKnobMidiLearn midiForget paramName:pedalPosKnob_", -1, -1},
        {"", -1, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        TonvaleGlidraAudioProcessor fresh;
        fresh.prepareToPlay(48000.0, 512);
        Editor e(fresh);
        e.actionListenerCallback(c.message);

        // A block with controller 11 on channel 1 is what a learn takes up.
        juce::AudioBuffer<float> buffer(2, 512);
        buffer.clear();
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 11, 20), 0);
        fresh.processBlock(buffer, midi);

        for (int slot = 0; slot < 2; ++slot)
        {
            MidiMapping expected{false, 0, -1};
            if (slot == c.learnSlot)
                expected = {false, 1, 11};
            if (slot == c.clearedSlot)
                expected = {false, 0, 128};
            EXPECT_EQ(fresh.getMidiMapping(slot), expected) << "slot " << slot;
        }
    }
}

//==============================================================================
TEST_F(EditorFixture, ResizeEndsOnlyThisEditorsOwnModalWindows)
{
    auto mine = open();
    TonvaleGlidraAudioProcessor otherProcessor;
    auto other = std::make_unique<Editor>(otherProcessor);

    juce::Component myBox, othersBox, stranger;
    mine->adoptModalWindow(myBox);
    other->adoptModalWindow(othersBox);
    for (auto* c : {&myBox, &othersBox, &stranger})
        c->enterModalState(false);
    ASSERT_TRUE(myBox.isCurrentlyModal(false));

    mine->setSize(919, 919);
    EXPECT_FALSE(myBox.isCurrentlyModal(false)) << "resizing closes this editor's box";
    EXPECT_TRUE(othersBox.isCurrentlyModal(false)) << "another instance's box stays";
    EXPECT_TRUE(stranger.isCurrentlyModal(false));

    other.reset();
    EXPECT_FALSE(othersBox.isCurrentlyModal(false)) << "closing an editor ends its own boxes";
    EXPECT_TRUE(stranger.isCurrentlyModal(false));
    stranger.exitModalState(0);
    TestSupport::deliverPostedMessages();
}

/** The modal window the last call opened (the framework's newest modal component). */
juce::Component* newestModal()
{
    auto& manager = *juce::ModalComponentManager::getInstance();
    return manager.getNumModalComponents() > 0 ? manager.getModalComponent(0) : nullptr;
}

/** A right-button event on a control, as the framework delivers it. */
juce::MouseEvent rightButtonEvent(juce::Component& c)
{
    const juce::Point<float> pos(10.0f, 10.0f);
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), pos,
                            juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier),
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, pos,
                            now, 1, false);
}

/** A right-button press on a control (the pedal's MIDI-learn menu opens on it). */
void rightPress(juce::Component& c)
{
    c.mouseDown(rightButtonEvent(c));
}

/** A right-button release on a control (the foot switch's MIDI-learn menu opens on it). */
void rightRelease(juce::Component& c)
{
    c.mouseUp(rightButtonEvent(c));
}

TEST_F(EditorFixture, ResizeEndsThisEditorsOwnMenusAndLeavesAnotherInstancesOpen)
{
    SKIP_WITHOUT_DISPLAY();
    struct Case
    {
        const char* what;
        std::function<void(Editor&)> open;
    };
    const Case cases[] = {
        {"options menu", [](Editor& e) { e.topPanel_->getMenu().showPresetMenu(); }},
        {"preset list", [](Editor& e) { e.topPanel_->getPresetList().getComboBox().showPopup(); }},
        {"MIDI-learn menu", [](Editor& e) { rightPress(*e.pedalPosKnob_); }},
    };
    TonvaleGlidraAudioProcessor otherProcessor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both open at 650, so each resize below is a change of size.
        processor.uiScale = otherProcessor.uiScale = 1.0f;
        auto mine = open();
        auto other = std::make_unique<Editor>(otherProcessor);
        mine->addToDesktop(0);
        other->addToDesktop(0);

        // Checked at once, before any message: the menus end by the editor's rule, not by the window
        // system's or their own polling.
        c.open(*mine);
        juce::Component::SafePointer<juce::Component> myMenu(newestModal());
        c.open(*other);
        juce::Component::SafePointer<juce::Component> othersMenu(newestModal());
        ASSERT_TRUE(myMenu != nullptr && othersMenu != nullptr && myMenu != othersMenu);
        ASSERT_TRUE(myMenu->isCurrentlyModal(false));

        mine->setSize(919, 919);
        EXPECT_FALSE(myMenu != nullptr && myMenu->isCurrentlyModal(false)) << "the editor's own resize";
        EXPECT_TRUE(othersMenu != nullptr && othersMenu->isCurrentlyModal(false)) << "another instance's";

        other->setSize(700, 700);
        EXPECT_FALSE(othersMenu != nullptr && othersMenu->isCurrentlyModal(false));
        // An ended menu's window is deleted in a posted message.
        TestSupport::pumpMessagesUntil([&] { return myMenu == nullptr && othersMenu == nullptr; });
        EXPECT_EQ(myMenu, nullptr) << "an ended menu's window goes";
        EXPECT_EQ(othersMenu, nullptr);
    }
}

TEST_F(EditorFixture, TheProductsLookStaysTheDefaultWhileAnyEditorIsOpenWhicheverClosesFirst)
{
    // What menus shown without a target (the MIDI-learn menus) and the message boxes are drawn with.
    const auto defaultMenuBackground = []
    { return juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::PopupMenu::backgroundColourId); };
    const juce::Colour productMenu{0xff171717};
    TonvaleGlidraAudioProcessor otherProcessor;
    for (const bool lastOpenedClosesFirst : {true, false})
    {
        SCOPED_TRACE(lastOpenedClosesFirst ? "the editor opened last closes first"
                                           : "the first closes first");
        auto first = open();
        auto second = std::make_unique<Editor>(otherProcessor);
        EXPECT_EQ(defaultMenuBackground(), productMenu);
        (lastOpenedClosesFirst ? second : first).reset();
        EXPECT_EQ(defaultMenuBackground(), productMenu) << "the default lapsed with the closed editor";
        EXPECT_NE(dynamic_cast<Orvane::LookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
        first.reset();
        second.reset();
        EXPECT_NE(defaultMenuBackground(), productMenu) << "no editor open: the framework's own look";
    }
}

TEST_F(EditorFixture, OwnDesktopWindowsAreItsWindowItsMenusWithTheirSubMenusAndItsBoxes)
{
    // The windows whose repaints the plug-in's GUI object hands on: this editor's, never another instance's.
    SKIP_WITHOUT_DISPLAY();
    processor.uiScale = 1.0f;
    auto mine = open();
    TonvaleGlidraAudioProcessor otherProcessor;
    auto other = std::make_unique<Editor>(otherProcessor);
    mine->addToDesktop(0);
    other->addToDesktop(0);

    mine->topPanel_->getMenu().showPresetMenu();
    juce::Component::SafePointer<juce::Component> myMenu(newestModal());
    ASSERT_NE(myMenu, nullptr);
    // The framework opens a sub-menu later, as a window of its own: "User Interface Size", the sixth item,
    // by the keys a person would use.
    for (int item = 0; item < 6; ++item)
        myMenu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    myMenu->keyPressed(juce::KeyPress(juce::KeyPress::rightKey));
    juce::Component::SafePointer<juce::Component> mySubMenu(newestModal());
    ASSERT_TRUE(mySubMenu != nullptr && mySubMenu != myMenu && mySubMenu->isOnDesktop());
    // Another instance's menu opened after it sits above it among the modal windows.
    other->topPanel_->getPresetList().getComboBox().showPopup();
    juce::Component::SafePointer<juce::Component> othersMenu(newestModal());
    ASSERT_TRUE(othersMenu != nullptr && othersMenu != mySubMenu);
    Orvane::Tonvale::About::launchAboutBox(mine.get(), false);
    juce::Component::SafePointer<juce::Component> myBox(newestModal());
    ASSERT_TRUE(myBox != nullptr && myBox->isOnDesktop());

    const auto sorted = [](juce::Array<juce::Component*> windows)
    {
        windows.sort();
        return std::vector<juce::Component*>(windows.begin(), windows.end());
    };
    EXPECT_EQ(sorted(mine->getOwnDesktopWindows()),
              sorted({mine.get(), myMenu.getComponent(), mySubMenu.getComponent(), myBox.getComponent()}));
    EXPECT_EQ(sorted(other->getOwnDesktopWindows()), sorted({other.get(), othersMenu.getComponent()}));

    juce::PopupMenu::dismissAllActiveMenus();
    other.reset();
    mine.reset(); // and its About box with it
    TestSupport::deliverPostedMessages(3);
}

TEST_F(EditorFixture, EveryWindowTheEditorCanShowIsAmongItsOwnAndNoneOfAnothers)
{
    // Under wine a desktop window left out of getOwnDesktopWindows never repaints after its first frame, so
    // each kind of window the editor shows is opened here, one at a time, and every desktop window that
    // appears must be this editor's and not another instance's. (Message boxes and the Save As chooser are
    // the system's own on Windows, drawn by it, and not the framework's windows there.)
    SKIP_WITHOUT_DISPLAY();
    processor.uiScale = 1.0f;
    const auto presets = TonvaleGlidraAudioProcessor::getUserPresetFolder();
    ASSERT_TRUE(presets.getChildFile("Sub").createDirectory());
    ASSERT_TRUE(presets.getChildFile("Sub/Inner.tgmp").replaceWithText("<p/>"));
    ASSERT_TRUE(presets.getChildFile("Top.tgmp").replaceWithText("<p/>"));
    auto mine = open();
    TonvaleGlidraAudioProcessor otherProcessor;
    auto other = std::make_unique<Editor>(otherProcessor);
    mine->addToDesktop(0);
    other->addToDesktop(0);

    const auto keys = [](std::initializer_list<int> codes)
    {
        for (int code : codes)
            if (auto* menu = newestModal())
                menu->keyPressed(juce::KeyPress(code));
    };
    const int down = juce::KeyPress::downKey, right = juce::KeyPress::rightKey;
    struct Case
    {
        const char* what;
        std::function<void(Editor&)> open;
        int newWindows;
    };
    const Case cases[] = {
        {"the options menu", [](Editor& e) { e.topPanel_->getMenu().showPresetMenu(); }, 1},
        {"the options menu with its size sub-menu",
         [&](Editor& e)
         {
             e.topPanel_->getMenu().showPresetMenu();
             keys({down, down, down, down, down, down, right});
         },
         2},
        {"the preset list", [](Editor& e) { e.topPanel_->getPresetList().getComboBox().showPopup(); }, 1},
        {"the preset list with a folder's sub-menu",
         [&](Editor& e)
         {
             e.topPanel_->getPresetList().getComboBox().showPopup();
             keys({down, right});
         },
         2},
        {"the foot switch's MIDI-learn menu", [](Editor& e) { rightRelease(*e.onSwitch_); }, 1},
        {"the pedal's MIDI-learn menu", [](Editor& e) { rightPress(*e.pedalPosKnob_); }, 1},
        {"the About box", [](Editor& e) { Orvane::Tonvale::About::launchAboutBox(&e, false); }, 1},
    };
    const auto desktopWindows = []
    {
        std::vector<juce::Component*> windows;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            windows.push_back(desktop.getComponent(i));
        return windows;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto before = desktopWindows();
        c.open(*mine);
        // Each window is a desktop window from the moment it opens (a sub-menu from the key that opens it).
        std::vector<juce::Component*> added;
        for (auto* window : desktopWindows())
            if (std::find(before.begin(), before.end(), window) == before.end())
                added.push_back(window);
        EXPECT_EQ((int)added.size(), c.newWindows);
        const auto own = mine->getOwnDesktopWindows();
        const auto others = other->getOwnDesktopWindows();
        for (auto* window : added)
        {
            EXPECT_TRUE(own.contains(window)) << window->getName() << " is left out of the editor's windows";
            EXPECT_FALSE(others.contains(window)) << window->getName() << " is counted as another instance's";
        }
        juce::PopupMenu::dismissAllActiveMenus();
        mine->dismissOwnModalComponents();
        // An ended menu's or box's window is deleted in a posted message.
        ASSERT_TRUE(TestSupport::pumpMessagesUntil([&] { return desktopWindows() == before; }))
            << "the windows did not close";
    }
}

TEST_F(EditorFixture, ClosingWritesTheSettingsAndANewEditorReadsThem)
{
    // The home's settings file: the default size, the factory sets copied.
    ASSERT_EQ(Settings::read(Settings::settingsFile()), (Settings::Values{650, 650, true, true}));
    {
        auto editor = open();
        editor->defaultWidth = editor->defaultHeight = 919;
    }
    EXPECT_EQ(Settings::read(Settings::settingsFile()), (Settings::Values{919, 919, true, true}));

    TonvaleGlidraAudioProcessor fresh;
    Editor next(fresh);
    EXPECT_EQ(next.defaultWidth, 919);
    EXPECT_EQ(next.getWidth(), 919) << "a new instance opens at the stored default";
}

TEST_F(EditorFixture, ADefaultSetInOneEditorOutlivesAnotherClosingAndAnUnchangedEditorWritesNothing)
{
    namespace Menu = Orvane::Tonvale::Menu;
    const auto file = Settings::settingsFile();
    ASSERT_EQ(Settings::read(file), (Settings::Values{650, 650, true, true}));

    // Two instances' editors: the first opened reads 650, the second stores 919 as the default; the first
    // closing afterwards must not put its 650 back.
    TonvaleGlidraAudioProcessor firstProcessor;
    auto first = std::make_unique<Editor>(firstProcessor);
    {
        auto second = open();
        second->topPanel_->getMenu().handleMenuCommand(Menu::resizeLargeItem);
        second->topPanel_->getMenu().handleMenuCommand(Menu::setDefaultSizeItem);
        EXPECT_EQ(Settings::read(file), (Settings::Values{919, 919, true, true}));
    }
    first.reset();
    EXPECT_EQ(Settings::read(file), (Settings::Values{919, 919, true, true}))
        << "the editor opened before the default was set wrote its old values over it";

    // An editor that changes nothing leaves the file as it is, to the byte (here a hand-written one).
    const juce::String handWritten = "<orvanePluginProperty><PluginProperties defaultWidth=\"919\" "
                                     "defaultHeight=\"919\"/><PresetProperties v100Copied=\"true\" "
                                     "v101Copied=\"true\"/></orvanePluginProperty>";
    ASSERT_TRUE(file.replaceWithText(handWritten));
    {
        TonvaleGlidraAudioProcessor fresh;
        Editor unchanged(fresh);
        EXPECT_EQ(unchanged.getWidth(), 919);
    }
    EXPECT_EQ(file.loadFileAsString(), handWritten) << "an editor with nothing changed rewrote the file";

    // Choosing the size this editor read as the default still stores it over one set since elsewhere.
    {
        TonvaleGlidraAudioProcessor other;
        Editor reader(other);
        ASSERT_TRUE(Settings::write({700, 700, true, true}, file));
        reader.topPanel_->getMenu().handleMenuCommand(Menu::setDefaultSizeItem);
        EXPECT_EQ(Settings::read(file), (Settings::Values{919, 919, true, true}));
    }
}

TEST_F(EditorFixture, AFactorySetCopiedByOneEditorStaysCopiedWhenAnEarlierOneCloses)
{
    // The first editor opens while there is no factory set (nothing to copy, the flags stay clear); the
    // set appears, a second editor copies it and records it. The first one closing must keep that record,
    // or the next editor copies the set again over presets the user has since deleted.
    ASSERT_TRUE(Settings::settingsFile().deleteFile());
    const auto factory = home.folder().getChildFile("factory");
    Settings::setFactoryPresetFolderForTesting(factory);
    struct PutBack
    {
        ~PutBack() { Settings::setFactoryPresetFolderForTesting(EditorTest::emptyFactoryFolder()); }
    } putBack;

    TonvaleGlidraAudioProcessor firstProcessor;
    auto first = std::make_unique<Editor>(firstProcessor);
    ASSERT_TRUE(factory.getChildFile("Ver.1.0.0").createDirectory());
    ASSERT_TRUE(factory.getChildFile("Ver.1.0.0/01. Up 1 Oct.tgmp").replaceWithText("factory"));
    {
        auto second = open();
        EXPECT_TRUE(Settings::userPresetFolder().getChildFile("01. Up 1 Oct.tgmp").existsAsFile());
    }
    EXPECT_TRUE(Settings::read(Settings::settingsFile()).v100Copied);
    first.reset();
    EXPECT_TRUE(Settings::read(Settings::settingsFile()).v100Copied)
        << "the editor opened before the copy wrote its clear flag over the record";
}

TEST_F(EditorFixture, PaintsTheFaceAtEverySize)
{
    auto editor = open();
    for (int size : {460, 650, 1300})
    {
        SCOPED_TRACE(size);
        editor->setSize(size, size);
        const auto image = editor->createComponentSnapshot(editor->getLocalBounds());
        ASSERT_EQ(image.getWidth(), size);
        // The face image reaches every corner; a window painted only in its black background would not
        // differ from black anywhere.
        int nonBlack = 0;
        for (int y = 0; y < size; y += 7)
            for (int x = 0; x < size; x += 7)
                nonBlack += (image.getPixelAt(x, y).getPerceivedBrightness() > 0.05f) ? 1 : 0;
        EXPECT_GT(nonBlack, (size / 7) * (size / 7) / 4);
    }
}

#if !defined(_WIN32)
TEST_F(EditorFixture, NamedPipesWhereItsFilesAreExpectedAreRefusedAtOnce)
{
    // A named pipe as the settings file, as the initial preset and as a listed preset: opening one for
    // reading waits for a writer that never comes. The editor opens all the same (this test returns), with
    // the default size, lists the pipes like any other file and reads nothing from them; choosing one loads
    // nothing. Closing with nothing changed leaves the pipe alone; a default stored later replaces it with
    // a file. With no settings file to read, the editor copies the factory sets: the tests' factory folder
    // is empty, so the list holds the test's presets alone whatever the machine has installed.
    const auto presets = Settings::userPresetFolder();
    ASSERT_TRUE(presets.createDirectory());
    const auto settings = Settings::settingsFile();
    ASSERT_TRUE(settings.deleteFile());
    for (const auto& pipe : {settings, presets.getChildFile("Init.tgmp"), presets.getChildFile("Pipe.tgmp")})
        ASSERT_EQ(::mkfifo(pipe.getFullPathName().toRawUTF8(), 0600), 0) << pipe.getFullPathName();
    {
        TonvaleGlidraAudioProcessor writer;
        *writer.wetLevel = 0.25f;
        ASSERT_TRUE(writer.writePresetFile(presets.getChildFile("Real.tgmp")));
    }
    *processor.wetLevel = 0.75f;
    const auto isPipe = [&settings]
    {
        struct stat status
        {
        };
        return ::lstat(settings.getFullPathName().toRawUTF8(), &status) == 0 && S_ISFIFO(status.st_mode);
    };

    {
        auto editor = open();
        EXPECT_EQ(editor->defaultWidth, Settings::defaultSize);
        EXPECT_EQ(editor->getWidth(), Settings::defaultSize);
        auto& list = editor->topPanel_->getPresetList();
        for (const auto* name : {"Init.tgmp", "Pipe.tgmp", "Real.tgmp"})
            ASSERT_TRUE(list.presetFiles.contains(presets.getChildFile(name))) << name;
        ASSERT_EQ(list.presetFiles.size(), 3)
            << "the test's own presets, the pipes listed like any other file";
        EXPECT_EQ(list.getComboBox().getText(), "Init") << "the initial preset is shown, unmarked";

        list.loadPresetAtIndex(list.presetFiles.indexOf(presets.getChildFile("Pipe.tgmp")));
        EXPECT_FLOAT_EQ(processor.wetLevel->get(), 0.75f);
        list.refreshPresetList();
        EXPECT_EQ(list.getComboBox().getText(), "Pipe");
        list.loadPresetAtIndex(list.presetFiles.indexOf(presets.getChildFile("Real.tgmp")));
        EXPECT_FLOAT_EQ(processor.wetLevel->get(), 0.25f);
    }
    EXPECT_TRUE(isPipe()) << "an editor with nothing changed wrote the settings file";

    {
        auto editor = open();
        editor->topPanel_->getMenu().handleMenuCommand(Orvane::Tonvale::Menu::setDefaultSizeItem);
    }
    EXPECT_TRUE(settings.existsAsFile());
    EXPECT_FALSE(isPipe());
    const auto written = Settings::read(settings);
    EXPECT_EQ(written.defaultWidth, Settings::defaultSize);
    EXPECT_EQ(written.defaultHeight, Settings::defaultSize);
}
#endif
} // namespace
