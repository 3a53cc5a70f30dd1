#include "WidgetsTestSupport.h"
#include "support/PumpMessagesUntil.h"

#include "widgets/MidiLearnWidgets.h"

#include <memory>

namespace
{
struct MessageCollector : juce::ActionListener
{
    void actionListenerCallback(const juce::String& message) override { messages.add(message); }
    juce::StringArray messages;
};

TEST(MidiLearnMenu, OffersExactlyLearnAndClear)
{
    const auto menu = Orvane::createMidiLearnMenu();
    juce::StringArray seen;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            seen.add("-");
        else
        {
            seen.add(juce::String(item.itemID) + ":" + item.text);
            EXPECT_TRUE(item.isEnabled);
            EXPECT_FALSE(item.isTicked);
        }
    }
    EXPECT_EQ(seen, juce::StringArray({"1:Learn", "-", "2:Clear Controllers"}));
}

TEST(MidiLearnMenu, ResultsBroadcastTheExactMessages)
{
    struct Case
    {
        bool knob;
        const char* name;
        int result;
        const char* message; // nullptr: nothing is sent
    };
    const Case cases[] = {
        {false, "onSwitch_", 1, "Orvane4StateButton3PDTMidiLearn midiLearn paramName:onSwitch_"},
        {false, "onSwitch_", 2, "Orvane4StateButton3PDTMidiLearn midiClear paramName:onSwitch_"},
        {false, "onSwitch_", 0, nullptr},
        {false, "onSwitch_", 3, nullptr},
        {false, "", 1, "Orvane4StateButton3PDTMidiLearn midiLearn paramName:"},
        {true, "pedalPosKnob_", 1, "OrvaneKnobMidiLearn midiLearn paramName:pedalPosKnob_"},
        {true, "pedalPosKnob_", 2, "OrvaneKnobMidiLearn midiClear paramName:pedalPosKnob_"},
        {true, "pedalPosKnob_", 0, nullptr},
        {true, "", 2, "OrvaneKnobMidiLearn midiClear paramName:"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.name) + " result " + juce::String(c.result));
        MessageCollector collector;
        if (c.knob)
        {
            OrvaneKnobMidiLearn knob(c.name);
            knob.addActionListener(&collector);
            OrvaneKnobMidiLearn::midiLearnMenuCallback(c.result, &knob);
            ASSERT_TRUE(TestSupport::deliverPostedMessages()); // action messages are posted
            knob.removeActionListener(&collector);
        }
        else
        {
            Orvane4StateButton3PDTMidiLearn button(c.name);
            button.addActionListener(&collector);
            Orvane4StateButton3PDTMidiLearn::midiLearnMenuCallback(c.result, &button);
            ASSERT_TRUE(TestSupport::deliverPostedMessages()); // action messages are posted
            button.removeActionListener(&collector);
        }
        if (c.message == nullptr)
            EXPECT_TRUE(collector.messages.isEmpty()) << collector.messages.joinIntoString("|");
        else
            EXPECT_EQ(collector.messages, juce::StringArray(c.message));
    }
}

TEST(MidiLearnMenu, ResultAfterTheWidgetIsGoneDoesNothing)
{
    // Handlers bound the way the widgets bind them. A live widget gets its message through the binding...
    MessageCollector collector;
    OrvaneKnobMidiLearn live("pedalPosKnob_");
    live.addActionListener(&collector);
    std::unique_ptr<juce::ModalComponentManager::Callback> liveCallback(
        juce::ModalCallbackFunction::forComponent(&OrvaneKnobMidiLearn::midiLearnMenuCallback, &live));
    liveCallback->modalStateFinished(2);
    ASSERT_TRUE(TestSupport::deliverPostedMessages());
    EXPECT_EQ(collector.messages, juce::StringArray("OrvaneKnobMidiLearn midiClear paramName:pedalPosKnob_"));

    // ...while widgets that died before the result came send nothing and touch nothing (the address
    // sanitizer build would catch a use of the dead widget).
    auto button = std::make_unique<Orvane4StateButton3PDTMidiLearn>("onSwitch_");
    button->addActionListener(&collector);
    std::unique_ptr<juce::ModalComponentManager::Callback> buttonCallback(
        juce::ModalCallbackFunction::forComponent(&Orvane4StateButton3PDTMidiLearn::midiLearnMenuCallback,
                                                  button.get()));
    auto knob = std::make_unique<OrvaneKnobMidiLearn>("pedalPosKnob_");
    knob->addActionListener(&collector);
    std::unique_ptr<juce::ModalComponentManager::Callback> knobCallback(
        juce::ModalCallbackFunction::forComponent(&OrvaneKnobMidiLearn::midiLearnMenuCallback, knob.get()));

    button.reset();
    knob.reset();
    buttonCallback->modalStateFinished(1);
    knobCallback->modalStateFinished(2);
    ASSERT_TRUE(TestSupport::deliverPostedMessages());
    EXPECT_EQ(collector.messages.size(), 1);
    live.removeActionListener(&collector);
}

juce::MouseEvent makeClick(juce::Component& c, juce::ModifierKeys mods)
{
    const juce::Point<float> pos(5.0f, 5.0f);
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, pos,
                            now, 1, false);
}

/** Finds the open menu window among the desktop's components. The tests drive it with the keyboard at
    once: on a bare X server without a window manager no window gets focus, and the framework closes
    menus of an unfocused application on its next mouse poll. */
juce::Component* findMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent(i); c != nullptr && c->isVisible() && c->getName() == "menu")
            return c;
    return nullptr;
}

TEST(MidiLearnWidgets, LeftClickTogglesTheFootSwitchAndOpensNoMenu)
{
    MessageCollector collector;
    Orvane4StateButton3PDTMidiLearn button("onSwitch_");
    button.setBounds(0, 0, 40, 60);
    button.setVisible(true); // the framework button takes presses only while visible
    button.addActionListener(&collector);

    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    for (bool expected : {true, false})
    {
        SCOPED_TRACE(expected);
        button.mouseDown(makeClick(button, left));
        EXPECT_TRUE(button.isDown()); // the press reaches the framework button
        button.mouseUp(makeClick(button, left));
        EXPECT_EQ(button.getToggleState(), expected);
        EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus());
    }
    ASSERT_TRUE(TestSupport::deliverPostedMessages());
    EXPECT_TRUE(collector.messages.isEmpty());
    button.removeActionListener(&collector);
}

TEST(MidiLearnWidgets, RightClickOnTheFootSwitchOpensTheMenuOnRelease)
{
    SKIP_WITHOUT_DISPLAY();
    MessageCollector collector;
    Orvane4StateButton3PDTMidiLearn button("onSwitch_");
    button.setBounds(0, 0, 40, 60);
    button.addActionListener(&collector);

    const auto right = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);
    button.mouseDown(makeClick(button, right));
    EXPECT_FALSE(button.getToggleState());
    EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus()); // nothing open after the press

    button.mouseUp(makeClick(button, right));
    EXPECT_FALSE(button.getToggleState());

    // Choose the first item with the keyboard: the learn message arrives.
    auto* menu = findMenuWindow();
    ASSERT_NE(menu, nullptr);
    menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    // The choice reaches the widget once the menu has left its modal state, and its message is posted.
    ASSERT_TRUE(TestSupport::deliverPostedMessages(3));
    EXPECT_EQ(collector.messages,
              juce::StringArray("Orvane4StateButton3PDTMidiLearn midiLearn paramName:onSwitch_"));
    button.removeActionListener(&collector);
}

TEST(MidiLearnWidgets, RightPressOnTheKnobOpensTheMenuAtOnceWithoutMovingIt)
{
    SKIP_WITHOUT_DISPLAY();
    MessageCollector collector;
    OrvaneKnobMidiLearn knob("pedalPosKnob_");
    knob.setBounds(0, 0, 40, 60);
    knob.setValue(0.25, juce::dontSendNotification);
    knob.addActionListener(&collector);

    knob.mouseDown(makeClick(knob, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));
    EXPECT_EQ(knob.getValue(), 0.25);

    // Dismissing the menu sends nothing.
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus());
    ASSERT_TRUE(TestSupport::deliverPostedMessages(3));
    EXPECT_TRUE(collector.messages.isEmpty());

    // Open it again and choose the second item.
    knob.mouseDown(makeClick(knob, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));
    auto* menu = findMenuWindow();
    ASSERT_NE(menu, nullptr);
    menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    // The choice reaches the widget once the menu has left its modal state, and its message is posted.
    ASSERT_TRUE(TestSupport::deliverPostedMessages(3));
    EXPECT_EQ(collector.messages, juce::StringArray("OrvaneKnobMidiLearn midiClear paramName:pedalPosKnob_"));
    EXPECT_EQ(knob.getValue(), 0.25);
    knob.removeActionListener(&collector);
}

TEST(MidiLearnWidgets, WidgetDeletedWhileItsMenuIsOpenSendsNothing)
{
    SKIP_WITHOUT_DISPLAY();
    MessageCollector collector;
    auto knob = std::make_unique<OrvaneKnobMidiLearn>("pedalPosKnob_");
    knob->setBounds(0, 0, 40, 60);
    knob->addActionListener(&collector);
    knob->mouseDown(makeClick(*knob, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));
    knob.reset();

    auto* menu = findMenuWindow();
    ASSERT_NE(menu, nullptr);
    menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    // The choice reaches the widget once the menu has left its modal state, and its message is posted.
    ASSERT_TRUE(TestSupport::deliverPostedMessages(3));
    EXPECT_TRUE(collector.messages.isEmpty());
    EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus());
}
} // namespace
