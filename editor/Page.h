#pragma once

/** The A/B page of the top bar: two radio buttons for the current program's channels A and B, and between
    them the copy button, whose arrow points from the active channel to the other one.

    A click on Copy copies the nine stored values of the channel whose button is on into the other channel;
    the parameters, the change flags and the host are left alone, so the sound changes only when that other
    channel is selected. The top bar sets the channel buttons' click callbacks. Message thread only.
*/

#include "widgets/LookAndFeel.h"
#include "widgets/SvgButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace Orvane
{
/** The channel buttons' text: grey under the mouse, white when on, dim grey when off. */
class PageLookAndFeel : public Orvane::LookAndFeel
{
public:
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                        bool shouldDrawButtonAsDown) override;
};

template <typename ProcessorType> class Page : public juce::Component
{
public:
    using LookAndFeel = PageLookAndFeel;

    /** Radio group shared by the two channel buttons. */
    static constexpr int channelRadioGroup = 99999;
    static constexpr int channelButtonWidth = 30;
    static constexpr int copyButtonWidth = 12;

    explicit Page(ProcessorType& p) : processor(&p)
    {
        for (size_t i = 0; i < channelButtons.size(); ++i)
        {
            const auto& name = channelNames[(int)i];
            channelButtons[i] = std::make_unique<juce::TextButton>(name);
            channelButtons[i]->setButtonText(name);
            channelButtons[i]->setRadioGroupId(channelRadioGroup, juce::sendNotification);
            channelButtons[i]->setClickingTogglesState(true);
            channelButtons[i]->setLookAndFeel(&pageLookAndFeel);
            addAndMakeVisible(*channelButtons[i]);
        }

        copyButton = std::make_unique<Orvane::Button::Copy>();
        copyButton->setBufferedToImage(true);
        addAndMakeVisible(*copyButton);
        copyButton->onClick = [this] { copyActiveChannel(); };

        channelButtons[(size_t)processor->currentProgramSlot().channelIndex()]->setToggleState(
            true, juce::sendNotification);
    }

    ~Page() override
    {
        copyButton.reset();
        for (auto it = channelButtons.rbegin(); it != channelButtons.rend(); ++it)
        {
            (*it)->setLookAndFeel(nullptr);
            it->reset();
        }
    }

    void resized() override
    {
        auto r = getLocalBounds();
        channelButtons[0]->setBounds(r.removeFromLeft(channelButtonWidth));
        copyButton->setBounds(r.removeFromLeft(copyButtonWidth));
        channelButtons[1]->setBounds(r.removeFromLeft(channelButtonWidth));
    }

    /** Copies the values of the channel whose button is on into the other channel of the current program. */
    void copyActiveChannel()
    {
        int from = -1;
        if (channelButtons[0]->getToggleState())
            from = 0;
        else if (channelButtons[1]->getToggleState())
            from = 1;
        if (from < 0)
            return;

        auto& program = processor->currentProgramSlot();
        const int to = 1 - from;
        for (int i = 0; i < ProcessorType::numParameters; ++i)
            program.values[to][i].store(program.values[from][i].load());
    }

    ProcessorType* processor;
    std::array<std::unique_ptr<juce::TextButton>, 2> channelButtons;
    std::unique_ptr<Orvane::Button::Copy> copyButton;
    const juce::StringArray channelNames{"A", "B"};
    LookAndFeel pageLookAndFeel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Page)
};
} // namespace Orvane
