#pragma once

/** The settings strip under the top bar: the low-pass frequency knob with its "LPF" caption, the
    "LPF DRY IN" switch and the "LR PITCH TRACKER LINK" switch, over the pedal face darkened by half.

    The strip only holds the controls; the editor initialises them from the parameters and binds their
    callbacks. Laid out in a 650 x 31 design space that the editor scales. Message thread only.
*/

#include "editor/Toggle.h"
#include "widgets/Knob.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Orvane::Tonvale::Panel::Settings
{
/** The knob's text for a normalised cutoff x: 100.00 Hz at 0 up to 20000.00 Hz at 1 ("2090.00 Hz" at 0.5). */
juce::String lowpassFrequencyText(double normalisedValue);

template <typename ProcessorType, typename EditorType> class GlidraSetting : public juce::Component
{
public:
    using ToggleType = Orvane::Control::Toggle<ProcessorType>;

    /** How long the knob's value bubble stays after the mouse stops over it. */
    static constexpr int popupHoverTimeoutMs = 2000;

    GlidraSetting(ProcessorType& p, EditorType& e) : processor(&p), editor(&e)
    {
        setComponentID("FXSETTINGS");

        lpfLabel = std::make_unique<juce::Label>();
        lpfLabel->setText("LPF", juce::dontSendNotification);
        lpfLabel->setJustificationType(juce::Justification::centred);
        addAndMakeVisible(*lpfLabel);

        lpfKnob = std::make_unique<Orvane::Knob>();
        lpfKnob->setDoubleClickReturnValue(true, 1.0);
        // No parent yet, so the bubble opens as a window of its own.
        lpfKnob->setPopupDisplayEnabled(true, true, nullptr, popupHoverTimeoutMs);
        lpfKnob->textFromValueFunction = [](double value) { return lowpassFrequencyText(value); };
        addAndMakeVisible(*lpfKnob);

        dryInToggle = std::make_unique<ToggleType>(p);
        dryInToggle->button->setButtonText("LPF DRY IN");
        addAndMakeVisible(*dryInToggle);

        linkToggle = std::make_unique<ToggleType>(p);
        linkToggle->button->setButtonText("LR PITCH TRACKER LINK");
        addAndMakeVisible(*linkToggle);
    }

    ~GlidraSetting() override
    {
        linkToggle.reset();
        dryInToggle.reset();
        lpfKnob.reset();
        lpfLabel.reset();
    }

    void paint(juce::Graphics& g) override
    {
        // The pedal face shows through, darkened.
        g.setColour(juce::Colours::black);
        g.setOpacity(0.5f);
        g.fillAll();
    }

    void resized() override
    {
        lpfLabel->setBounds(5, 5, 30, 20);
        lpfKnob->setBounds(lpfLabel->getRight(), 1, 30, 30);
        dryInToggle->setBounds(lpfKnob->getRight() + 10, 0, 70, 30);
        linkToggle->setBounds(505, 0, 140, 30);
    }

    Orvane::Knob& getLowpassKnob() { return *lpfKnob; }
    juce::TextButton& getDryInToggle() { return *dryInToggle->button; }
    juce::TextButton& getLinkToggle() { return *linkToggle->button; }

    ProcessorType* processor;
    EditorType* editor;
    std::unique_ptr<juce::Label> lpfLabel;
    std::unique_ptr<Orvane::Knob> lpfKnob;
    std::unique_ptr<ToggleType> linkToggle;
    std::unique_ptr<ToggleType> dryInToggle;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GlidraSetting)
};
} // namespace Orvane::Tonvale::Panel::Settings
