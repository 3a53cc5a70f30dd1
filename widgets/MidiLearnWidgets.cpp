/*
 * Gives both MIDI-learn widgets one right-click path. showMidiLearnMenu passes a builder to
 * openMenuFor, and the builder shows a fresh menu asynchronously with the class's static
 * midiLearnMenuCallback as its result handler. That handler calls sendMidiLearnMessage, which
 * broadcasts the class's learn or clear head followed by the component name. The templates read
 * learnHead, clearHead and midiLearnMenuCallback from the widget's own class, so each class sends
 * its own message heads.
 */
#include "widgets/MidiLearnWidgets.h"

#include "widgets/MenuOpener.h"

namespace Orvane
{
juce::PopupMenu createMidiLearnMenu()
{
    juce::PopupMenu menu;
    menu.addItem(1, "Learn", true, false);
    menu.addSeparator();
    menu.addItem(2, "Clear Controllers", true, false);
    return menu;
}
} // namespace Orvane

namespace
{
template <typename Widget> void sendMidiLearnMessage(int result, Widget* widget)
{
    if (widget == nullptr)
        return;

    // A dismissed menu yields 0, which matches neither item and sends nothing.
    if (result == 1)
        widget->sendActionMessage(juce::String(Widget::learnHead) + widget->getName());
    else if (result == 2)
        widget->sendActionMessage(juce::String(Widget::clearHead) + widget->getName());
}

/** Shows the menu at the mouse with the framework's default look-and-feel; the result handler learns
    whether the widget still exists. The menu is marked as the widget's, so that the window holding the
    widget can end it. */
template <typename Widget> void showMidiLearnMenuFor(Widget* widget)
{
    Orvane::openMenuFor(*widget,
                        [widget]
                        {
                            // forComponent hands the widget to the handler through a pointer that
                            // becomes null if the widget is deleted while the menu is open.
                            Orvane::createMidiLearnMenu().showMenuAsync(
                                juce::PopupMenu::Options(), juce::ModalCallbackFunction::forComponent(
                                                                Widget::midiLearnMenuCallback, widget));
                        });
}
} // namespace

//==============================================================================
Orvane4StateButton3PDTMidiLearn::Orvane4StateButton3PDTMidiLearn(const juce::String& name)
    : Orvane4StateButton3PDT(name)
{
}

Orvane4StateButton3PDTMidiLearn::~Orvane4StateButton3PDTMidiLearn() = default;

void Orvane4StateButton3PDTMidiLearn::mouseDown(const juce::MouseEvent& e)
{
    // A right press neither presses nor toggles the switch.
    if (e.mods.isRightButtonDown())
        return;
    Orvane4StateButton3PDT::mouseDown(e);
}

// A right release opens the menu and skips the base; with the right press also skipped in
// mouseDown, the switch never sees the right click.
void Orvane4StateButton3PDTMidiLearn::mouseUp(const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        showMidiLearnMenu();
        return;
    }
    Orvane4StateButton3PDT::mouseUp(e);
}

void Orvane4StateButton3PDTMidiLearn::showMidiLearnMenu()
{
    showMidiLearnMenuFor(this);
}

void Orvane4StateButton3PDTMidiLearn::midiLearnMenuCallback(int result,
                                                            Orvane4StateButton3PDTMidiLearn* widget)
{
    sendMidiLearnMessage(result, widget);
}

//==============================================================================
OrvaneKnobMidiLearn::OrvaneKnobMidiLearn(const juce::String& name) : OrvaneKnob10(name) {}

OrvaneKnobMidiLearn::~OrvaneKnobMidiLearn() = default;

// A right press opens the menu and the base never sees it.
void OrvaneKnobMidiLearn::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        showMidiLearnMenu();
        return;
    }
    OrvaneKnob10::mouseDown(e);
}

void OrvaneKnobMidiLearn::showMidiLearnMenu()
{
    showMidiLearnMenuFor(this);
}

void OrvaneKnobMidiLearn::midiLearnMenuCallback(int result, OrvaneKnobMidiLearn* widget)
{
    sendMidiLearnMessage(result, widget);
}
