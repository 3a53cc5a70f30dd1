#pragma once

/** The toolkit's labelled horizontal slider, drawn with vector graphics, in one of three layouts chosen at
    construction: 0 a level slider in decibels, 1 a pan slider with left, right and centre captions, 2 a
    two-sided mix slider showing both shares in percent.

    The component owns the framework slider (`SliderVisible`), the captions and value labels, and four
    look-and-feels: lnf0 draws the track and the plain labels, lnf1 to lnf3 give single labels their own
    text colour. Value labels can be typed into. The owner reaches the value, range and listeners through
    `getSlider` and calls `updateLabels` after the value changes.
*/

#include "widgets/LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace Orvane
{
/** The mix slider's two colours: each side fades from grey (darkened as its share grows) to orange. */
class CrossfadeColours
{
public:
    CrossfadeColours();

    /** Recomputes both colours for x in 0..1: colour 0 for the left share, colour 1 for the right. */
    void update(float x);

    std::array<juce::Colour, 2> colours{juce::Colour(0x00000000), juce::Colour(0x00000000)};
    juce::Colour from; ///< grey
    juce::Colour to;   ///< orange
    float shape;       ///< 1 / golden ratio: how fast a side darkens as its share grows
};

class Slider : public juce::Component
{
public:
    /** The framework slider; shows and hides the owner's labels with itself. */
    class SliderVisible : public juce::Slider
    {
    public:
        explicit SliderVisible(juce::OwnedArray<juce::Label>& ownerLabels);
        void visibilityChanged() override;

    private:
        juce::OwnedArray<juce::Label>* labels;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SliderVisible)
    };

    /** Draws the track in the layout's style and holds a label colour of its own. */
    class LookAndFeel : public Orvane::LookAndFeel
    {
    public:
        LookAndFeel();
        ~LookAndFeel() override;

        void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                              float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                              juce::Slider&) override;

        /** Drawing style: the layout (0 level, 1 pan, 2 mix). */
        int style = 0;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LookAndFeel)
    };

    /** Builds the layout's labels and slider; a layout outside 0..2 has no labels. */
    explicit Slider(int layout);
    ~Slider() override;

    /** The owned framework slider. */
    SliderVisible& getSlider() noexcept { return *slider; }

    /** Label `index`, or nullptr when there is no such label. */
    juce::Label* getLabel(int index) const noexcept;

    /** Refreshes the value labels and the label colours from the slider's value (message thread). */
    void updateLabels();

    void resized() override;

private:
    int layout;
    juce::OwnedArray<juce::Label> labels;
    std::unique_ptr<SliderVisible> slider;
    LookAndFeel lnf0, lnf1, lnf2, lnf3;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Slider)
};
} // namespace Orvane
