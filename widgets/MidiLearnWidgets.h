#pragma once

/** The foot switch and the knob that the user can bind to a MIDI controller.

    A right click opens a two-item menu, "Learn" and "Clear Controllers". The widgets know nothing of MIDI:
    choosing an item broadcasts a text action message, the widget's class name, the command word
    ("midiLearn" or "midiClear") and "paramName:" followed by the component name, e.g.
    "OrvaneKnobMidiLearn midiClear paramName:pedalPosKnob_". The editor listens and parses it.
*/

#include "widgets/FilmStripWidgets.h"

#include <juce_events/juce_events.h>

/** The foot switch: the menu opens when the right button is released; a left click toggles. */
class Orvane4StateButton3PDTMidiLearn : public Orvane4StateButton3PDT, public juce::ActionBroadcaster
{
public:
    explicit Orvane4StateButton3PDTMidiLearn(const juce::String& name);
    ~Orvane4StateButton3PDTMidiLearn() override;

    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

    /** The menu's result handler: 1 sends the learn message, 2 the clear message, anything else nothing;
        a null widget (deleted while its menu was open) sends nothing. */
    static void midiLearnMenuCallback(int result, Orvane4StateButton3PDTMidiLearn* widget);

    static constexpr const char* learnHead = "Orvane4StateButton3PDTMidiLearn midiLearn paramName:";
    static constexpr const char* clearHead = "Orvane4StateButton3PDTMidiLearn midiClear paramName:";

private:
    void showMidiLearnMenu();
};

/** The pedal knob: the menu opens when the right button goes down, and the knob does not move. */
class OrvaneKnobMidiLearn : public OrvaneKnob10, public juce::ActionBroadcaster
{
public:
    explicit OrvaneKnobMidiLearn(const juce::String& name);
    ~OrvaneKnobMidiLearn() override;

    void mouseDown(const juce::MouseEvent&) override;

    /** As for the foot switch, with this class's message heads. */
    static void midiLearnMenuCallback(int result, OrvaneKnobMidiLearn* widget);

    static constexpr const char* learnHead = "OrvaneKnobMidiLearn midiLearn paramName:";
    static constexpr const char* clearHead = "OrvaneKnobMidiLearn midiClear paramName:";

private:
    void showMidiLearnMenu();
};

namespace Orvane
{
/** The MIDI-learn menu: item 1 "Learn", a separator, item 2 "Clear Controllers". Built anew for each click.
 */
juce::PopupMenu createMidiLearnMenu();
} // namespace Orvane
