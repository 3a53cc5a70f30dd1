#pragma once

/** The toolkit's small vector-drawn rotary knob: a fixed ring of ten ticks whose brightness follows the
    value, a round body that lights up while the knob is touched, and a thin black pointer.

    The knob owns its look-and-feel, which does all the drawing and also makes the text box if an owner
    turns one on (at most six characters of digits, "-" and "."; the mouse wheel over it does nothing).
    Message thread only.
*/

#include "widgets/LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orvane
{
class Knob : public juce::Slider
{
public:
    class LookAndFeel : public Orvane::LookAndFeel
    {
    public:
        /** The knob's text box: a label that ignores the mouse wheel. */
        class SliderLabelComp : public juce::Label
        {
        public:
            SliderLabelComp();
            void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
        };

        LookAndFeel();
        ~LookAndFeel() override;

        void drawRotarySlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                              float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
        juce::Label* createSliderTextBox(juce::Slider&) override;

        /** Set while the knob is being dragged: the body then stays white. */
        bool highlight = false;
        /** Reverses the tick brightness rule (bright at 0, faint at 1). */
        bool invertTickFade = false;

        /** Most characters the text box accepts. */
        static constexpr int maxTextBoxCharacters = 6;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LookAndFeel)
    };

    /** A rotary, vertical-drag knob over 0..1 in steps of 0.001, without a text box. */
    Knob();
    ~Knob() override;

    void mouseDrag(const juce::MouseEvent&) override;

    void setInvertTickFade(bool shouldInvert);

    /** The knob's own look-and-feel. */
    LookAndFeel& getKnobLookAndFeel() noexcept { return lnf; }

private:
    LookAndFeel lnf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Knob)
};
} // namespace Orvane
