#pragma once

/** A labelled on/off switch of the settings strip: one text button that toggles on click, drawn as its text
    over a thin indicator bar (accent colour while on). The owner sets the text and reads and writes the
    button's toggle state directly. Message thread only.
*/

#include "widgets/LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Orvane::Control
{
/** The toggle's drawing: Open Sans SemiBold 15 text over an indicator bar. */
class ToggleLookAndFeel : public Orvane::LookAndFeel
{
public:
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                        bool shouldDrawButtonAsDown) override;
};

template <typename ProcessorType> class Toggle : public juce::Component
{
public:
    using LookAndFeel = ToggleLookAndFeel;

    explicit Toggle(ProcessorType& p) : processor(&p)
    {
        button = std::make_unique<juce::TextButton>();
        button->setClickingTogglesState(true);
        button->setLookAndFeel(&toggleLookAndFeel);
        addAndMakeVisible(*button);
    }

    ~Toggle() override
    {
        button->setLookAndFeel(nullptr);
        button.reset();
    }

    void resized() override { button->setBounds(getLocalBounds()); }

    ProcessorType* processor;
    LookAndFeel toggleLookAndFeel;
    std::unique_ptr<juce::TextButton> button;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Toggle)
};
} // namespace Orvane::Control
